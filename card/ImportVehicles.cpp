#include "ImportVehicles.h"

#include "Plausibility.h"
#include "app/DBAccess.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "platform/UserDialogs.h"

namespace card {

namespace {

constexpr int kNoInspectionKm = 0;

bool vehicleNameExists(const QString& name) {
    return !gConnection
                ->query(QStringLiteral("SELECT ID FROM T_KFZ WHERE KZuFzg=? COLLATE GERMAN_NOCASE"),
                        {name})
                .isEmpty();
}

} // namespace

ImportVehicles::ImportVehicles(platform::UserDialogs& dialogs, platform::Clock& clock)
    : m_dialogs(dialogs), m_clock(clock) {}

std::optional<QString> ImportVehicles::keyFor(const CardRecord& record) {
    const qint32 number = record.vehicleNumber;
    // 0xFFFFFFFF is the card's "no vehicle"; manual vehicles carry -1 as
    // their device number, so a lookup would file the trip under one of them.
    if (number < 0)
        return CardVehicleKey(number, QString());
    const auto known = m_keys.constFind(number);
    if (known != m_keys.constEnd())
        return known.value();
    if (!m_unknownNumbers.contains(number)) {
        // A logger moved on to a replacement car, or a vehicle created
        // wrongly, closed and made anew, leaves its number on a closed
        // vehicle: its trips belong to the open memory-card vehicle.
        db::Recordset vehicle = gConnection->query(
            QStringLiteral("SELECT KZuFzg FROM T_KFZ WHERE KFZID=? AND Eingabeart=? AND "
                           "Abgeschlossen=0 ORDER BY ID LIMIT 1"),
            {number, kCardInput});
        if (!vehicle.isEmpty()) {
            const QString key = CardVehicleKey(number, vehicle["KZuFzg"].asString());
            m_keys.insert(number, key);
            return key;
        }
        m_unknownNumbers.insert(number);
    }
    // Junk bytes would otherwise open vehicles with readings of billions of
    // km or logbooks that start in the next century; such rows are red.
    if (!IsPossibleReading(record.startKm) || LiesAfterRead(record.startTimeRaw, m_clock.now()))
        return CardVehicleKey(number, QString());
    const std::optional<QString> name = askForName(record);
    if (!name)
        return std::nullopt;
    // The logbook of the new vehicle starts with the record that named it.
    m_newVehicles.push_back(
        NewVehicle{number, *name, record.startKm, record.startTime().value_or(m_clock.now())});
    const QString key = CardVehicleKey(number, *name);
    m_keys.insert(number, key);
    return key;
}

bool ImportVehicles::nameTaken(const QString& name) const {
    for (const NewVehicle& vehicle : m_newVehicles)
        if (vehicle.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return vehicleNameExists(name);
}

std::optional<QString> ImportVehicles::askForName(const CardRecord& record) {
    const QString prompt = QStringLiteral("KFZ-ID: ") + QString::number(record.vehicleNumber) +
                           QStringLiteral(", Anfangs-km ") + QString::number(record.startKm) +
                           QStringLiteral(", KFZ-Kennzeichen:");
    for (;;) {
        const std::optional<QString> answer =
            m_dialogs.inputText(QStringLiteral("Neues Fahrzeug gefunden"), prompt, m_lastName);
        if (!answer)
            return std::nullopt;
        const QString name = answer->trimmed();
        m_lastName = name;
        if (name.isEmpty()) {
            m_dialogs.message(QStringLiteral("leere Zeichenfolge"), platform::Icon::Warning);
            continue;
        }
        if (nameTaken(name)) {
            m_dialogs.message(QStringLiteral("doppelter Eintrag"), platform::Icon::Warning);
            continue;
        }
        return name;
    }
}

void ImportVehicles::createVehicles() {
    for (const NewVehicle& vehicle : m_newVehicles)
        TDataBase(m_clock).InsertVehicle(
            vehicle.name, vehicle.start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
            vehicle.startKm, kNoInspectionKm, db::datetext::noDateText(), kCardInput,
            vehicle.number);
    m_newVehicles.clear();
}

} // namespace card

#include "ImportVehicles.h"

#include "app/DBAccess.h"
#include "app/global.h"
#include "platform/UserDialogs.h"

namespace card {

namespace {

const QString kNoInspectionDate = QStringLiteral("01.01.2002");
constexpr int kNoInspectionKm = 0;
constexpr int kInputMethodCard = 1;

bool vehicleNameExists(const QString& name) {
    return !gConnection
                ->query(QStringLiteral("SELECT ID FROM T_KFZ WHERE KZuFzg=? COLLATE GERMAN_NOCASE"),
                        {name})
                .isEmpty();
}

} // namespace

ImportVehicles::ImportVehicles(platform::UserDialogs& dialogs, platform::Clock& clock)
    : m_dialogs(dialogs), m_clock(clock) {}

QString ImportVehicles::keyFor(const CardRecord& record) {
    const auto known = m_keys.constFind(record.vehicleNumber);
    if (known != m_keys.constEnd())
        return known.value();
    db::Recordset vehicle = gConnection->query(
        QStringLiteral("SELECT KZuFzg FROM T_KFZ WHERE KFZID=? ORDER BY ID LIMIT 1"),
        {record.vehicleNumber});
    const QString name = vehicle.isEmpty() ? createVehicle(record) : vehicle["KZuFzg"].asString();
    const QString key = CardVehicleKey(record.vehicleNumber, name);
    m_keys.insert(record.vehicleNumber, key);
    return key;
}

QString ImportVehicles::createVehicle(const CardRecord& record) {
    const QString prompt = QStringLiteral("KFZ-ID: ") + QString::number(record.vehicleNumber) +
                           QStringLiteral(", Anfangs-km ") + QString::number(record.startKm) +
                           QStringLiteral(", KFZ-Kennzeichen:");
    QString name;
    for (;;) {
        const std::optional<QString> answer =
            m_dialogs.inputText(QStringLiteral("Neues Fahrzeug gefunden"), prompt, m_lastName);
        name = answer.value_or(m_lastName).trimmed();
        m_lastName = name;
        if (name.isEmpty()) {
            m_dialogs.message(QStringLiteral("leere Zeichenfolge"), platform::Icon::Warning);
            continue;
        }
        if (vehicleNameExists(name)) {
            m_dialogs.message(QStringLiteral("doppelter Eintrag"), platform::Icon::Warning);
            continue;
        }
        break;
    }
    // The logbook of the new vehicle starts with the record that named it.
    const QDateTime start = record.startTime().value_or(m_clock.now());
    TDataBase(m_clock).InsertVehicle(name, start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                     record.startKm, kNoInspectionKm, kNoInspectionDate,
                                     kInputMethodCard, record.vehicleNumber);
    return name;
}

} // namespace card

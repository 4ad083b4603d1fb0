/*
 * Resets a memory card once the user agrees. run asks first, checks that the template exists, then
 * walks the removable drives for a card of accepted size. For the first card the user confirms,
 * mayErase reads its data file and counts trips that T_basis lacks, asking before any would be
 * lost. format then has RemovableDrives format the card as FAT and copies the template onto it,
 * with every step reporting through UserDialogs.
 */
#include "CardReset.h"

#include "ImportStore.h"
#include "app/global.h"
#include "platform/RemovableDrives.h"
#include "platform/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <unistd.h>

namespace card {

namespace {

const QString kSearch =
    QStringLiteral("Ihr System wird nach einem passenden Datenträger durchsucht.");
const QString kDone = QStringLiteral("Die Speicherkarte wurde erfolgreich zurückgesetzt.");
const QString kFileError = QStringLiteral("Fehler beim Erstellen der Datendatei!");
const QString kNothingFound = QStringLiteral("Keine passende Speicherkarte gefunden.");

QString foundQuestion(const QString& drive) {
    return QStringLiteral("Passender Datenträger im Laufwerk ") + drive +
           QStringLiteral(" gefunden. Alle Daten auf der Karte werden gelöscht.");
}

QString badSizeMessage(const QString& drive) {
    return QStringLiteral("Der Datenträger im Laufwerk ") + drive +
           QStringLiteral(" hat eine ungültige Größe.");
}

// Both bounds are excluded: exactly 15 000 000 bytes is refused, while 16 000 000 is accepted.
bool suitableSize(quint64 size) {
    return size > kMinCardSize && size < kMaxCardSize;
}

// The vehicle number of a card vehicle key "7 - AB-CD 12"; nullopt for
// another form.
std::optional<qint32> vehicleNumberOfKey(const QString& key) {
    // A separator at position 0 or a missing one gives nullopt, and so does a non-numeric prefix
    // such as "A7 - X".
    const qsizetype separator = key.indexOf(QLatin1String(" - "));
    if (separator <= 0)
        return std::nullopt;
    bool ok = false;
    const qint32 number = key.left(separator).toInt(&ok);
    return ok ? std::optional<qint32>(number) : std::nullopt;
}

using StartKey = std::pair<QString, qint32>; // start time storage text, start reading

bool isTrip(const CardRecord& record) {
    // Every kind other than 'M' is a trip, including the 'U' read for unknown kinds.
    return record.kind != QLatin1Char('M');
}

} // namespace

// Example: a card has trips of vehicle 7 starting at t1 with 1000 km and at t2 with 1200 km. If
// T_basis holds "7 - AB-CD 12" at t1 with 1000 km, the count is 1.
int UnstoredTripCount(const std::vector<CardRecord>& records) {
    // The time span and the vehicle numbers of the card's trips.
    quint32 first = std::numeric_limits<quint32>::max();
    // first starts above any time and last starts at 0, so first <= last holds only when some trip
    // has a start time.
    quint32 last = 0;
    QSet<qint32> numbers;
    for (const CardRecord& record : records) {
        if (!isTrip(record))
            continue;
        numbers.insert(record.vehicleNumber);
        // A trip without start time matches no stored trip; it widens nothing.
        if (record.startTimeRaw != 0) {
            first = std::min(first, record.startTimeRaw);
            last = std::max(last, record.startTimeRaw);
        }
    }
    // A card without trips needs no queries.
    if (numbers.isEmpty())
        return 0;

    // The keys under which T_basis holds trips of these vehicles (a vehicle
    // renamed since keeps its older key there).
    QHash<qint32, QStringList> keysByNumber;
    // The number is only a text prefix of KFZid, so all distinct keys are fetched and then
    // filtered here.
    db::Recordset keys = gConnection->query(QStringLiteral("SELECT DISTINCT KFZid FROM T_basis"));
    for (keys.moveFirst(); !keys.eof(); keys.moveNext()) {
        const QString key = keys["KFZid"].asString();
        const std::optional<qint32> number = vehicleNumberOfKey(key);
        if (number && numbers.contains(*number))
            keysByNumber[*number] << key;
    }

    QHash<qint32, QSet<StartKey>> stored;
    db::Statement select(*gConnection,
                         QStringLiteral("SELECT Startzeit, Startkm FROM T_basis "
                                        "WHERE KFZid=? AND Startzeit BETWEEN ? AND ?"));
    // No span without any start time: nothing is looked up.
    const QVariant from = first <= last ? QVariant(*CardTimeStorage(first)) : QVariant();
    const QVariant to = first <= last ? QVariant(*CardTimeStorage(last)) : QVariant();
    for (auto it = keysByNumber.cbegin(); it != keysByNumber.cend(); ++it) {
        QSet<StartKey>& starts = stored[it.key()];
        for (const QString& key : it.value()) {
            // One prepared statement is reset and rebound for each key, and all keys of one number
            // fill the same set.
            select.reset();
            select.bind({key, from, to});
            while (select.step())
                starts.insert({select.value(0).toString(), qint32(select.value(1).toLongLong())});
        }
    }

    int unstored = 0;
    for (const CardRecord& record : records) {
        if (!isTrip(record))
            continue;
        // A trip whose start time gives no storage text is keyed by an empty string, which no
        // stored start inside the span equals.
        const StartKey start{CardTimeStorage(record.startTimeRaw).value_or(QString()),
                             record.startKm};
        // A vehicle number with no stored key finds an empty set, so all its trips count. Each
        // record counts on its own, duplicates included.
        if (!stored.value(record.vehicleNumber).contains(start))
            ++unstored;
    }
    return unstored;
}

QString UnstoredTripsText(int count) {
    // Exactly one trip gets the singular text; any other count uses the plural.
    if (count == 1)
        return QStringLiteral("Auf der Speicherkarte ist noch eine Fahrt, die nicht in die "
                              "Datenbank übernommen wurde.");
    return QStringLiteral("Auf der Speicherkarte sind noch %1 Fahrten, die nicht in die "
                          "Datenbank übernommen wurden.")
        .arg(count);
}

CardReset::CardReset(platform::UserDialogs& dialogs, platform::RemovableDrives& drives,
                     QString templatePath)
    : m_dialogs(dialogs), m_drives(drives), m_templatePath(std::move(templatePath)) {}

CardReset::Outcome CardReset::run() {
    // The user is asked before the template check, and the template is checked before any drive is
    // listed, so a missing template leaves every card unchanged.
    if (!m_dialogs.question(kSearch))
        return Outcome::Cancelled;
    // Without the template the card would end up formatted but without its
    // data file: nothing is searched or formatted then.
    if (!QFileInfo(m_templatePath).isFile()) {
        m_dialogs.message(kFileError + QStringLiteral("\n\nDie leere Datendatei „") +
                              kTemplateFileName + QStringLiteral("“ fehlt im Verzeichnis ") +
                              QDir::toNativeSeparators(QFileInfo(m_templatePath).absolutePath()) +
                              QStringLiteral(". Die Speicherkarte wurde nicht verändert."),
                          platform::Icon::Error);
        return Outcome::Failed;
    }

    // offered is set once a drive of accepted size is reached, even if it is read-only or
    // declined. The last-seen pointers point into drives, which lives until run returns.
    bool offered = false;
    const platform::RemovableDrive* lastExamined = nullptr;
    const platform::RemovableDrive* lastWithMedium = nullptr;
    const std::vector<platform::RemovableDrive> drives = m_drives.removableDrives();
    for (const platform::RemovableDrive& drive : drives) {
        lastExamined = &drive;
        if (!drive.hasMedium())
            continue; // a reader slot without a card
        lastWithMedium = &drive;
        if (!suitableSize(drive.size))
            continue;
        offered = true;
        if (drive.readOnly) {
            m_dialogs.message(QStringLiteral("Die Speicherkarte im Laufwerk ") + drive.name() +
                                  QStringLiteral(" ist schreibgeschützt und kann nicht "
                                                 "zurückgesetzt werden. Schieben Sie den "
                                                 "Schreibschutzschalter der Karte zurück und "
                                                 "versuchen Sie es erneut."),
                              platform::Icon::Warning);
            continue;
        }
        // Declining moves on to the next drive. Once a drive is confirmed, its result ends run
        // whichever way it goes.
        if (!m_dialogs.confirm(foundQuestion(drive.name())))
            continue; // the search goes on with the next drive
        Outcome stop = Outcome::Cancelled;
        if (!mayErase(drive, stop))
            return stop;
        return format(drive);
    }

    // After the scan, no drive at all gives NotFound, and a declined or read-only card gives
    // Cancelled silently. Otherwise the message names the last drive holding a card of bad size,
    // or else the last empty drive. Example: an empty slot followed by an 8 MB card reports the
    // bad size of the second drive.
    if (!lastExamined) {
        m_dialogs.message(kNothingFound, platform::Icon::Warning);
        return Outcome::NotFound;
    }
    if (offered)
        return Outcome::Cancelled;
    if (lastWithMedium)
        m_dialogs.message(badSizeMessage(lastWithMedium->name()), platform::Icon::Warning);
    else
        m_dialogs.message(QStringLiteral("Im Laufwerk ") + lastExamined->name() +
                              QStringLiteral(" steckt keine Speicherkarte."),
                          platform::Icon::Warning);
    return Outcome::NotFound;
}

bool CardReset::mayErase(const platform::RemovableDrive& drive, Outcome& stop) {
    // stop is preset, so every false return means Cancelled unless ImportFirst is set below.
    stop = Outcome::Cancelled;
    QString unreadable;
    std::vector<CardRecord> records;
    // An unmounted card or an unreadable data file cannot be checked. A mounted card with no data
    // file has no records and so counts 0 unstored trips.
    if (drive.root.isEmpty()) {
        unreadable = QStringLiteral("Die Speicherkarte ist nicht eingebunden.");
    } else {
        const QString file = QDir(drive.root).filePath(kCardFileName);
        if (QFileInfo::exists(file)) {
            try {
                records = ReadCardRecords(file);
            } catch (const CardFileError& error) {
                unreadable = error.message();
            }
        }
    }
    if (!unreadable.isEmpty())
        return m_dialogs.question(
            unreadable + QStringLiteral("\n\nOb sie Fahrten enthält, die noch nicht in die "
                                        "Datenbank übernommen wurden, lässt sich nicht prüfen. "
                                        "Soll sie trotzdem zurückgesetzt werden?"),
            QString(), platform::Icon::Warning, true);

    const int unstored = UnstoredTripCount(records);
    if (unstored == 0)
        return true;
    // Yes here means import first: the method returns false with ImportFirst and nothing is
    // formatted. No leads to a second question, whether to reset anyway.
    if (m_dialogs.question(UnstoredTripsText(unstored) +
                           QStringLiteral("\n\nWollen Sie sie zuerst einlesen? Die Karte wird "
                                          "dann nicht zurückgesetzt."))) {
        stop = Outcome::ImportFirst;
        return false;
    }
    return m_dialogs.question(
        QStringLiteral("Soll die Speicherkarte trotzdem zurückgesetzt werden? ") +
            (unstored == 1 ? QStringLiteral("Die Fahrt geht dabei verloren.")
                           : QStringLiteral("Die Fahrten gehen dabei verloren.")),
        QStringLiteral("Achtung"), platform::Icon::Warning, true);
}

CardReset::Outcome CardReset::format(const platform::RemovableDrive& drive) {
    const platform::FormatResult result = m_drives.formatFat(drive);
    // Each refused or failed format shows its own message with the platform's detail and ends as
    // Failed; only Done goes on to write the file.
    switch (result.status) {
    case platform::FormatResult::Status::Done:
        break;
    case platform::FormatResult::Status::ServiceMissing:
        m_dialogs.message(QStringLiteral("Die Speicherkarte kann nicht formatiert werden: Der "
                                         "Systemdienst udisks2 ist nicht erreichbar.\n\n") +
                              result.detail,
                          platform::Icon::Error);
        return Outcome::Failed;
    case platform::FormatResult::Status::Refused:
        m_dialogs.message(QStringLiteral("Das System hat das Formatieren der Speicherkarte nicht "
                                         "erlaubt. Die Karte wurde nicht verändert.\n\n") +
                              result.detail,
                          platform::Icon::Error);
        return Outcome::Failed;
    case platform::FormatResult::Status::Failed:
        m_dialogs.message(QStringLiteral("Die Speicherkarte konnte nicht formatiert werden.\n\n") +
                              result.detail,
                          platform::Icon::Error);
        return Outcome::Failed;
    }
    // The file is written to the root that formatting reports, not to the drive's earlier root.
    if (!writeCardFile(result.root)) {
        m_dialogs.message(kFileError, platform::Icon::Error);
        return Outcome::Failed;
    }
    m_dialogs.message(kDone, platform::Icon::Information);
    return Outcome::Done;
}

// Copies the template onto the card as its data file and makes sure that it
// has reached the card before the user takes it out.
bool CardReset::writeCardFile(const QString& root) {
    QFile source(m_templatePath);
    // An empty root fails before the card is touched.
    if (root.isEmpty() || !source.open(QIODevice::ReadOnly))
        return false;
    QFile target(QDir(root).filePath(kCardFileName));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (;;) {
        // The copy runs in 1 MiB chunks. An empty chunk ends the loop both at the end and on a
        // read error, so source.error() is checked afterwards.
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (target.write(chunk) != chunk.size())
            return false;
    }
    // flush hands Qt's buffer to the system, and fsync then waits until the data reaches the card.
    // Without the flush, fsync would miss the buffered tail.
    return source.error() == QFileDevice::NoError && target.flush() &&
           ::fsync(target.handle()) == 0;
}

} // namespace card

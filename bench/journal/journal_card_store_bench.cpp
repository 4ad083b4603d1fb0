// The journal's share of storing a full card: 130 000 raw trips.
//  - the card store of the program (with its journal record), on a fresh
//    copy of the delivered database each run;
//  - the bare side without the journal: the same rows inserted through the
//    SQLCipher C API with one prepared statement in one transaction, the
//    waiting counts kept as the program keeps them;
//  - the bare side with the journal: the same inserts, each row's values
//    also fed to the card's digest, and the card's one record appended.
// Target: the store with the journal at most 1.3 times the same store
// without it. The journal's share is measured on the bare side, where it
// weighs most, and carried over to the program's store.

#include "app/WaitingCountPause.h"
#include "app/global.h"
#include "bench/support/BareSql.h"
#include "bench/support/CachedDatabase.h"
#include "card/ImportStore.h"
#include "db/Journal.h"
#include "platform/TimeZone.h"
#include "tests/support/FakeClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTrips = 130000;
constexpr int kRuns = 5;
const QString kCardId = QStringLiteral("CF-0815");

card::ImportData fullCard() {
    card::ImportData data;
    const int key = data.texts.intern(CardVehicleKey(7, QStringLiteral("AB-C 1, Lieferwagen")));
    std::vector<int> places, reasons, categories;
    for (int i = 0; i < 200; ++i)
        places.push_back(data.texts.intern(QStringLiteral("Ort %1, Bäckerstraße").arg(i)));
    for (int i = 0; i < 30; ++i)
        reasons.push_back(data.texts.intern(QStringLiteral("Kundenbesuch %1").arg(i)));
    for (int i = 0; i < 10; ++i)
        categories.push_back(data.texts.intern(QStringLiteral("Kategorie %1").arg(i)));
    const quint32 first = 700000000;
    for (int i = 0; i < kTrips; ++i) {
        card::ImportTrip trip;
        trip.startRaw = first + quint32(i) * 3600;
        trip.endRaw = trip.startRaw + 1800;
        trip.startKm = 1000 + 20 * i;
        trip.endKm = trip.startKm + 20;
        trip.key = key;
        trip.place = places[std::size_t(i) % places.size()];
        trip.reason = reasons[std::size_t(i) % reasons.size()];
        trip.category = categories[std::size_t(i) % categories.size()];
        trip.kind = i % 3 == 0 ? 'P' : 'G';
        trip.cardInserted = i % 2 == 0;
        data.trips.push_back(trip);
    }
    return data;
}

// One row's values as the store binds them: texts in UTF-8, integers.
struct BareValue {
    bool isText = false;
    qint64 number = 0;
    QByteArray text;
};
using BareRow = std::vector<BareValue>;
constexpr std::size_t kKeyColumn = 6; // KFZid

std::vector<BareRow> bareRows(const card::ImportData& data) {
    const auto text = [](const QString& value) { return BareValue{true, 0, value.toUtf8()}; };
    const auto number = [](qint64 value) { return BareValue{false, value, {}}; };
    std::vector<BareRow> rows;
    rows.reserve(data.trips.size());
    for (const card::ImportTrip& trip : data.trips)
        rows.push_back({text(kCardId), text(QStringLiteral("2024-06-03 09:00:00")),
                        text(*card::CardTimeStorage(trip.startRaw)), number(trip.startKm),
                        text(*card::CardTimeStorage(trip.endRaw)), number(trip.endKm),
                        text(data.texts.text(trip.key)), number(trip.cardInserted ? 0 : 1),
                        text(QString(QLatin1Char(trip.kind))), text(data.texts.text(trip.place)),
                        text(data.texts.text(trip.reason)), text(data.texts.text(trip.category))});
    return rows;
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// The rows through the C API in one transaction; with the journal, each
// row's values go to the card's digest as they are bound, and the card's
// record is appended before the commit, as the program's store does.
double bareStore(const std::vector<BareRow>& rows, bool withJournal) {
    sqlite3* db = gConnection->raw();
    QElapsedTimer timer;
    timer.start();
    bench::bareCheck(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    // The waiting counts are kept as the program's store keeps them.
    WaitingCountPause waitingCount(*gConnection);
    sqlite3_stmt* insert = bench::prepareRawTripInsert(db);
    db::journal::RowsDigest digest;
    qint64 firstId = 0;
    for (const BareRow& row : rows) {
        for (int i = 0; i < int(row.size()); ++i) {
            const BareValue& value = row[std::size_t(i)];
            if (value.isText) {
                sqlite3_bind_text(insert, i + 1, value.text.constData(), int(value.text.size()),
                                  SQLITE_TRANSIENT);
                if (withJournal)
                    digest.row().addText(value.text);
            } else {
                sqlite3_bind_int64(insert, i + 1, value.number);
                if (withJournal)
                    digest.row().addInt(value.number);
            }
        }
        bench::bareCheck(db, sqlite3_step(insert));
        sqlite3_reset(insert);
        if (withJournal)
            digest.endRow();
        if (firstId == 0)
            firstId = sqlite3_last_insert_rowid(db);
    }
    sqlite3_finalize(insert);
    waitingCount.wrote(QString::fromUtf8(rows.front()[kKeyColumn].text));
    waitingCount.finish();
    if (withJournal)
        db::journal::Writer(*gConnection)
            .append(db::journal::kCardImported, db::journal::kRawTrips, firstId,
                    db::journal::importContent(kCardId, sqlite3_last_insert_rowid(db), digest));
    bench::bareCheck(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    return seconds(timer);
}

qint64 storedRawTrips() {
    return gConnection->query(QStringLiteral("SELECT COUNT(*) FROM T_basis")).field(0).asInt();
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    QCoreApplication app(argc, argv);
    const card::ImportData data = fullCard();
    const std::vector<BareRow> rows = bareRows(data);
    platform::FakeClock clock;
    QTemporaryDir work;

    std::vector<double> program, bare, bareJournal;
    for (int run = 0; run < kRuns; ++run) {
        if (!bench::freshDatabase(work))
            return 1;
        QElapsedTimer timer;
        timer.start();
        const card::StoreResult stored = card::StoreTrips(data, kCardId, clock);
        program.push_back(seconds(timer));
        if (stored.stored != kTrips || storedRawTrips() != kTrips) {
            std::fprintf(stderr, "the store wrote %d raw trips\n", stored.stored);
            return 1;
        }
        for (const bool withJournal : {false, true}) {
            if (!bench::freshDatabase(work))
                return 1;
            (withJournal ? bareJournal : bare).push_back(bareStore(rows, withJournal));
            if (storedRawTrips() != kTrips)
                return 1;
        }
    }
    gConnection.reset();
    db::Connection::dropSharedHandle();

    const double programS = bench::median(program);
    const double bareS = bench::median(bare);
    const double bareJournalS = bench::median(bareJournal);
    const double share = bareJournalS - bareS;
    std::printf("card store of %d raw trips, medians of %d runs\n", kTrips, kRuns);
    std::printf("bare C API, without the journal:          %7.3f s\n", bareS);
    std::printf("bare C API, with the journal:             %7.3f s   ratio %.2f (target <= 1.3)\n",
                bareJournalS, bareJournalS / bareS);
    std::printf("the program's store, with the journal:    %7.3f s\n", programS);
    std::printf("  without the journal's share (%.3f s):   %7.3f s   ratio %.2f (target <= 1.3)\n",
                share, programS - share, programS / (programS - share));
    return 0;
}

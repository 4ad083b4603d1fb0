#pragma once

// What the benchmarks on a server logbook share: the tests' local server
// (scripts/test-server.sh), a database of their own on it, the bare libpq
// side, and filling a logbook fast with COPY.

#include "app/global.h"
#include "db/Connection.h"
#include "db/engine/ServerCopy.h"
#include "schema/ServerLogbookSetup.h"
#include "schema/ServerSchema.h"
#include "tests/support/ServerTestDatabase.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace bench::server {

inline double msOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The test server, or nullopt after a note that the benchmark is skipped.
inline std::optional<db::ServerLogbook> serverOrNote(const char* bench) {
    std::optional<db::ServerLogbook> server = testsupport::testServer();
    if (!server)
        std::printf("%s: server side skipped, no test server (source scripts/test-server.sh; "
                    "travio_test_server_start)\n",
                    bench);
    return server;
}

// A fresh logbook (schema and fixed rows) in a database of its own,
// dropped at the end; gConnection is open on it.
struct ServerLogbook {
    explicit ServerLogbook(const db::ServerLogbook& server) : database(server) {
        auto connection = std::make_shared<db::Connection>();
        connection->open(database.logbook());
        schema::setUpServerLogbook(*connection);
        gWaitingCountKept = true;
        gConnection = std::move(connection);
    }
    ~ServerLogbook() {
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    testsupport::ServerTestDatabase database;
};

// The bare side: libpq on the same database, nothing of the program between.
class BarePg {
public:
    explicit BarePg(const db::ServerLogbook& logbook) {
        const QByteArray host = logbook.host.toUtf8(), port = QByteArray::number(logbook.port),
                         name = logbook.database.toUtf8(), user = logbook.user.toUtf8(),
                         password = logbook.password.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host.constData(), port.constData(),     name.constData(),
                                user.constData(), password.constData(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }
    ~BarePg() { PQfinish(m_conn); }
    BarePg(const BarePg&) = delete;
    BarePg& operator=(const BarePg&) = delete;

    PGconn* conn() const { return m_conn; }

    void exec(const char* sql) {
        PGresult* result = PQexec(m_conn, sql);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }

    // COPY … FROM STDIN with rows in COPY's text format.
    void copy(const char* copyStatement, const QByteArray& rows) {
        PGresult* start = PQexec(m_conn, copyStatement);
        const bool ready = PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        if (!ready)
            throw std::runtime_error(PQerrorMessage(m_conn));
        constexpr qsizetype kChunk = 1 << 20;
        for (qsizetype at = 0; at < rows.size(); at += kChunk)
            if (PQputCopyData(m_conn, rows.constData() + at,
                              int(std::min(kChunk, rows.size() - at))) != 1)
                throw std::runtime_error(PQerrorMessage(m_conn));
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            throw std::runtime_error(PQerrorMessage(m_conn));
        PGresult* end = PQgetResult(m_conn);
        const bool done = PQresultStatus(end) == PGRES_COMMAND_OK;
        PQclear(end);
        while (PGresult* more = PQgetResult(m_conn))
            PQclear(more);
        if (!done)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }

private:
    PGconn* m_conn = nullptr;
};

// Copies every row of one table of the file (same IDs) into the server
// logbook, after removing the rows the server's set-up wrote there.
inline void copyTableFromFile(db::Connection& file, BarePg& server, const char* table,
                              const char* columns) {
    server.exec(QByteArray("DELETE FROM ").append(table).constData());
    db::Statement rows(
        file,
        QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(columns), QLatin1String(table)));
    QByteArray data;
    while (rows.step()) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            if (c > 0)
                data += '\t';
            if (rows.isNull(c))
                data += "\\N";
            else
                db::engine::appendCopyText(data, rows.utf8(c));
        }
        data += '\n';
    }
    server.copy(QByteArray("COPY ")
                    .append(table)
                    .append(" (")
                    .append(columns)
                    .append(") FROM STDIN")
                    .constData(),
                data);
}

// The logbook of the file (entries, vehicles, name lists, standard trips,
// options) copied into the server logbook with the same IDs; new rows get
// IDs above them.
inline void copyLogbookFromFile(db::Connection& file, BarePg& server) {
    copyTableFromFile(file, server, "T_vemo",
                      "ID, KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, Zweck, Kategorie, "
                      "Fahrer, Bemerkung, Erfasst");
    copyTableFromFile(file, server, "T_KFZ",
                      "ID, KZuFzg, AnfKM, InspKM, InspDat, Eingabeart, KFZID, Abgeschlossen");
    copyTableFromFile(file, server, "T_Fahrer", "ID, Bezeichnung, Bemerkung");
    for (const char* table : {"T_Orte", "T_Zweck", "T_Kategorie"})
        copyTableFromFile(file, server, table, "ID, Bezeichnung");
    copyTableFromFile(file, server, "T_STAMMFAHRTEN", "ID, Von, Nach, KM, Zweck, Kategorie, Art");
    copyTableFromFile(file, server, "T_Optionen",
                      "ID, lKFZ, KFZ, Fensterpos_X, Fensterpos_Y, Muster, tFahrt, V, "
                      "Betriebssystem, Schnittstelle, CF_Pfad, DS_Pfad");
    server.exec(schema::kServerIdentitiesAboveRows);
    server.exec("ANALYZE");
}

} // namespace bench::server

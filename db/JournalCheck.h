#pragma once

#include "Connection.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Proves the logbook unchanged: recomputes the journal's chain and compares
// every logbook entry, raw trip and vehicle with its last record.
namespace db::journal {

struct Finding {
    enum class Kind { Changed, Deleted, WithoutRecord, ChainBroken };
    Kind kind = Kind::Changed;
    QString table;
    qint64 row = 0; // the record's number for a broken chain
    QString date;   // "dd.mm.yyyy", empty where unknown
    QString vehicle;
    QString text; // German, for the user
    // The journal record whose content the row no longer matches (for a
    // card's raw trips, the card's record); 0 for a row without record.
    qint64 record = 0;
};

struct CheckResult {
    qint64 records = 0;
    qint64 entries = 0; // logbook entries
    QByteArray head;    // hash of the last record
    std::vector<Finding> findings;
    bool unchanged() const { return findings.empty(); }
};

// Records checked of all records.
using CheckProgress = std::function<void(qint64 done, qint64 total)>;

CheckResult checkJournal(Connection& connection, const CheckProgress& progress = {});

// Whether the logbook holds the state of a printout: the record whose hash
// begins with the typed hex digits (at least 16) exists, the chain up to it
// verifies, and no entry, raw trip or vehicle as recorded up to it was
// changed or deleted outside the program since (ChangedSince). Changes the
// program recorded after it are part of the logbook's visible history.
enum class StateCheck { Contained, NotFound, Broken, ChangedSince };
StateCheck checkState(Connection& connection, const QString& typedHash);

// Whether every record up to the record upTo recomputes and names the one
// before it: the journal itself is intact, whatever happened to the rows.
bool chainVerifies(Connection& connection, qint64 upTo);

} // namespace db::journal

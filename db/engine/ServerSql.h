#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace db::engine {

// Which value of the caller's Params one server placeholder takes: the
// positional value with this index, or the named value.
struct ParamSlot {
    int positional = -1;
    QString name; // without the leading ':'; empty for a positional value
    // Used only as "? IS [NOT] NULL": the server cannot tell the type of a
    // value there, so this use gets a $n of its own that is sent as text.
    bool nullTest = false;
};

// A statement as the program writes it, made ready for the server: each '?'
// becomes the next $n, each ":name" one $n shared by all its uses (but its
// uses in "IS NULL" tests, which get their own). Quoted
// "IS ?" and "IS NOT ?" (a value compared so that two Nulls are equal, as
// the file's engine does) become "IS [NOT] DISTINCT FROM $n". Quoted
// texts, quoted names, comments, dollar-quoted bodies and "::" casts are left
// as they are, so a '?' or ':' inside a string literal stays text.
struct ServerSql {
    QByteArray text;
    std::vector<ParamSlot> slots; // slots[n - 1] feeds $n
};

ServerSql toServerSql(const QString& sql);

} // namespace db::engine

#pragma once

// The schema of a logbook file, without its rows: the script of travio.sql,
// then the index and the kept counts of the waiting raw trips and the
// journal's table. mkdb builds the delivered database from it (adding the
// fixed rows), and a backup of a server logbook builds its file from it, so
// that both files carry the same definitions. Plain C++: mkdb is built
// without Qt.

#include "schema/Journal.h"
#include "schema/WaitingRawTrips.h"

#include <string>

namespace schema {

inline std::string fileSchemaScript(const std::string& tablesScript) {
    std::string script = tablesScript + ";\n" + kWaitingRawTripIndex + ";\n";
    for (const char* statement : kWaitingCountSchema)
        script += std::string(statement) + ";\n";
    for (const char* statement : kJournalSchema)
        script += std::string(statement) + ";\n";
    return script;
}

} // namespace schema

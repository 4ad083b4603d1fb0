#pragma once

namespace db {

class Connection;

// Where the two engines need different statements for the same purpose, the
// difference lives here, so that the callers stay engine-blind.
namespace dialect {

// Card imports of a shared logbook run one after another: an import reads
// which trips of its card are stored already before it writes, and records
// its raw trips as one gap-free range of keys, and both hold only while no
// other import writes meanwhile. Taken inside the import's transaction and
// held until it ends (a rollback included). A logbook in the file is held
// by one program alone, so there it takes nothing.
void serializeCardImports(Connection& connection);

} // namespace dialect
} // namespace db

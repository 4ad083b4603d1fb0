#pragma once

namespace db {
class Connection;
}

namespace schema {

// Sets up a logbook in an empty database on a server: the tables, the
// waiting-trip counts, the journal and the fixed rows of a new logbook, in
// one transaction. A database that already holds tables is left alone
// (DbError), so that no office's data is ever set up over.
void setUpServerLogbook(db::Connection& connection);

} // namespace schema

// Builds the delivered database: the file schema (the schema script, then
// the index and the kept counts of the waiting raw trips and the journal's
// table) and the fixed rows, into a new file protected with the given
// password.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "schema/FileSchema.h"
#include "schema/FixedRows.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkdb SCHEMA.sql OUT.mdb PASSWORD\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "mkdb: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream tables;
    tables << in.rdbuf();
    std::stringstream script;
    script << schema::fileSchemaScript(tables.str());
    for (const char* statement : schema::kFixedRows)
        script << statement << ";\n";
    std::remove(argv[2]);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "mkdb: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    const std::string password = argv[3];
    char* error = nullptr;
    // 4 KB pages, the size of every new file (see db/CipherPages.h).
    if (sqlite3_key(db, password.data(), int(password.size())) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db, ("BEGIN;" + script.str() + "COMMIT;").c_str(), nullptr, nullptr, &error) !=
            SQLITE_OK) {
        std::fprintf(stderr, "mkdb: %s\n", error ? error : sqlite3_errmsg(db));
        sqlite3_close(db);
        std::remove(argv[2]);
        return 1;
    }
    sqlite3_close(db);
    return 0;
}

// A second process asking for the write lock of a database file, as
// kompaktor or a second travio would.
//
//   lock_probe FILE PASSWORD        exit 0: the write lock was free (and is
//                                   let go again), 3: "database is locked",
//                                   1: another error (printed)
//   lock_probe FILE PASSWORD hold   takes the write lock, prints "held" and
//                                   keeps it until its input ends

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const bool hold = argc > 3 && std::strcmp(argv[3], "hold") == 0;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (hold ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(argv[1], &db, flags, nullptr) != SQLITE_OK) {
        std::printf("%s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_key(db, argv[2], int(std::strlen(argv[2])));
    const int rc =
        sqlite3_exec(db, hold ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::printf("%s\n", rc == SQLITE_OK ? "held" : sqlite3_errmsg(db));
    std::fflush(stdout);
    if (rc == SQLITE_OK && hold)
        while (std::getchar() != EOF) {
        }
    const int result = rc == SQLITE_OK ? 0 : rc == SQLITE_BUSY ? 3 : 1;
    sqlite3_close_v2(db);
    return result;
}

// Another process holding the server's database locked, as a backup or a class command that
// hangs would: `hold_database_lock DB SECONDS` takes the write lock, says "locked" and keeps it.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    sleep(static_cast<unsigned>(std::atoi(argv[2])));
    sqlite3_close(db);
    return 0;
}

/* The yardstick for `rangebrush range stats`: a C program that opens an SQLite file, reads one
 * row and prints it; the least a command that answers from a database file pays.
 *   trivial_sqlite FILE */
#include <sqlite3.h>
#include <stdio.h>

int main(int argc, char** argv) {
  sqlite3* db = NULL;
  sqlite3_stmt* statement = NULL;
  int ok = 0;
  if (argc == 2 && sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs LIMIT 1", -1, &statement, NULL) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(statement, 0);
    ok = value != NULL && printf("%.40s\n", (const char*)value) > 0;
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ok ? 0 : 1;
}

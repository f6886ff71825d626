#include "sql_statement.H"

#include <sqlite3.h>

int prepare_statement(sqlite3* db, const char* sql, int len, sqlite3_stmt** stmt) {
  *stmt = nullptr;
  if (!db) return SQLITE_MISUSE;
  // The _v2 form makes a failed step return its own code and error text
  // at once, not only after the statement is finalized.
  return sqlite3_prepare_v2(db, sql, len, stmt, nullptr);
}

const char* database_error(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

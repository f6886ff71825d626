// The two pieces every database operation of the program shares: preparing
// one statement from a constant text of known length, and the text that
// explains a result code.
#ifndef sql_statement_H
#define sql_statement_H

struct sqlite3;
struct sqlite3_stmt;

#include <cstddef>

// Prepares SQL (LEN bytes) on DB into *STMT (null on failure). A connection
// that could not be opened at all (DB null) gives SQLITE_MISUSE.
int prepare_statement(sqlite3* db, const char* sql, int len, sqlite3_stmt** stmt);

// The byte length of a statement text held in an array, without its NUL.
template <size_t N>
constexpr int sql_length(const char (&)[N]) {
  return (int)(N - 1);
}

// Prepares a constant statement text with the length its array gives.
template <size_t N>
int prepare_statement(sqlite3* db, const char (&sql)[N], sqlite3_stmt** stmt) {
  return prepare_statement(db, sql, sql_length(sql), stmt);
}

// The connection's own error text for its latest failure, or the generic
// text of RC when there is no connection.
const char* database_error(sqlite3* db, int rc);

#endif

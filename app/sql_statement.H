// The two pieces every database operation of the program shares: preparing
// one statement from a constant text of known length, and the text that
// explains a result code.
#ifndef sql_statement_H
#define sql_statement_H

struct sqlite3;
struct sqlite3_stmt;

// Prepares SQL (LEN bytes) on DB into *STMT (null on failure). A connection
// that could not be opened at all (DB null) gives SQLITE_MISUSE.
int prepare_statement(sqlite3* db, const char* sql, int len, sqlite3_stmt** stmt);

// The connection's own error text for its latest failure, or the generic
// text of RC when there is no connection.
const char* database_error(sqlite3* db, int rc);

#endif

#pragma once
// The one shared connection of a program and the server operations that the programs and the
// import jobs use. Everything works on the objects that CreateConnection makes and FreeConnection
// frees; the shared connection is on one database at a time, and switching to another one rolls back
// what its transaction had not committed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/string_list.h"

class TZMySqlDatabase;
class TZMySqlQuery;
class TZMySqlTransact;

void CreateConnection();
void FreeConnection();
TZMySqlDatabase* ServerDatabase();
// AutoCommit off, TransactSafe on: work stays in one open transaction until it is committed. Every
// connection it opens (and a private one of its datasets) sets what ImportSessionSetup says.
TZMySqlTransact* ServerTransaction();
// The query for lists and field names (read only) and the destination dataset of row-by-row imports
// (request-live), both on the shared transaction.
TZMySqlQuery* CommandQuery();
TZMySqlQuery* TableQuery();

// Connects the shared connection (to the database "mysql") and decides UseBackQuotes. The MySQL
// layer's error when the server cannot be reached or refuses the login; the connection is then left
// disconnected.
void ConnectToServer(const std::string& host, const std::string& port, const std::string& login,
                     const std::string& password);
// Makes `name` the shared connection's database (reconnecting when it differs) and connects.
void SelectDatabase(const std::string& name);

// Opens the destination table of a row-by-row import in the shared table query: "select * from
// <table> limit 0" when limitZero (insert-all needs no rows), else the whole table.
TZMySqlQuery* OpenTable(const std::string& database, const std::string& table, bool limitZero);
// Selects the database and answers CommandQuery.
TZMySqlQuery* GetCommandQuery(const std::string& database);

// Runs a multi-statement script on `database` over a second connection with auto-commit; the first
// failing statement raises its error and ends the script. The text of the statement that failed (or
// was running when the connection failed) goes to *failedStatement when given.
void ExecuteScript(const std::string& database, const TStringList& lines, std::string* failedStatement = nullptr);
// Runs one statement that the program built on `database` through the shared transaction, as it
// stands (no parameter or macro substitution). Answers the rows affected.
int64_t ExecuteCommand(const std::string& database, const std::string& statement);

// Ends the shared transaction with a rollback when it is connected, so that what a read took (the
// metadata lock of a table whose fields were read) is given back before the program waits for the
// user. Only between runs: it would undo a run's uncommitted rows. A failing rollback (a lost
// connection, which holds nothing) is passed over; the next statement reports the connection. Never
// raises, so a scope guard may call it.
void EndReadTransaction();

// The server's databases; the tables of the current database; the columns of a table, appended.
void GetDatabaseNames(TStringList& list);
void GetTableNames(TStringList& list);
void GetFieldNames(const std::string& database, const std::string& table, TStringList& list);

// Whether the current database's table keeps its rows in an engine with transactions (a view: whether
// all the tables it names do); empty when the server could not say (the connection is gone).
std::optional<bool> TableHasTransactions(const std::string& table);

// The character sets of a table's text columns as lines "column=character set", replacing `list`.
void GetColumnCharsets(const std::string& database, const std::string& table, TStringList& list);

int64_t GetServerVersion();  // 0 when not connected
bool UseBackQuotes();        // false from CreateConnection until a connect decides it, and after FreeConnection
// A table or column name as it goes into a statement: between backticks, inner backticks doubled,
// when UseBackQuotes; else unchanged.
std::string QuoteName(const std::string& name);
// A text as a string literal for the shared connection, in single quotes and escaped as the session's
// sql_mode reads it (see TDirMySqlTransact::LiteralEscaping); as an unknown mode when not connected.
std::string QuoteLiteral(std::string_view text);
// The character set of the shared connection as the server took it; empty when not connected.
std::string ConnectionCharset();

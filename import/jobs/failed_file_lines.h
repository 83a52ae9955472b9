#pragma once
// After a file failed: the rollback, and the lines that say why and what became of its rows.
#include <exception>
#include <string>

// Rolls back the shared transaction; a connection that is gone has nothing left to roll back.
void RollBackQuietly();

// Why a file failed, for its line on standard error or in the log: the failure, or what it did to
// the transaction when it ended it.
std::string FailedFileReason(const std::exception& error);
// For a file that failed with `error`, after the rollback: what became of the `rows` it reported since
// its last commit in the destination table last opened ("3 rows reported since the last commit were
// rolled back", that they stay in a table without transactions, or that the server may or may not have
// kept them when the connection was lost while their COMMIT was on its way; a bulk load's error carries
// the rows it loaded); empty for none. Whether the table rolls back was asked when it was opened, while
// the connection stood.
std::string UncommittedRowsNote(int rows, const std::exception& error);

// What a bulk load cut short left in a table that cannot roll back: "N rows loaded before the failure
// (or abort) stay in the table, ..."; empty when it left nothing or `error` is no such load.
std::string KeptRowsNote(const std::exception& error);

// The line of a row that a table without transactions kept although the server took its statement
// with `warning`: "line 4: stored with the server's warning: Note 1265: ..." (`place`: where the row
// stands in the source; may be empty).
std::string StoredWithWarningLine(const std::string& place, const std::string& warning);

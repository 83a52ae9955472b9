#pragma once
// Pieces of a job's run that both programs share: the SQL log of a file, the rollback after a failed
// or aborted file, and the lines that say what the server did with a bulk load.
#include <memory>
#include <set>
#include <string>

#include "import/jobs/bulk_load.h"
#include "import/jobs/import_file.h"
#include "platform/streams.h"

// Opens the SQL log at `path` positioned at its end. The first time a path is used in a run
// (`usedPaths` holds those of the run) an existing file is deleted first, so the log starts empty;
// later files of the run that name it append. Paths are compared as they stand: on this file system
// names that differ in case are different files.
std::unique_ptr<TFileStream> OpenSQLLog(const std::string& path, std::set<std::string>& usedPaths);

// Now, in the file's own short date and time formats: the time line of its SQL log.
std::string SQLLogTime(const TkvImportFile& file);

// Rolls back the shared transaction; a connection that is gone has nothing left to roll back.
void RollBackQuietly();

// Why a file failed, for its line on standard error or in the log: the failure, or what it did to
// the transaction when it ended it.
std::string FailedFileReason(const std::exception& error);
// For a file that failed with `error`, after the rollback: what became of the `rows` it reported since
// its last commit ("3 rows reported since the last commit were rolled back", that they stay in a table
// without transactions, or that the server may or may not have kept them when the connection was lost
// while their COMMIT was on its way; a bulk load's error carries the rows it loaded); empty for none.
std::string UncommittedRowsNote(int rows, const std::string& table, const std::exception& error);

// The line of a bulk file whose ImportMode is not insert-all: the load only inserts, with the file's
// IGNORE or REPLACE; empty for insert-all.
std::string BulkModeWarning(const TkvImportFile& file);

// What a bulk load cut short left in a table that cannot roll back: "N rows loaded before the failure
// (or abort) stay in the table, ..."; empty when it left nothing or `error` is no such load.
std::string KeptRowsNote(const std::exception& error);

// "records 3, deleted 0, skipped 1, warnings 2"
std::string LoadCounts(const TBulkLoadReport& report);
// "Warning 1265: Data truncated for column 'a' at row 1"
std::string LoadWarning(const TServerWarning& warning);

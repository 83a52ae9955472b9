#pragma once
// The bulk road of one job file: the converted rows go into a delimited file in the data directory,
// which LOAD DATA LOCAL INFILE loads into the destination table over the shared connection.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/engine/destination_column.h"
#include "import/jobs/bulk_load_rows.h"
#include "import/jobs/import_file.h"
#include "mysql/components/transact.h"
#include "platform/errors.h"

// The LOAD DATA statement for `path` into `table`, with `columnNames` (the importer's
// StreamColumnNames) as column list; names go through QuoteName, the path and the file format's clauses (the engine's bulk writer's:
// "|", '"', backslash escapes, LF) through QuoteLiteral. A
// NOT NULL column of `columns` whose default is an expression is read into a variable and SET to
// its default where the file holds NULL, as an INSERT that leaves it out would have it; a BIT
// column's decimal digits are read into a variable and SET as the number they write.
std::string LoadDataStatement(const std::string& path, unsigned char duplicateSolution, const std::string& table,
                              const std::vector<std::string>& columnNames, const std::string& charset,
                              const TDestinationColumns& columns = {});

// What the server said of a load: its counts, its first ten warnings and, where it gave any, the
// records it skipped or changed, placed in the source.
struct TBulkLoadReport {
  int64_t Records = 0, Deleted = 0, Skipped = 0, Warnings = 0;
  std::vector<TServerWarning> FirstWarnings;
  std::optional<std::vector<TBulkRowWarning>> RowWarnings;  // none when the warnings could not be placed

  // The server stored values it changed on their way in: a record placed as such or, unplaced,
  // warnings beyond those of the duplicate rows that IGNORE skipped (REPLACE skips none).
  bool ValuesChanged() const;
};

// The counts of a LOAD DATA statement's info text ("Records: 3  Deleted: 0  Skipped: 1  Warnings: 2").
TBulkLoadReport ParseLoadInfo(const std::string& info);

// A load that stopped before its file was whole: the conversion or the writing failed, or the user
// canceled; or the load statement failed after a table without transactions had kept some rows; or the
// server's records and the records it skipped with a warning do not add up to the file's rows. A table with transactions keeps
// nothing of the file; one without keeps the rows loaded until then, RowsKept of them.
class EBulkLoadAborted : public Exception {
 public:
  EBulkLoadAborted(const std::string& message, int64_t rowsKept, bool canceled)
      : Exception(message), RowsKept(rowsKept), Canceled(canceled) {}
  int64_t RowsKept;
  bool Canceled;  // the user's cancel, not a failure
};

// What the caller of a bulk load may watch. Both run on the calling thread, between blocks of the file.
struct TBulkLoadHooks {
  // Polled while the file is written, and after that while the server loads it; true stops the
  // writing and aborts the load, also one that the server is still working on (a second connection
  // asks the server to end it).
  std::function<bool()> CancelRequested;
  // The file is whole; the server is finishing the load.
  std::function<void()> WritingDone;
};

// Writes the file while the server loads it over the shared connection, and commits the load (what
// the shared transaction held before is committed first); deletes the file afterwards, also after a
// failure, when DeleteTempCSV is set (and always when the failure came before its first row). The file
// is made for its owner alone (TBulkFile: new, or a leftover taken over), before the server is asked
// anything; the server is sent
// this file as this run wrote it, whatever has become of its name meanwhile. Answers what the server
// said of the load. Every failure raises; one while the file is written (or a cancel, also the
// importer's own), or a load whose records, with those it skipped, differ from the rows written,
// raises EBulkLoadAborted; a connection lost while the load's COMMIT was on its way raises
// ECommitOutcomeUnknown with the rows the load put in. Rows whose values fail go into no file: the
// importer reports them; records that the server skipped or changed with a warning are in the answer's
// RowWarnings. The engine and its events run on the calling thread; the statement runs on a
// thread of its own meanwhile, so nothing else may use the shared connection until this returns.
TBulkLoadReport RunBulkLoad(TkvImportFile& file, const TBulkLoadHooks& hooks = {});

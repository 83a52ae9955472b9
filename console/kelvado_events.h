#pragma once
// The console's handlers of the import component's events: counters of the current file, a line on
// standard error for each failed row, and the commits the engine asks for.
#include "console/error_lines.h"
#include "import/engine/import.h"

class TKelvadoEvents {
 public:
  int InsertedCount = 0;
  int UpdatedCount = 0;
  int DeletedCount = 0;
  int ErrorCount = 0;
  // The rows of the current file that were reported (inserted, updated or deleted) by the last
  // commit that succeeded.
  int CommittedCount = 0;
  TRowFailureLines FailedRows;

  // Binds the handlers to `importer`'s events.
  void Bind(TQImport& importer);

  // Sets the counters to 0 for the next source file.
  void StartFile(const std::string& fileName);
  // Counts and reports a row that failed outside the importer: "line 2: message".
  void FailRow(const std::string& placeAndMessage);
  int ReportedCount() const { return InsertedCount + UpdatedCount + DeletedCount; }
  // Commits the shared transaction; the reported rows so far are then committed.
  void Commit();

 private:
  void ResetCounters(TQImport* sender);
  void CountRecord(TQImport* sender);
  void CountError(TQImport* sender);
  void CommitTransaction(TQImport* sender);
  // After a stop signal the importer stops before its next row.
  void StopAtSignal(TQImport& importer);
};

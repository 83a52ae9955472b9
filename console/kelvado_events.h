#pragma once
// The console's handlers of the import component's events: counters of the current file and the
// commits the engine asks for.
#include "import/engine/import.h"

class TKelvadoEvents {
 public:
  int InsertedCount = 0;
  int UpdatedCount = 0;
  int DeletedCount = 0;
  int ErrorCount = 0;

  // Binds the handlers to `importer`'s events.
  void Bind(TQImport& importer);

 private:
  void ResetCounters(TQImport* sender);
  void CountRecord(TQImport* sender);
  void CountError(TQImport* sender) { ++ErrorCount; }
  void CommitTransaction(TQImport* sender);
};

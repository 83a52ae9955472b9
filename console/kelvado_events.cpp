#include "console/kelvado_events.h"

#include "mysql/components/mysql_transact.h"
#include "import/jobs/server_operations.h"

void TKelvadoEvents::Bind(TQImport& importer) {
  importer.OnBeforeImport = [this](TQImport* sender) { ResetCounters(sender); };
  importer.OnImportRecord = [this](TQImport* sender) { CountRecord(sender); };
  importer.OnImportError = [this](TQImport* sender) { CountError(sender); };
  importer.OnNeedCommit = [this](TQImport* sender) { CommitTransaction(sender); };
  importer.OnAfterPost = [](TQImport*, TQImportRow&) {};
}

void TKelvadoEvents::ResetCounters(TQImport*) { InsertedCount = UpdatedCount = DeletedCount = ErrorCount = 0; }

void TKelvadoEvents::CountRecord(TQImport* sender) {
  if (!sender) return;
  switch (sender->LastAction()) {
    case raInsert: ++InsertedCount; break;
    case raUpdate: ++UpdatedCount; break;
    case raDelete: ++DeletedCount; break;
    case raNone: break;
  }
}

// The destination dataset works through the shared transaction.
void TKelvadoEvents::CommitTransaction(TQImport* sender) {
  if (sender) ServerTransaction()->Commit();
}

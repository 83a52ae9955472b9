#include "console/kelvado_events.h"

#include "console/stop_signals.h"

#include "mysql/components/mysql_transact.h"
#include "import/jobs/server_operations.h"

void TKelvadoEvents::Bind(TQImport& importer) {
  importer.OnBeforeImport = [this](TQImport* sender) { ResetCounters(sender); };
  importer.OnImportRecord = [this](TQImport* sender) { CountRecord(sender); };
  importer.OnImportError = [this](TQImport* sender) { CountError(sender); };
  importer.OnNeedCommit = [this](TQImport* sender) { CommitTransaction(sender); };
  // The console logs no statement after a post: OnAfterPost is left empty rather than bound to a
  // handler that does nothing, which every row would call.
  importer.OnAfterPost = nullptr;
}

void TKelvadoEvents::ResetCounters(TQImport* sender) { StartFile(sender ? sender->FileName() : std::string()); }

void TKelvadoEvents::StartFile(const std::string& fileName) {
  InsertedCount = UpdatedCount = DeletedCount = ErrorCount = CommittedCount = 0;
  FailedRows.Start(fileName);
}

void TKelvadoEvents::CountRecord(TQImport* sender) {
  if (!sender) return;
  StopAtSignal(*sender);
  switch (sender->LastAction()) {
    case raInsert: ++InsertedCount; break;
    case raUpdate: ++UpdatedCount; break;
    case raDelete: ++DeletedCount; break;
    case raNone: break;
  }
}

void TKelvadoEvents::CountError(TQImport* sender) {
  ErrorCount += sender ? sender->LastErrorRowCount() : 1;
  if (!sender) return;
  StopAtSignal(*sender);
  FailedRows.Add(sender->LastError());
}

void TKelvadoEvents::FailRow(const std::string& placeAndMessage) {
  ++ErrorCount;
  FailedRows.Add(placeAndMessage);
}

// The destination dataset works through the shared transaction. A run that is to stop commits no more.
void TKelvadoEvents::CommitTransaction(TQImport* sender) {
  if (sender && !StopSignal()) Commit();
}

void TKelvadoEvents::StopAtSignal(TQImport& importer) {
  if (StopSignal()) importer.Cancel();
}

void TKelvadoEvents::Commit() {
  ServerTransaction()->Commit();
  CommittedCount = ReportedCount();
}

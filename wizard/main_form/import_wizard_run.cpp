// The import run of Next on the last step: the before-import scripts, every file row by row or in
// bulk with its SQL log, the after-import scripts, all reported in the progress window; and the
// handlers of the import components' events.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStackedWidget>
#include <chrono>
#include <filesystem>
#include <optional>

#include "import/jobs/bulk_load.h"
#include "import/jobs/bulk_load_lines.h"
#include "import/jobs/destination_table.h"
#include "import/jobs/failed_file_lines.h"
#include "import/jobs/output_files.h"
#include "import/jobs/server_operations.h"
#include "import/jobs/sql_log_file.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "platform/errors.h"
#include "platform/finally.h"
#include "platform/string_utils.h"
#include "wizard/failure_display.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/progress/import_progress.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point lastEvents;

void ProcessPendingEvents() {
  QCoreApplication::processEvents();
  lastEvents = Clock::now();
}

// Rows come by the thousand: the window is served some 25 times a second, not after each row,
// so that repainting never costs more than the rows themselves.
void ProcessPendingEventsNowAndThen() {
  if (Clock::now() - lastEvents >= std::chrono::milliseconds(40)) ProcessPendingEvents();
}

const std::string& DatabaseName(const TkvImportFile& file) {
  static const std::string none;
  const TkvImportDatabase* database = file.GetDatabase();
  return database ? database->Name : none;
}

}  // namespace

void TfmImportWizard::BindRunHandlers(TkvImportFile& file) {
  TQImport& importer = file.Importer();
  importer.OnImportRecord = [this](TQImport* sender) { HandleImportRecord(sender); };
  importer.OnImportError = [this](TQImport* sender) { HandleImportError(sender); };
  importer.OnImportCancel = [this](TQImport* sender, bool& Continue) { HandleImportCancel(sender, Continue); };
  importer.OnNeedCommit = [this](TQImport* sender) { HandleNeedCommit(sender); };
  importer.OnAfterPost = [this](TQImport* sender, TQImportRow& row) { HandleAfterPost(sender, row); };
}

void TfmImportWizard::RunImport() {
  if (progressForm_) return;  // one run at a time
  RefuseWhatTemplatesRefuse();
  RefuseSharedOutputs();
  progressForm_ = std::make_unique<TfmImportProgress>();
  TFinally endRun([this] {
    setEnabled(true);
    sqlLogStream_.reset();
    progressForm_.reset();
  });
  TfmImportProgress& progress = *progressForm_;
  progress.pcProgress->setCurrentWidget(progress.tshProgress);
  setEnabled(false);
  progress.DoProgress(ipStart, Files().Count());
  progress.show();
  ProcessPendingEvents();

  progress.DoProgress(ipBeforeScripts);
  ProcessPendingEvents();
  RunScripts(true);
  if (!ImportFiles()) {
    progress.DoProgress(ipAfterScripts);
    ProcessPendingEvents();
    RunScripts(false);
  }
  progress.DoProgress(ipFinished);
  ProcessPendingEvents();

  if (prefs_->ViewLog) {
    progress.pcProgress->setCurrentWidget(progress.tshLog);
    WaitForEndMark();
  } else if (prefs_->CloseProgress) {
    progress.DoProgress(ipClose);
  } else {
    WaitForEndMark();
  }
}

void TfmImportWizard::WaitForEndMark() {
  if (progressForm_->EndMarked()) return;
  QEventLoop loop;
  connect(progressForm_.get(), &TfmImportProgress::EndMark, &loop, &QEventLoop::quit);
  loop.exec();
}

void TfmImportWizard::RunScripts(bool before) {
  TfmImportProgress& progress = *progressForm_;
  for (int i = 0; i < Databases().Count(); ++i) {
    const TkvImportDatabase& database = Databases().GetItem(i);
    const TStringList& script = before ? database.BeforeScript : database.AfterScript;
    const bool active = before ? database.BeforeScriptActive : database.AfterScriptActive;
    if (!active || Trim(script.Text()).empty()) continue;
    const char* name = database.Name.c_str();
    try {
      ExecuteScript(database.Name, script);
      progress.AddLog(before ? Format("%s - Before import script executed successfully", name)
                             : Format("%s - After import script executed successfully", name),
                      lkPlain, true);
    } catch (const std::exception& error) {
      progress.AddLog(before ? Format("%s - Script before import executed with errors", name)
                             : Format("%s - Script after import executed with errors", name),
                      lkError, true);
      progress.AddLog(Format("Error  - %s", error.what()), lkError, false);
      if (before && !prefs_->ContinueImport) throw;
    }
    ProcessPendingEvents();
  }
}

bool TfmImportWizard::ImportFiles() {
  TfmImportProgress& progress = *progressForm_;
  std::set<std::string> usedLogPaths;
  for (int i = 0; i < Files().Count(); ++i) {
    CurrentFileIndex = i;
    TkvImportFile& file = Files().GetItem(i);
    const std::string& source = file.Importer().FileName();
    progress.DoProgress(ipFileStart);
    progress.SetFileName(source);
    ProcessPendingEvents();
    progress.Importer = &file.Importer();
    committedRows_ = 0;
    progress.AddLog(Format("Import from %s", source.c_str()), lkFileHeading, true);
    progress.AddLog(Format("into %s.%s is started", DatabaseName(file).c_str(), file.TableName.c_str()),
                    lkFileHeading, false);
    bool aborted = false;
    try {
      if (file.EnableSQLLog) OpenRunSQLLog(file, usedLogPaths);
      aborted = file.ImportKind == ikUniversal ? ImportRowByRow(file) : ImportInBulk(file);
    } catch (const std::exception& error) {
      RollBackQuietly();  // a failed file leaves nothing of it uncommitted behind
      FinishFileProgress(true);
      progress.AddLog(Format("Error  - %s", FailedFileReason(error).c_str()), lkError, false);
      if (committedRows_ > 0)
        progress.AddLog(Format("%d rows were committed before the failure", committedRows_), lkError, false);
      const int reported = progress.Inserted() + progress.Updated() + progress.Deleted();
      if (const std::string note = UncommittedRowsNote(reported - committedRows_, error);
          !note.empty())
        progress.AddLog(note, lkError, false);
      if (const std::string note = KeptRowsNote(error); !note.empty()) progress.AddLog(note, lkError, false);
      throw;
    }
    // Only a confirmed abort undoes the rows since the last commit.
    if (aborted) RollBackQuietly();
    FinishFileProgress(false);
    if (aborted) return true;
  }
  return false;
}

// The job runs as kelvadoc would run its template, or not at all: a value that kelvadoc refuses (a
// short date format without its day, month or year, equal separators) stops the wizard with the same
// message, before it saves or runs the job.
void TfmImportWizard::RefuseWhatTemplatesRefuse() const {
  if (const std::string refusal = TemplateReadRefusal(Files()); !refusal.empty()) throw Exception(refusal);
}

// A bulk file or SQL log that is a source file (or a memo file, or the other kind of output) would
// empty, overwrite or delete it, and a bulk file that cannot be made would fail its file after the
// scripts ran: the run does not begin.
void TfmImportWizard::RefuseSharedOutputs() {
  if (const std::optional<TOutputClash> clash =
          FindOutputClash(Files(), "", [this](const std::string& name) { return RunSQLLogPath(name); })) {
    const std::string& source = Files().GetItem(clash->FileIndex).Importer().FileName();
    throw Exception(Format("The %s %s of %s is %s: it must be a file of its own",
                           clash->Key == "TempCSV" ? "temporary CSV file" : "SQL log file", clash->Value.c_str(),
                           source.c_str(), clash->Other.c_str()));
  }
  if (const std::optional<TBulkFileRefusal> refusal = FindBulkFileRefusal(Files())) throw Exception(refusal->Message);
}

std::string TfmImportWizard::RunSQLLogPath(const std::string& name) const {
  return name.find('/') == std::string::npos ? prefs_->SQLLogDirectory() + name : name;
}

void TfmImportWizard::OpenRunSQLLog(TkvImportFile& file, std::set<std::string>& usedPaths) {
  if (file.SQLLogFileName.empty()) file.SQLLogFileName = file.DefaultSQLLogName();
  const std::string path = RunSQLLogPath(file.SQLLogFileName);
  if (file.SQLLogFileName.find('/') == std::string::npos) {
    const std::string directory = prefs_->SQLLogDirectory();
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    if (!std::filesystem::is_directory(directory))
      throw Exception(Format("SQL Log directory %s does not exist", directory.c_str()));
  }
  sqlLogStream_ = OpenSQLLog(path, usedPaths);
  sqlLogStream_->Write(SQLLogHeader(file, prefs_->Host));
}

// Answers whether the user aborted. The rows reported so far are committed whatever the commit
// options left open.
bool TfmImportWizard::ImportRowByRow(TkvImportFile& file) {
  progressForm_->DoProgress(ipOpening);
  ProcessPendingEvents();
  TQImport& importer = file.Importer();
  TZMySqlQuery* table = OpenDestination(file);
  table->OnStoredWithWarnings = [this, &importer](const std::string& warning) {
    progressForm_->AddLog(StoredWithWarningLine(importer.Row().Place.Text(), warning), lkError, true);
  };
  TFinally unbound([table] { table->OnStoredWithWarnings = nullptr; });
  importer.SetDataSet(table);
  importer.Execute();
  if (importer.Canceled()) return true;
  ServerTransaction()->Commit();
  return false;
}

// Answers whether the user aborted while the rows were written: the load is then taken back (a
// table without transactions keeps what it loaded until then).
bool TfmImportWizard::ImportInBulk(TkvImportFile& file) {
  TfmImportProgress& progress = *progressForm_;
  TBulkLoadHooks hooks;
  hooks.WritingDone = [&progress] {
    progress.DoProgress(ipLoadingData);
    ProcessPendingEvents();
  };
  if (const std::string warning = BulkModeWarning(file); !warning.empty()) progress.AddLog(warning, lkError, false);
  TBulkLoadReport report;
  try {
    report = RunBulkLoad(file, hooks);
  } catch (const EBulkLoadAborted& aborted) {
    if (!aborted.Canceled) throw;
    if (const std::string note = KeptRowsNote(aborted); !note.empty()) progress.AddLog(note, lkError, false);
    return true;
  }
  progress.AddLog(LoadCounts(report), lkPlain, false);
  if (report.RowWarnings)
    for (const TBulkRowWarning& row : *report.RowWarnings)
      if (row.Skipped) {
        progress.DoProgress(ipRowError, 1);
        progress.AddLog("Error - " + RowWarningLine(row), lkError, true);
      }
  for (const std::string& line : LoadWarningLines(report)) progress.AddLog(line, lkError, false);
  return false;
}

void TfmImportWizard::FinishFileProgress(bool failed) {
  sqlLogStream_.reset();
  progressForm_->Importer = nullptr;  // a later press cancels nothing
  progressForm_->DoProgress(ipFileDone, failed);
  ProcessPendingEvents();
}

void TfmImportWizard::HandleImportRecord(TQImport* sender) {
  if (!progressForm_ || !sender) return;
  progressForm_->DoProgress(ipRowDone, sender->LastAction());
  ProcessPendingEventsNowAndThen();
}

void TfmImportWizard::HandleImportError(TQImport* sender) {
  if (!progressForm_) return;
  progressForm_->DoProgress(ipRowError, sender ? sender->LastErrorRowCount() : 1);
  ProcessPendingEventsNowAndThen();
  const std::string line = sender && sender->Errors().Count() > 0
                               ? sender->Errors()[sender->Errors().Count() - 1] : std::string();
  progressForm_->AddLog(Format("Error - %s", line.c_str()), lkError, true);
}

void TfmImportWizard::HandleImportCancel(TQImport* sender, bool& Continue) {
  if (!progressForm_) return;
  TfmImportProgress& progress = *progressForm_;
  progress.DoProgress(ipPause);
  ProcessPendingEvents();
  Continue = QMessageBox::question(&progress, ApplicationTitle, "Do you want to abort import?",
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::No;
  progress.DoProgress(Continue ? ipResume : ipAbort);
}

// The destination works through the shared transaction; it is read again under the next one.
void TfmImportWizard::HandleNeedCommit(TQImport* sender) {
  ServerTransaction()->Commit();
  if (progressForm_) committedRows_ = progressForm_->Inserted() + progressForm_->Updated() + progressForm_->Deleted();
  if (TDataSet* table = sender ? sender->DataSet() : nullptr) {
    table->Close();
    table->Open();
  }
}

void TfmImportWizard::HandleAfterPost(TQImport* sender, TQImportRow&) {
  if (!sqlLogStream_ || CurrentFileIndex >= Files().Count()) return;
  const TkvImportFile& file = Files().GetItem(CurrentFileIndex);
  if (file.EnableSQLLog) file.WriteSQLStatement(*sqlLogStream_);
}

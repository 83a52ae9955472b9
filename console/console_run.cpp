#include "console/console_run.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "console/error_lines.h"
#include "console/exit_status.h"
#include "console/kelvado_events.h"
#include "console/stop_signals.h"
#include "import/jobs/bulk_load.h"
#include "import/jobs/bulk_load_lines.h"
#include "import/jobs/data_directory.h"
#include "import/jobs/destination_table.h"
#include "import/jobs/failed_file_lines.h"
#include "import/jobs/import_file.h"
#include "import/jobs/output_files.h"
#include "import/jobs/server_operations.h"
#include "import/jobs/sql_log_file.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "platform/ini_file.h"
#include "platform/streams.h"
#include "platform/string_utils.h"

namespace {

constexpr char ProductName[] = "Kelvado";
constexpr char ProductVersion[] = "1.5.0.3";

void Print(const std::string& line = "") {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

bool IsUsageArgument(const std::string& argument) {
  return SameText(argument, "help") || SameText(argument, "/h") || argument == "?";
}

std::string TemplatePath(const std::string& argument) {
  if (argument.find_first_of("/\\") != std::string::npos) return argument;
  char directory[4096];
  return std::string(::getcwd(directory, sizeof directory) ? directory : ".") + "/" + argument;
}

struct TConnectionSettings {
  std::string Host, Port, Login, Password;
};

// The job of one run: its databases, files and the handlers bound to every file's importer.
struct TJob {
  TkvImportDatabases Databases;
  TkvImportFiles Files;
  TKelvadoEvents Events;
  TJob() { Files.Databases = &Databases; }
};

// The template goes back in its normalized form, owner-only when it holds a password. Only a template
// that was read whole and holds a connection and a file is rewritten, so that a file which is no
// template (or was not read as one) is never replaced; a template that cannot be replaced stays as it
// is and the run goes on.
void RewriteTemplate(TIniFile& ini, const TJob& job, bool hasPassword) {
  if (!ini.SectionExists("CONNECTION") || job.Files.Count() == 0) {
    PrintError("template " + ini.FileName() + " not rewritten: it holds no CONNECTION section or no file");
    return;
  }
  if (const std::string refusal = TemplateRewriteRefusal(ini); !refusal.empty()) {
    PrintError("template " + ini.FileName() + " not rewritten: " + refusal);
    return;
  }
  ini.OwnerOnly = hasPassword;
  try {
    ini.UpdateFile();
  } catch (const EStreamError& error) {
    PrintError(std::string("template not rewritten: ") + error.what());
  }
}

// Reads the connection and the files, binds the handlers and rewrites the template.
TConnectionSettings LoadTemplate(TIniFile& ini, TJob& job) {
  TConnectionSettings connection;
  connection.Host = ini.ReadString("CONNECTION", "Host", connection.Host);
  connection.Port = ini.ReadString("CONNECTION", "Port", connection.Port);
  connection.Login = ini.ReadString("CONNECTION", "Login", connection.Login);
  connection.Password = ini.ReadString("CONNECTION", "Password", connection.Password);
  for (const std::string& line : UnknownTemplateKeys(ini))
    PrintError("template " + ini.FileName() + ": " + line + ", which is ignored");
  job.Files.ReadTemplate(ini);
  for (int i = 0; i < job.Files.Count(); ++i) job.Events.Bind(job.Files.GetItem(i).Importer());
  RewriteTemplate(ini, job, !connection.Password.empty());
  return connection;
}

// The first line of a statement that holds text, trimmed.
std::string FirstLine(const std::string& statement) {
  size_t start = 0;
  while (start < statement.size()) {
    size_t end = statement.find('\n', start);
    if (end == std::string::npos) end = statement.size();
    std::string_view line = Trim(std::string_view(statement).substr(start, end - start));
    if (!line.empty()) return std::string(line);
    start = end + 1;
  }
  return "";
}

// A script that a stop signal ended: the statement it was at, and what the server or the driver said
// of it (the statement ended, or not sent). The statements before it were kept.
void ReportStoppedScript(const std::string& where, int signal, const std::string& statement,
                         const std::exception& error) {
  const std::string line = FirstLine(statement);
  PrintError(where + ": stopped by " + StopSignalName(signal) +
             (line.empty() ? "" : " at statement \"" + line + "\"") + ": " + error.what());
}

// Runs the before or after scripts of every database; answers whether all succeeded. A stop signal
// ends them.
bool RunScripts(TJob& job, bool before) {
  bool succeeded = true;
  for (int i = 0; i < job.Databases.Count() && !StopSignal(); ++i) {
    TkvImportDatabase& database = job.Databases.GetItem(i);
    const TStringList& script = before ? database.BeforeScript : database.AfterScript;
    if (script.Count() == 0) continue;
    const char* phase = before ? "before" : "after";
    Print(Format("%s - Executing %s import script", database.Name.c_str(), phase));
    std::string failedStatement;
    try {
      ExecuteScript(database.Name, script, &failedStatement);
      Print("Script executed successfully");
    } catch (const std::exception& error) {
      succeeded = false;
      if (const int signal = StopSignal()) {
        ReportStoppedScript(database.Name + " " + phase + " import script", signal, failedStatement, error);
        break;
      }
      Print(before ? Format("%s - Script before import executed with errors", database.Name.c_str())
                   : Format("%s - Script after import executed with errors", database.Name.c_str()));
      Print(Format("Error  - %s", error.what()));
      std::string where = database.Name + " " + phase + " import script";
      std::string line = FirstLine(failedStatement);
      PrintError(line.empty() ? where + ": " + error.what()
                              : where + ": statement \"" + line + "\" failed: " + error.what());
    }
    if (before) Print();
  }
  return succeeded;
}

// The SQL log of a file with the console's two header lines.
std::unique_ptr<TFileStream> OpenFileSQLLog(TkvImportFile& file, std::set<std::string>& usedPaths) {
  if (file.SQLLogFileName.empty()) file.SQLLogFileName = file.DefaultSQLLogName();
  if (file.SQLLogFileName.find('/') == std::string::npos) RequireDataDirectory();
  std::unique_ptr<TFileStream> stream = OpenSQLLog(DataFilePath(file.SQLLogFileName), usedPaths);
  TkvImportDatabase* database = file.GetDatabase();
  stream->Write(Format("-- %s\n", SQLLogTime(file).c_str()));
  stream->Write(Format("-- Import data from %s to %s/%s\n\n", file.Importer().FileName().c_str(),
                       database ? database->Name.c_str() : "", file.TableName.c_str()));
  return stream;
}

// Imports one file row by row; answers whether no row failed.
bool ImportRowByRow(TkvImportFile& file, TKelvadoEvents& events) {
  TQImport& importer = file.Importer();
  importer.SetDataSet(OpenDestination(file));
  importer.Execute();
  if (StopSignal()) throw EAbort();  // nothing more is committed
  events.FailedRows.Finish();
  // The rows about to be reported must stay, whatever the commit options left open.
  events.Commit();
  if (events.InsertedCount > 0) Print(Format("Inserted rows - %d", events.InsertedCount));
  if (events.UpdatedCount > 0) Print(Format("Updated rows - %d", events.UpdatedCount));
  if (events.DeletedCount > 0) Print(Format("Deleted rows - %d", events.DeletedCount));
  if (events.ErrorCount > 0) Print(Format("Error count - %d", events.ErrorCount));
  Print(events.ErrorCount == 0 ? "Import finished successfully." : "Import finished with errors.");
  Print();
  return events.ErrorCount == 0;
}

// Loads one file in bulk and says on standard error what the server counted and its first warnings;
// answers whether no row failed and the server changed no value on its way in.
bool ImportInBulk(TkvImportFile& file, TKelvadoEvents& events) {
  const std::string& name = file.Importer().FileName();
  if (const std::string warning = BulkModeWarning(file); !warning.empty()) PrintError(name + ": " + warning);
  TBulkLoadHooks hooks;
  hooks.CancelRequested = [] { return StopSignal() != 0; };
  const TBulkLoadReport report = RunBulkLoad(file, hooks);
  // A record the server skipped fails by itself, as its row would row by row.
  if (report.RowWarnings)
    for (const TBulkRowWarning& row : *report.RowWarnings)
      if (row.Skipped) events.FailRow(RowWarningLine(row));
  events.FailedRows.Finish();
  PrintError(name + ": " + LoadCounts(report));
  for (const std::string& line : LoadWarningLines(report)) PrintError(name + ": " + line);
  return events.ErrorCount == 0 && !report.ValuesChanged();
}

// After the rollback of a failed or stopped file: what became of the rows it reported since its last
// commit, and what a bulk load cut short left in a table that cannot roll back.
void ReportRowsLeft(const TkvImportFile& file, const std::exception& error, const TKelvadoEvents& events) {
  const std::string& fileName = file.Importer().FileName();
  for (const std::string& note : {UncommittedRowsNote(events.ReportedCount() - events.CommittedCount, file.TableName, error),
                                  KeptRowsNote(error)})
    if (!note.empty()) PrintError(fileName + ": " + note);
}

// After the rollback: the reason, and what became of the rows the file reported.
void ReportFailedFile(const TkvImportFile& file, const std::exception& error, const TKelvadoEvents& events) {
  const std::string& fileName = file.Importer().FileName();
  PrintError(fileName + ": " + FailedFileReason(error));
  if (events.CommittedCount > 0)
    PrintError(Format("%s: %d rows were committed before the failure", fileName.c_str(), events.CommittedCount));
  ReportRowsLeft(file, error, events);
}

// A stop signal between two pieces of the run: what was done before stays.
TExitStatus StoppedBetweenFiles(int signal, int imported, int count) {
  PrintError(Format("stopped by %s with %d of %d files imported", StopSignalName(signal), imported, count));
  return StoppedStatus(signal);
}

// A stop signal during a file's import, after the rollback: what became of the file's rows.
TExitStatus ReportStoppedFile(const TkvImportFile& file, int signal, const std::exception& error,
                              const TKelvadoEvents& events) {
  const std::string& fileName = file.Importer().FileName();
  PrintError(Format("%s: stopped by %s; %d rows of the file were committed", fileName.c_str(), StopSignalName(signal),
                    events.CommittedCount));
  ReportRowsLeft(file, error, events);
  return StoppedStatus(signal);
}

TExitStatus DoImport(TJob& job) {
  bool clean = RunScripts(job, true);
  std::set<std::string> usedLogPaths;
  for (int i = 0; i < job.Files.Count(); ++i) {
    if (const int signal = StopSignal()) return StoppedBetweenFiles(signal, i, job.Files.Count());
    TkvImportFile& file = job.Files.GetItem(i);
    std::unique_ptr<TFileStream> sqlLog;
    if (file.EnableSQLLog) sqlLog = OpenFileSQLLog(file, usedLogPaths);
    if (i > 0) Print();
    TkvImportDatabase* database = file.GetDatabase();
    Print("Importing file " + file.Importer().FileName() + " to " +
          Format("%s.%s", database ? database->Name.c_str() : "", file.TableName.c_str()) + "...");
    job.Events.StartFile(file.Importer().FileName());
    try {
      if (file.ImportKind == ikUniversal) clean = ImportRowByRow(file, job.Events) && clean;
      else clean = ImportInBulk(file, job.Events) && clean;
    } catch (const std::exception& error) {
      job.Events.FailedRows.Finish();
      RollBackQuietly();  // a failed file leaves nothing of it uncommitted behind
      if (const int signal = StopSignal()) return ReportStoppedFile(file, signal, error, job.Events);
      Print("Import failed.");
      Print();
      ReportFailedFile(file, error, job.Events);
      return esImportFailed;
    }
  }
  clean = RunScripts(job, false) && clean;
  if (const int signal = StopSignal()) return StoppedBetweenFiles(signal, job.Files.Count(), job.Files.Count());
  return clean ? esSuccess : esFinishedWithErrors;
}

int RunConsole(int argc, char** argv) {
  Print();
  std::string argument = argc > 1 ? argv[1] : "";
  if (argc < 2 || IsUsageArgument(argument)) {
    Print("Use an *.itm template file as program execution parameter.");
    Print(std::string("To create a template file use ") + ProductName + " Wizard.");
    return esSuccess;
  }
  // Only a regular file is read, and without blocking: a FIFO or a device is a bad template name.
  TIniFile ini(TemplatePath(argument));
  if (!ini.Loaded()) {
    Print("Bad template filename");
    PrintError(ini.FileName() + ": " + ini.LoadError());
    return esBadTemplate;
  }
  CreateConnection();
  auto job = std::make_unique<TJob>();
  TConnectionSettings connection = LoadTemplate(ini, *job);
  if (const std::optional<TOutputClash> clash = FindOutputClash(job->Files, ini.FileName(), DataFilePath))
    throw Exception(TemplateClashMessage(*clash));
  // A bulk file that cannot be made fails its file before anything reaches the server.
  if (const std::optional<TBulkFileRefusal> refusal = FindBulkFileRefusal(job->Files)) {
    Print("Import failed.");
    Print();
    PrintError(job->Files.GetItem(refusal->FileIndex).Importer().FileName() + ": " + refusal->Message);
    return esImportFailed;
  }
  Print("Connecting to " + connection.Host + "...");
  try {
    ConnectToServer(connection.Host, connection.Port, connection.Login, connection.Password);
  } catch (const std::exception& error) {
    if (const int signal = StopSignal()) {
      PrintError(Format("stopped by %s while connecting to %s", StopSignalName(signal), connection.Host.c_str()));
      return StoppedStatus(signal);
    }
    Print("Connection failed.");
    PrintError(error.what());
    return esConnectionFailed;
  }
  Print("Connection successful.");
  Print();
  TExitStatus status = DoImport(*job);
  job.reset();
  FreeConnection();
  return status;
}

}  // namespace

int WriteBannerAndRun(int argc, char** argv) {
  Print(std::string(ProductName) + ", version " + ProductVersion);
  Print();
  return RunConsole(argc, argv);
}

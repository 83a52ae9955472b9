#include "import/jobs/bulk_load.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "import/jobs/bulk_file.h"
#include "import/jobs/bulk_file_stream.h"
#include "import/jobs/data_directory.h"
#include "import/jobs/destination_table.h"
#include "import/jobs/server_operations.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/sql/sql_literals.h"
#include "platform/errors.h"
#include "platform/finally.h"
#include "platform/number_text.h"
#include "platform/streams.h"
#include "platform/string_utils.h"

namespace {

// A character set name goes into the statement as a bare word: letters, digits and "_" only.
std::string CharsetWord(const std::string& charset) {
  for (char c : charset)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      throw Exception("Invalid character set name: " + charset);
  return charset;
}

// The rows of a table without transactions, which keeps what a load cut short has loaded; empty for
// a table with transactions, or when the server cannot say.
std::optional<int64_t> RowsOfTableWithoutTransactions(const std::string& table) {
  if (TableHasTransactions(table).value_or(true)) return std::nullopt;
  int64_t rows = 0;
  try {
    if (TryStrToInt64(ServerTransaction()->EvaluateExpression("COUNT(*) FROM " + QuoteName(table)), rows)) return rows;
  } catch (const EDatabaseError&) {
  }
  return std::nullopt;
}

// After a load cut short: takes back what the server loaded of the file (the shared transaction holds
// nothing else), and answers how many of those rows stay because the table cannot roll back: what
// the server counted, or (a load that failed counts none) what the table gained.
int64_t UndoPartialLoad(const std::string& table, const std::optional<int64_t>& rowsBefore) {
  TZTransact& transaction = *ServerTransaction();
  int64_t loaded = 0;
  std::optional<int64_t> rowsAfter;
  try {
    TryStrToInt64(transaction.EvaluateExpression("ROW_COUNT()"), loaded);
    // Counted inside the transaction that the rollback ends: a new one would hold the table's
    // metadata lock until the next commit.
    if (rowsBefore) rowsAfter = RowsOfTableWithoutTransactions(table);
    transaction.Rollback();
  } catch (const EDatabaseError&) {
    return 0;  // the connection is gone: nothing can be counted
  }
  if (!rowsBefore) return 0;
  return std::max<int64_t>({loaded, rowsAfter ? *rowsAfter - *rowsBefore : 0, 0});
}

}  // namespace

std::string LoadDataStatement(const std::string& path, unsigned char duplicateSolution, const std::string& table,
                              const std::vector<std::string>& columnNames, const std::string& charset,
                              const TDestinationColumns& columns) {
  std::string statement = "LOAD DATA LOCAL INFILE " + QuoteLiteral(path) + " " +
                          (duplicateSolution == dsReplace ? "REPLACE" : "IGNORE") + " INTO TABLE " +
                          QuoteName(table);
  if (!charset.empty()) statement += " CHARACTER SET " + CharsetWord(charset);
  // Every clause is written, each as the session reads literals: under NO_BACKSLASH_ESCAPES '\n' would
  // be two characters, and the defaults are not the engine's file format everywhere.
  statement += " FIELDS TERMINATED BY " + QuoteLiteral("|") + " OPTIONALLY ENCLOSED BY " + QuoteLiteral("\"") +
               " ESCAPED BY " + QuoteLiteral("\\") + " LINES TERMINATED BY " + QuoteLiteral("\n") + "\n (\n";
  std::string defaults;
  for (size_t i = 0; i < columnNames.size(); ++i) {
    if (i > 0) statement += ", \n";
    const std::string& name = columnNames[i];
    const TDestinationColumn* column = FindColumn(columns, name);
    const bool bits = column != nullptr && column->Kind == TColumnKind::Bit;
    const bool defaulted = column != nullptr && column->NotNull && column->ExpressionDefault;
    if (!bits && !defaulted) {
      statement += QuoteName(name) + "\n";
      continue;
    }
    const std::string variable = "@kv" + std::to_string(i + 1);
    statement += variable + "\n";
    // A BIT value is in the file as decimal digits, which the column would take as characters.
    const std::string value = bits ? "CAST(" + variable + " AS UNSIGNED)" : variable;
    defaults += (defaults.empty() ? " SET " : ", ") + QuoteName(name) + " = " +
                (defaulted ? "IFNULL(" + value + ", DEFAULT(" + QuoteName(name) + "))" : value);
  }
  return statement + ")" + defaults;
}

bool TBulkLoadReport::ValuesChanged() const {
  if (!RowWarnings) return Warnings > Skipped;
  return std::any_of(RowWarnings->begin(), RowWarnings->end(), [](const TBulkRowWarning& row) { return !row.Skipped; });
}

TBulkLoadReport ParseLoadInfo(const std::string& info) {
  TBulkLoadReport report;
  const std::pair<const char*, int64_t*> counts[] = {
      {"Records:", &report.Records}, {"Deleted:", &report.Deleted}, {"Skipped:", &report.Skipped},
      {"Warnings:", &report.Warnings}};
  for (const auto& [label, count] : counts) {
    const size_t at = info.find(label);
    if (at == std::string::npos) continue;
    std::string_view rest = std::string_view(info).substr(at + std::char_traits<char>::length(label));
    rest = TrimLeft(rest);
    TryStrToInt64(rest.substr(0, rest.find(' ')), *count);
  }
  return report;
}

TBulkLoadReport RunBulkLoad(TkvImportFile& file, const TBulkLoadHooks& hooks) {
  if (file.TempCSV.empty()) file.TempCSV = file.DefaultTempCSVName();
  const std::string path = DataFilePath(file.TempCSV);
  if (file.TempCSV.find('/') == std::string::npos) RequireDataDirectory();
  // The rows may be private: the file is made new for its owner alone, before the server is asked
  // anything, so that a name another run holds fails at once.
  TBulkFile disk(path);
  bool writingBegan = false;
  TFinally remover([&disk, &writingBegan, wanted = file.DeleteTempCSV] {
    if (wanted || !writingBegan) disk.Remove();  // an empty file is worth keeping to nobody
  });
  TkvImportDatabase* database = file.GetDatabase();
  const std::string databaseName = database ? database->Name : "";
  TQImport& importer = file.Importer();
  OpenDestination(file);  // the columns that the values are converted for
  // Connects to the database as well, whose connection the statement names the character set of.
  TStringList charsets;
  GetColumnCharsets(databaseName, file.TableName, charsets);
  importer.SetColumnCharsets(charsets);
  const std::string statement = LoadDataStatement(path, file.DuplicateSolution, file.TableName,
                                                  importer.StreamColumnNames(), ConnectionCharset(),
                                                  importer.DestinationColumns());
  // Each record's place in the source, for the records the server skips or changes.
  TBulkRecordPlaces places;
  TFinally restoreRecordEvent([&importer, counted = importer.OnImportRecord] { importer.OnImportRecord = counted; });
  importer.OnImportRecord = [&places, counted = importer.OnImportRecord](TQImport* sender) {
    places.Add(sender->ImportedCount(), sender->Row().Place);
    if (counted) counted(sender);
  };

  // The engine writes the file on this thread while the statement sends it.
  std::optional<std::string> writeFailure;  // why the writing stopped short
  bool stoppedByLoad = false;  // the load had ended before the writing failed
  bool canceled = false;
  auto writer = [&](TGrowingFile& growing) {
    writingBegan = true;
    TBulkFileStream stream(disk.Stream(), growing, !file.DeleteTempCSV, hooks.CancelRequested);
    try {
      importer.ExecuteToStream(&stream, '|', '"');
      if (importer.Canceled()) throw EAbort();
      growing.Finish(stream.Written());
      if (hooks.WritingDone) hooks.WritingDone();
    } catch (const std::exception& error) {
      writeFailure = error.what();
      stoppedByLoad = growing.SendingEnded();
      canceled = stream.Canceled() || importer.Canceled();
      growing.Fail(error.what());
    }
  };
  const std::shared_ptr<TGrowingFile> growing =
      TGrowingFile::Begin(path, disk.Stream().Handle(), writer, hooks.CancelRequested);
  // The load has the shared transaction to itself: one that is cut short is taken back alone, and the
  // work before it stays. (A savepoint would do as well, but it costs the server its fast way of
  // filling an empty table.)
  ServerTransaction()->Commit();
  // The server waits for the file's next lines no longer than its read timeout, but the writer may
  // rightly pause longer (a large source still opening, a cancel question left open): the load waits
  // as long as the writer lives, and the session's own timeout comes back after it.
  // Every warning is kept, so that each record the server skips is placed.
  ExecuteCommand(databaseName, "SET SESSION net_read_timeout = 31536000, max_error_count = 65535");
  TFinally restoreTimeout([&databaseName] {  // after the load's counts and warnings are read
    try {
      ExecuteCommand(databaseName, "SET SESSION net_read_timeout = DEFAULT, max_error_count = DEFAULT");
    } catch (const std::exception&) {
      // The load's own failure, already on its way, says more; a lost connection has no session.
    }
  });
  const std::optional<int64_t> rowsBefore = RowsOfTableWithoutTransactions(file.TableName);
  try {
    ExecuteCommand(databaseName, statement);
  } catch (const std::exception& error) {
    // The load's own failure is the one to report, unless it only echoes the writer's.
    if (!writeFailure || stoppedByLoad) {
      const int64_t kept = UndoPartialLoad(file.TableName, rowsBefore);
      // A load that the caller's stop ended was canceled, not failed.
      if (kept > 0) throw EBulkLoadAborted(error.what(), kept, hooks.CancelRequested && hooks.CancelRequested());
      throw;
    }
  }
  if (writeFailure) {
    const int64_t kept = UndoPartialLoad(file.TableName, rowsBefore);
    throw EBulkLoadAborted(canceled ? "The bulk load was canceled" : *writeFailure, kept, canceled);
  }
  TBulkLoadReport report = ParseLoadInfo(ServerTransaction()->LastInfo());
  report.FirstWarnings = ServerTransaction()->LastWarnings();
  if (report.Warnings > report.Skipped || report.Records != importer.ImportedCount())
    report.RowWarnings = PlaceLoadWarnings(*ServerTransaction(), places);
  // Every row written is one record of the file: the server must have counted them all, or skipped
  // them with a warning, and no other.
  const int64_t skipped = report.RowWarnings ? SkippedRecords(*report.RowWarnings) : 0;
  if (report.Records + skipped != importer.ImportedCount()) {
    const int64_t kept = UndoPartialLoad(file.TableName, rowsBefore);
    throw EBulkLoadAborted(Format("The server read %lld records of the bulk file %s, which holds %d rows",
                                  static_cast<long long>(report.Records + skipped), path.c_str(),
                                  importer.ImportedCount()),
                           kept, false);
  }
  // A load that succeeded is kept: a later switch of database would otherwise roll it back.
  try {
    ServerTransaction()->Commit();
  } catch (ECommitOutcomeUnknown& unknown) {
    unknown.Rows = report.Records - report.Skipped;  // what the load put into the table
    throw;
  }
  return report;
}

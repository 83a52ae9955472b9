/*
 * Helpers that both programs call around one file's run: opening its SQL log, stamping the log's
 * time, rolling back quietly after a failure, and turning a failure or a bulk load's result into a
 * line of text. The notes built from an exception look at its concrete type with dynamic_cast, so
 * a plain exception yields the generic wording.
 */
#include "import/jobs/run_pieces.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "import/jobs/server_operations.h"
#include "mysql/components/mysql_transact.h"
#include "platform/date_time.h"
#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

std::unique_ptr<TFileStream> OpenSQLLog(const std::string& path, std::set<std::string>& usedPaths) {
  // insert().second is true only the first time the path enters the run's set, so only that first
  // use deletes an earlier file. A failed unlink, for example when no file exists, is ignored.
  if (usedPaths.insert(path).second) ::unlink(path.c_str());
  struct stat info;
  // A file that exists and is no directory is opened read/write, so its contents stay; anything
  // else is created. The seek to the end then makes every write append.
  const bool exists = ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  auto stream = std::make_unique<TFileStream>(path, exists ? fmOpenReadWrite : fmCreate);
  stream->Seek(0, soEnd);
  return stream;
}

std::string SQLLogTime(const TkvImportFile& file) {
  const TQImportFormats& formats = file.Importer().Formats();
  // For example, the formats "dd/mm/yyyy" and "hh:nn" give one pattern, "dd/mm/yyyy hh:nn".
  return FormatDateTime(formats.ShortDateFormat + " " + formats.ShortTimeFormat, Now());
}

void RollBackQuietly() {
  try {
    // Any std::exception from the rollback is swallowed, so this can run after a failure without
    // hiding that failure.
    ServerTransaction()->Rollback();
  } catch (const std::exception&) {
  }
}

std::string FailedFileReason(const std::exception& error) {
  const auto* ended = dynamic_cast<const ETransactionEnded*>(&error);
  return ended ? ended->Consequence : error.what();
}

// ECommitOutcomeUnknown's own Rows wins when it is 0 or more; a negative count falls back to
// `rows` (Rows -1 with rows 3 gives "3 rows ..."). In every other case, zero rows give "", and a
// failed engine lookup (nullopt) gives the "unknown" wording.
std::string UncommittedRowsNote(int rows, const std::string& table, const std::exception& error) {
  if (const auto* unknown = dynamic_cast<const ECommitOutcomeUnknown*>(&error)) {
    const int64_t kept = unknown->Rows >= 0 ? unknown->Rows : rows;
    if (kept <= 0) return "";
    return Format("%lld rows since the last commit may or may not have been kept by the server: the connection was "
                  "lost while their COMMIT was on its way",
                  static_cast<long long>(kept));
  }
  if (rows <= 0) return "";
  const std::optional<bool> transactional = TableHasTransactions(table);
  if (!transactional)
    return Format("%d rows reported since the last commit were not committed; the connection is gone, and whether "
                  "the table kept them is unknown",
                  rows);
  return *transactional
             ? Format("%d rows reported since the last commit were rolled back", rows)
             : Format("%d rows reported since the last commit stay in the table, which cannot roll them back", rows);
}

std::string BulkModeWarning(const TkvImportFile& file) {
  // Indexed by the mode's value, and it covers the six modes 0-5 that the template reader accepts.
  // For example, mode 2 with dsReplace gives "ImportMode 2 (update) does not apply to a bulk load:
  // its rows are inserted with REPLACE".
  static const char* const modeNames[] = {"insert all", "insert new", "update", "update or insert", "delete",
                                          "delete or insert"};
  const TQImportMode mode = file.Importer().ImportMode;
  if (mode == qimInsertAll) return "";
  return Format("ImportMode %d (%s) does not apply to a bulk load: its rows are inserted with %s",
                static_cast<int>(mode), modeNames[mode], file.DuplicateSolution == dsReplace ? "REPLACE" : "IGNORE");
}

std::string KeptRowsNote(const std::exception& error) {
  const auto* aborted = dynamic_cast<const EBulkLoadAborted*>(&error);
  // Gives "" both for an exception that is no EBulkLoadAborted and for a load that kept no rows.
  if (aborted == nullptr || aborted->RowsKept == 0) return "";
  return Format("%lld rows loaded before the %s stay in the table, which cannot roll them back",
                static_cast<long long>(aborted->RowsKept), aborted->Canceled ? "abort" : "failure");
}

std::string LoadCounts(const TBulkLoadReport& report) {
  return Format("records %lld, deleted %lld, skipped %lld, warnings %lld", static_cast<long long>(report.Records),
                static_cast<long long>(report.Deleted), static_cast<long long>(report.Skipped),
                static_cast<long long>(report.Warnings));
}

std::string LoadWarning(const TServerWarning& warning) {
  return Format("%s %d: %s", warning.Level.c_str(), warning.Code, warning.Message.c_str());
}

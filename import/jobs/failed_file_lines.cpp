/*
 * Rolls back after a failed file and builds the lines that explain it, choosing the text by the
 * exception's dynamic type. ETransactionEnded, ECommitOutcomeUnknown and EBulkLoadAborted each
 * carry their own detail; any other error gives its what(). UncommittedRowsNote reads
 * TableRollsBack from the shared table query, so it speaks of the destination opened last.
 */
#include "import/jobs/failed_file_lines.h"

#include <optional>

#include "import/jobs/bulk_load.h"
#include "import/jobs/server_operations.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

void RollBackQuietly() {
  // Any exception from Rollback is swallowed, so the caller can go on to write its notes.
  try {
    ServerTransaction()->Rollback();
  } catch (const std::exception&) {
  }
}

std::string FailedFileReason(const std::exception& error) {
  const auto* ended = dynamic_cast<const ETransactionEnded*>(&error);
  return ended ? ended->Consequence : error.what();
}

std::string UncommittedRowsNote(int rows, const std::exception& error) {
  if (const auto* unknown = dynamic_cast<const ECommitOutcomeUnknown*>(&error)) {
    // A negative Rows means the error carries no count, and the caller's `rows` is used instead;
    // zero or less gives no note.
    const int64_t kept = unknown->Rows >= 0 ? unknown->Rows : rows;
    if (kept <= 0) return "";
    return Format("%lld rows since the last commit may or may not have been kept by the server: %s while their "
                  "COMMIT was on its way",
                  static_cast<long long>(kept), unknown->Cause.c_str());
  }
  if (rows <= 0) return "";
  // An empty optional means it was never learned whether the table rolls back, which gets its own
  // wording.
  const std::optional<bool> transactional = TableQuery()->TableRollsBack;
  if (!transactional)
    return Format("%d rows reported since the last commit were not committed; whether the table kept them is unknown",
                  rows);
  return *transactional
             ? Format("%d rows reported since the last commit were rolled back", rows)
             : Format("%d rows reported since the last commit stay in the table, which cannot roll them back", rows);
}

std::string KeptRowsNote(const std::exception& error) {
  const auto* aborted = dynamic_cast<const EBulkLoadAborted*>(&error);
  // No kept rows, or an error that is no aborted bulk load, gives an empty line.
  if (aborted == nullptr || aborted->RowsKept == 0) return "";
  return Format("%lld rows loaded before the %s stay in the table, which cannot roll them back",
                static_cast<long long>(aborted->RowsKept), aborted->Canceled ? "abort" : "failure");
}

std::string StoredWithWarningLine(const std::string& place, const std::string& warning) {
  return (place.empty() ? "" : place + ": ") + "stored with the server's warning: " + warning;
}

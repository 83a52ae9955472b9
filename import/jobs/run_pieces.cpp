#include "import/jobs/run_pieces.h"

#include <sys/stat.h>
#include <unistd.h>

#include "import/jobs/server_operations.h"
#include "mysql/components/mysql_transact.h"
#include "platform/date_time.h"
#include "platform/date_time_text.h"
#include "platform/string_utils.h"

std::unique_ptr<TFileStream> OpenSQLLog(const std::string& path, std::set<std::string>& usedPaths) {
  if (usedPaths.insert(path).second) ::unlink(path.c_str());
  struct stat info;
  const bool exists = ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  auto stream = std::make_unique<TFileStream>(path, exists ? fmOpenReadWrite : fmCreate);
  stream->Seek(0, soEnd);
  return stream;
}

std::string SQLLogTime(const TkvImportFile& file) {
  const TQImportFormats& formats = file.Importer().Formats();
  return FormatDateTime(formats.ShortDateFormat + " " + formats.ShortTimeFormat, Now());
}

void RollBackQuietly() {
  try {
    ServerTransaction()->Rollback();
  } catch (const std::exception&) {
  }
}

std::string KeptRowsNote(const std::exception& error) {
  const auto* aborted = dynamic_cast<const EBulkLoadAborted*>(&error);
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

/*
 * Opens a file's SQL log for appending and builds the header text stamped into it. OpenSQLLog
 * shares one usedPaths set across a run's files, so only the first file that names a path empties
 * it.
 */
#include "import/jobs/sql_log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/date_time.h"
#include "platform/date_time_text.h"

std::unique_ptr<TFileStream> OpenSQLLog(const std::string& path, std::set<std::string>& usedPaths) {
  if (usedPaths.insert(path).second) ::unlink(path.c_str());
  struct stat info;
  // A directory at the path counts as absent, so the stream is opened with fmCreate rather than
  // fmOpenReadWrite.
  const bool exists = ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  auto stream = std::make_unique<TFileStream>(path, exists ? fmOpenReadWrite : fmCreate);
  stream->Seek(0, soEnd);
  return stream;
}

std::string SQLLogHeader(const TkvImportFile& file, std::optional<std::string_view> host) {
  const TQImportFormats& formats = file.Importer().Formats();
  std::string header = "-- " + FormatDateTime(formats.ShortDateFormat + " " + formats.ShortTimeFormat, Now()) + "\n";
  const TkvImportDatabase* database = file.GetDatabase();
  // A file with no database still gets a destination, with an empty name before the slash.
  const std::string destination = (database ? database->Name : "") + "/" + file.TableName;
  const std::string& source = file.Importer().FileName();
  if (!host) return header + "-- Import data from " + source + " to " + destination + "\n\n";
  return header + "-- From " + source + "\n-- To   /" + std::string(*host) + "/" + destination + "\n\n";
}

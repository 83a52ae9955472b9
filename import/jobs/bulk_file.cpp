#include "import/jobs/bulk_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_holder.h"

namespace {

// Why the name is taken; empty when nothing is there (the creation failed for another reason).
std::string TakenBecause(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return "";
  if (S_ISLNK(info.st_mode)) return "a symbolic link of that name exists, and a bulk file is never written through one";
  if (const pid_t holder = FileHolder(path); holder > 0)
    return "another run is loading a file of that name: " + ProcessDescription(holder);
  return "a file of that name exists (one that an earlier run kept, or another's); remove it or name another bulk "
         "file";
}

}  // namespace

TBulkFile::TBulkFile(const std::string& path) {
  try {
    stream_ = std::make_unique<TFileStream>(path, fmCreateNew, 0600);
  } catch (const EFCreateError&) {
    const std::string reason = TakenBecause(path);
    if (reason.empty()) throw;
    throw EFCreateError("Cannot create the bulk file " + path + ": " + reason);
  }
  HoldFile(stream_->Handle());
}

void TBulkFile::Remove() {
  struct stat named, open;
  if (::lstat(Path().c_str(), &named) != 0 || ::fstat(stream_->Handle(), &open) != 0) return;
  if (named.st_dev == open.st_dev && named.st_ino == open.st_ino) ::unlink(Path().c_str());
}

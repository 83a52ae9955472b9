#include "import/jobs/bulk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_holder.h"
#include "platform/string_utils.h"

namespace {

// Why the file described by `info` is no leftover to replace; empty when it is one, as far as its
// description tells (a live run's hold is asked apart).
std::string NotALeftover(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return "a symbolic link of that name exists, and a bulk file is never written through one";
  if (!S_ISREG(info.st_mode)) return "something other than a regular file has that name";
  if (info.st_uid != ::geteuid())
    return "a file of that name belongs to another user, and a bulk file never replaces one";
  if (info.st_nlink != 1) return "a file of that name has other names (hard links), and a bulk file never replaces one";
  return "";
}

std::string HeldReason(pid_t holder) {
  return "another run is loading a file of that name: " + ProcessDescription(holder);
}

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  throw EFCreateError("Cannot create the bulk file " + path + ": " + reason);
}

// Opens the leftover at `path` and takes it over: held by this run, emptied and owner-only. Answers -1
// when nothing is there any more.
int TakeOverLeftover(const std::string& path) {
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0) return -1;
  if (const std::string reason = NotALeftover(named); !reason.empty()) Refuse(path, reason);
  // Never through a link, never blocking on a FIFO that took the file's place meanwhile.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    Refuse(path, std::strerror(errno));
  }
  struct stat opened;
  std::string reason;
  if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
    reason = "the file changed while it was looked at";
  else
    reason = NotALeftover(opened);
  if (reason.empty() && !HoldFile(fd)) {
    const pid_t holder = FileHolder(path);
    reason = holder > 0 ? HeldReason(holder) : "another run holds a file of that name";
  }
  // Emptied only once held: a run that starts meanwhile finds it held.
  if (reason.empty() && (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0)) reason = std::strerror(errno);
  if (!reason.empty()) {
    ::close(fd);
    Refuse(path, reason);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string BulkFileRefusal(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return "";
  if (std::string reason = NotALeftover(info); !reason.empty()) return reason;
  if (const pid_t holder = FileHolder(path); holder > 0) return HeldReason(holder);
  return "";
}

TBulkFile::TBulkFile(const std::string& path) {
  // A leftover that goes while it is taken over leaves the name free for a new file once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Another run may have taken the new file over as a leftover before it was held: it is that run's.
      if (!HoldFile(fd)) {
        ::close(fd);
        Refuse(path, "another run took over a file of that name as it was made");
      }
    } else if (errno == EEXIST) {
      fd = TakeOverLeftover(path);
      if (fd < 0) continue;
    } else {
      throw EFCreateError(Format("Cannot create file %s: %s", path.c_str(), std::strerror(errno)));
    }
    stream_ = std::make_unique<TFileStream>(path, fd);
    return;
  }
  Refuse(path, "other runs make and remove files of that name meanwhile");
}

void TBulkFile::Remove() {
  struct stat named, open;
  if (::lstat(Path().c_str(), &named) != 0 || ::fstat(stream_->Handle(), &open) != 0) return;
  if (named.st_dev == open.st_dev && named.st_ino == open.st_ino) ::unlink(Path().c_str());
}

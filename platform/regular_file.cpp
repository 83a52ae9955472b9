#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/finally.h"
#include "platform/streams.h"
#include "platform/string_utils.h"

namespace {

constexpr char NotRegular[] = "not a regular file";

// Why a file of this kind is not read or replaced.
std::string NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return NotRegular;
}

TFileReadResult Failed(int error, std::string& reason) {
  reason = std::strerror(error);
  return error == ENOENT || error == ENOTDIR ? frrMissing : frrUnreadable;
}

// The file a path names, through any links; the path itself when there is no file yet.
std::string ResolvedPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result(real);
  std::free(real);
  return result;
}

mode_t DefaultFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// While a file is replaced, the signals that end a program wait, and a file-size limit makes the write
// fail instead of ending the program: either way the new file would stay behind. The answer puts both
// back when it goes.
auto HoldReplacementSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  sigset_t mask;
  ::sigprocmask(SIG_BLOCK, &held, &mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction fileSize;
  ::sigaction(SIGXFSZ, &ignore, &fileSize);
  return TFinally([mask, fileSize] {
    ::sigaction(SIGXFSZ, &fileSize, nullptr);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  });
}

void WriteAll(int fd, std::string_view text, const std::string& fileName) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      throw EWriteError(Format("Cannot write file %s: %s", fileName.c_str(), std::strerror(errno)));
    }
    written += static_cast<size_t>(n);
  }
}

// The user may replace a regular file that they may write and that has a write permission bit: a file
// without any is read-only on purpose, also for a user whose privileges would allow the write.
void CheckReplaceable(const std::string& path, const std::string& target, const struct stat& old) {
  if (!S_ISREG(old.st_mode)) throw EFCreateError(Format("Cannot replace %s: %s", path.c_str(), NotRegular));
  if ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    throw EFCreateError(Format("Cannot replace %s: the file is read-only for this user", path.c_str()));
}

}  // namespace

int OpenRegularFileForReading(const std::string& path, std::string& reason) {
  reason.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0)
    reason = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    reason = NotRegularReason(info.st_mode);
  if (!reason.empty()) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

TFileStamp StampOf(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return {};
  return {static_cast<int64_t>(info.st_size), int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

TFileReadResult ReadRegularFile(const std::string& path, std::string& text, std::string& reason) {
  text.clear();
  reason.clear();
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return Failed(errno, reason);
  if (!S_ISREG(info.st_mode)) {
    reason = NotRegular;
    return frrUnreadable;
  }
  // Non-blocking, in case a FIFO took the file's place since the look above.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(errno, reason);
  TFileReadResult result = frrRead;
  if (::fstat(fd, &info) != 0) {
    result = Failed(errno, reason);
  } else if (!S_ISREG(info.st_mode)) {
    reason = NotRegular;
    result = frrUnreadable;
  } else {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = Failed(errno, reason);
        text.clear();
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return result;
}

void ReplaceRegularFile(const std::string& path, std::string_view text, bool ownerOnly) {
  const std::string target = ResolvedPath(path);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) CheckReplaceable(path, target, old);

  const auto held = HoldReplacementSignals();
  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    throw EFCreateError(Format("Cannot create a new file beside %s: %s", path.c_str(), std::strerror(errno)));
  try {
    mode_t mode = ownerOnly ? 0600 : exists ? (old.st_mode & 07777) : DefaultFileMode();
    // Keeping the owner takes privileges; without them the new file is the writer's.
    if (exists) {
      [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, mode) != 0)
      throw EFCreateError(Format("Cannot create file %s: %s", path.c_str(), std::strerror(errno)));
    WriteAll(fd, text, path);
    if (::fsync(fd) != 0)
      throw EWriteError(Format("Cannot write file %s: %s", path.c_str(), std::strerror(errno)));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) throw EWriteError(Format("Cannot write file %s: %s", path.c_str(), std::strerror(errno)));
    if (::rename(temp.c_str(), target.c_str()) != 0)
      throw EFCreateError(Format("Cannot replace %s: %s", path.c_str(), std::strerror(errno)));
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
}

/*
 * Implements the abstract stream's Size, a stream over a POSIX file descriptor and a stream over
 * an in-memory string. Size needs nothing but Seek, so any stream gets it for free. A read-only
 * file is opened through OpenRegularFileForReading, which refuses directories, FIFOs and devices;
 * the other modes pick their open flags from a table. Read and Write repeat a system call that a
 * signal interrupted, and Write keeps going until every byte has been written or it raises.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/regular_file.h"
#include "platform/string_utils.h"

namespace {

std::string SystemError() { return std::strerror(errno); }

}  // namespace

// Seeks to the end and then back again, so the position is unchanged afterwards: from position 5
// in a 20-byte file, Seek(0, soEnd) answers 20, and the stream returns to 5.
int64_t TStream::Size() {
  int64_t position = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode, unsigned permissions) : fileName_(fileName) {
  if (mode == fmOpenRead) {
    std::string reason;
    fd_ = OpenRegularFileForReading(fileName, reason);
    if (fd_ < 0) throw EFOpenError(Format("Cannot open file %s: %s", fileName.c_str(), reason.c_str()));
    return;
  }
  // Indexed by TFileMode, so this table must follow the enum's order; the fmOpenRead entry is
  // never used, because that mode returned above.
  static const int flags[] = {O_RDWR | O_CREAT | O_TRUNC, O_RDONLY, O_WRONLY, O_RDWR,
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW};
  fd_ = ::open(fileName.c_str(), flags[mode] | O_CLOEXEC, static_cast<mode_t>(permissions));
  if (fd_ < 0) {
    const bool creating = mode == fmCreate || mode == fmCreateNew;
    std::string message =
        Format("Cannot %s file %s: %s", creating ? "create" : "open", fileName.c_str(), SystemError().c_str());
    if (creating) throw EFCreateError(message);
    throw EFOpenError(message);
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

size_t TFileStream::Read(void* buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, count);
    // A short count is returned as it is, not read again; 0 means the end of the file.
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR)
      throw EReadError(Format("Cannot read file %s: %s", fileName_.c_str(), SystemError().c_str()));
  }
}

void TFileStream::Write(const void* buffer, size_t count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = ::write(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, since retrying it could loop forever.
    if (n <= 0)
      throw EWriteError(Format("Cannot write file %s: %s", fileName_.c_str(),
                               n < 0 ? SystemError().c_str() : "nothing written"));
    p += n;
    count -= static_cast<size_t>(n);
  }
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t position = ::lseek(fd_, offset, whence[origin]);
  if (position < 0)
    throw EStreamError(Format("Cannot seek in file %s: %s", fileName_.c_str(), SystemError().c_str()));
  return position;
}

size_t TStringStream::Read(void* buffer, size_t count) {
  // A position past the end, which Seek allows, reads 0 bytes, and the memcpy copies nothing.
  size_t n = position_ < data_.size() ? std::min(count, data_.size() - position_) : 0;
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

void TStringStream::Write(const void* buffer, size_t count) {
  // A write past the end first fills the gap with zero bytes: at position 10 in 4 bytes of data,
  // bytes 4 to 9 become '\0'.
  if (position_ > data_.size()) data_.resize(position_);
  // Overwrites at most count bytes and appends the rest: writing "xyz" at position 4 of "abcdef"
  // gives "abcdxyz".
  data_.replace(position_, std::min(count, data_.size() - position_), static_cast<const char*>(buffer), count);
  position_ += count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? static_cast<int64_t>(position_)
                                                                   : static_cast<int64_t>(data_.size());
  // Only a target before the start fails; a target beyond the end is kept, and the next Write
  // fills the gap.
  if (base + offset < 0) throw EStreamError("Seek before the start of a stream");
  position_ = static_cast<size_t>(base + offset);
  return base + offset;
}

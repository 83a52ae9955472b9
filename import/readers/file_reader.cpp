/*
 * Reads a file at any offset through a window of up to 256 KiB that is refilled with pread, so
 * nearby reads are served from memory. Open records the size and stamp; ReadAt copies from the
 * window and calls Fill whenever the offset lies outside it. Peek only looks into what Fill last
 * loaded.
 */
#include "import/readers/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kWindowSize = 256 * 1024;
}

TFileReader::~TFileReader() { Close(); }

bool TFileReader::Open(const std::string& fileName) {
  // Closing first lets a reopen release the previous descriptor and window.
  Close();
  fd_ = OpenRegularFileForReading(fileName, openError_);
  if (fd_ < 0) return false;
  stamp_ = StampOf(fd_);
  size_ = stamp_.Size;
  windowStart_ = 0;
  windowLength_ = 0;
  return true;
}

void TFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  windowLength_ = 0;
  window_.clear();
  window_.shrink_to_fit();
}

bool TFileReader::Fill(int64_t offset) {
  // The window is sized once per open, to the smaller of 256 KiB and the file size: a 100-byte
  // file gets 100 bytes.
  if (window_.empty()) window_.resize(static_cast<size_t>(std::min<int64_t>(kWindowSize, size_)));
  windowStart_ = offset;
  windowLength_ = 0;
  // ReadAt calls Fill only below size_, so want is positive; near the end it is just the remaining
  // bytes.
  size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(window_.size()), size_ - offset));
  while (windowLength_ < want) {
    ssize_t got = ::pread(fd_, window_.data() + windowLength_, want - windowLength_,
                          offset + static_cast<int64_t>(windowLength_));
    if (got < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      windowLength_ = 0;
      return false;
    }
    if (got == 0) break;  // the file shrank since it was opened
    windowLength_ += static_cast<size_t>(got);
  }
  return true;
}

int64_t TFileReader::ReadAt(int64_t offset, void* dest, size_t count) {
  if (fd_ < 0) return -1;
  if (offset < 0) return -1;
  char* out = static_cast<char*>(dest);
  size_t done = 0;
  while (done < count && offset < size_) {
    int64_t inWindow = offset - windowStart_;
    if (inWindow < 0 || inWindow >= static_cast<int64_t>(windowLength_)) {
      if (!Fill(offset)) return -1;
      // The file shrank since it was opened: the read stops short and returns fewer bytes.
      if (windowLength_ == 0) break;
      inWindow = 0;
    }
    size_t take = std::min(count - done, windowLength_ - static_cast<size_t>(inWindow));
    std::memcpy(out + done, window_.data() + inWindow, take);
    done += take;
    offset += static_cast<int64_t>(take);
  }
  return static_cast<int64_t>(done);
}

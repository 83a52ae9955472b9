#pragma once
// A read-only file read at any offset through a read-ahead window, so that sequential and
// nearly sequential reads (records, sector chains) cost few system calls. Every read says how many
// bytes it got: callers check lengths instead of trusting the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/regular_file.h"

class TFileReader {
 public:
  TFileReader() = default;
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // False when the file cannot be opened for reading (absent, no permission, not a regular file:
  // a FIFO or a device is refused without waiting on it); OpenError says why.
  bool Open(const std::string& fileName);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& OpenError() const { return openError_; }
  // Whether the file's size or modification time differs from when it was opened.
  bool Changed() const { return fd_ >= 0 && StampOf(fd_) != stamp_; }
  // The size when opened; reads never go past it.
  int64_t Size() const { return size_; }

  // Copies up to count bytes from offset into dest: the number copied, fewer only at the end of the
  // file; -1 on a read error of the system.
  int64_t ReadAt(int64_t offset, void* dest, size_t count);
  // The count bytes at offset when the read-ahead window holds all of them, else nullptr: the quick
  // way for the many small reads of records.
  const char* Peek(int64_t offset, size_t count) const {
    int64_t inWindow = offset - windowStart_;
    if (inWindow < 0 || count > windowLength_ || static_cast<size_t>(inWindow) > windowLength_ - count) return nullptr;
    return window_.data() + inWindow;
  }

 private:
  bool Fill(int64_t offset);

  int fd_ = -1;
  int64_t size_ = 0;
  TFileStamp stamp_;
  std::string openError_;
  std::vector<char> window_;
  int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
};

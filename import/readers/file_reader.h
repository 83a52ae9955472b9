#pragma once
// A read-only file read at any offset through a read-ahead window, so that sequential and
// nearly sequential reads (records, sector chains) cost few system calls. Every read says how many
// bytes it got: callers check lengths instead of trusting the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TFileReader {
 public:
  TFileReader() = default;
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // False when the file cannot be opened for reading (absent, a directory, no permission).
  bool Open(const std::string& fileName);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The size when opened; reads never go past it.
  int64_t Size() const { return size_; }

  // Copies up to count bytes from offset into dest: the number copied, fewer only at the end of the
  // file; -1 on a read error of the system.
  int64_t ReadAt(int64_t offset, void* dest, size_t count);

 private:
  bool Fill(int64_t offset);

  int fd_ = -1;
  int64_t size_ = 0;
  std::vector<char> window_;
  int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
};

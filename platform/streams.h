#pragma once
// Byte streams: the abstract stream, a file stream and a stream over a text in memory.
// Every failure raises an exception from EStreamError; a write either writes every byte or raises.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes; answers how many were read (0 at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual void Write(const void* buffer, size_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;  // answers the new position

  void Write(std::string_view text) { Write(text.data(), text.size()); }
  int64_t Position() { return Seek(0, soCurrent); }
  int64_t Size();
};

enum TFileMode {
  fmCreate,         // create or empty, then read and write
  fmOpenRead,       // existing regular file, read only (a directory, FIFO or device is refused)
  fmOpenWrite,      // existing file, write only
  fmOpenReadWrite,  // existing file, read and write
  fmCreateNew,      // a new file, read and write: never an existing file, never through a symbolic link
};

class TFileStream : public TStream {
 public:
  // A file that fmCreate makes gets `permissions` (less the process umask); one that exists keeps its own.
  TFileStream(const std::string& fileName, TFileMode mode, unsigned permissions = 0666);
  // Takes over `fd`, a descriptor open on `fileName`, and closes it with itself.
  TFileStream(const std::string& fileName, int fd) : fileName_(fileName), fd_(fd) {}
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using TStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  const std::string& FileName() const { return fileName_; }
  int Handle() const { return fd_; }

 private:
  std::string fileName_;
  int fd_ = -1;
};

class TStringStream : public TStream {
 public:
  explicit TStringStream(std::string data = {}) : data_(std::move(data)) {}

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using TStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  const std::string& DataString() const { return data_; }

 private:
  std::string data_;
  size_t position_ = 0;
};

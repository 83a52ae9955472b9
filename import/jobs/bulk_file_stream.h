#pragma once
// The bulk file as the engine writes it while the server loads it: every block goes to disk, then the
// whole lines written so far are offered to the load. Before each block the writing stops when the
// user cancels, or when the load has already ended and the file is not kept (a kept file is written
// whole, whatever became of its load).
#include <cstdint>
#include <functional>

#include "mysql/driver/growing_file.h"
#include "platform/streams.h"

class TBulkFileStream : public TStream {
 public:
  TBulkFileStream(TFileStream& file, TGrowingFile& growing, bool kept, std::function<bool()> cancelRequested)
      : file_(file), growing_(growing), kept_(kept), cancelRequested_(std::move(cancelRequested)) {}

  void Write(const void* buffer, size_t count) override;
  using TStream::Write;
  size_t Read(void*, size_t) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  uint64_t Written() const { return written_; }
  bool Canceled() const { return canceled_; }

 private:
  TFileStream& file_;
  TGrowingFile& growing_;
  bool kept_;
  std::function<bool()> cancelRequested_;
  uint64_t written_ = 0;
  bool canceled_ = false;
};

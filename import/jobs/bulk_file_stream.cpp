/*
 * Writes each block of the bulk file to disk, then offers the load the file's length up to its
 * last newline; before each block it checks for a cancel and for a load that ended early. Reading
 * fails, and seeking only answers the current length.
 */
#include "import/jobs/bulk_file_stream.h"

#include <cstring>

void TBulkFileStream::Write(const void* buffer, size_t count) {
  if (!kept_ && growing_.SendingEnded())
    throw EWriteError("The load ended before its file was written");
  if (cancelRequested_ && cancelRequested_()) {
    canceled_ = true;
    throw EAbort();
  }
  file_.Write(buffer, count);
  // Only whole lines are offered: a load that is cut short must not end with half a row.
  const auto* bytes = static_cast<const char*>(buffer);
  const void* lastLineEnd = count > 0 ? ::memrchr(bytes, '\n', count) : nullptr;
  // Counted from before this block: with 100 bytes written and the block's last newline at index
  // 6, the load may read up to byte 107.
  const uint64_t lineEnd = lastLineEnd ? written_ + (static_cast<const char*>(lastLineEnd) - bytes) + 1 : 0;
  written_ += count;
  if (lastLineEnd) growing_.Grow(lineEnd);
}

size_t TBulkFileStream::Read(void*, size_t) { throw EReadError("The bulk file is written, not read"); }

int64_t TBulkFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  // A zero move from the current position or the end answers the bytes written so far; any other
  // seek throws.
  if (offset == 0 && origin != soBeginning) return static_cast<int64_t>(written_);
  throw EStreamError("The bulk file is written from its start to its end");
}

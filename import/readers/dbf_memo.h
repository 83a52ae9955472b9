#pragma once
// The memo file of a DBF table: ".dbt" (512-byte blocks, text ended by 0x1A) or ".fpt" (blocks of
// the size in its header, each with a type and a length).
#include <cstdint>
#include <string>

#include "import/readers/file_reader.h"

enum class TMemoKind { mkNone, mkDbt, mkFpt };

class TDBFMemo {
 public:
  // A file that does not exist leaves the memo closed (Kind mkNone): every memo then reads as an
  // empty text.
  void Open(const std::string& fileName, TMemoKind kind);
  TMemoKind Kind() const { return kind_; }
  // Why an existing memo file could not be opened; empty when it was, or when there is none.
  const std::string& OpenError() const { return openError_; }

  // The memo text that starts at the block into `text`; a block number of 0 or less gives the empty
  // text. A memo that cannot be read answers false with why in `text` ("the memo in block 9 lies
  // beyond the end of the memo file"). A picture memo reads as "(Picture)", and the soft line breaks
  // of a ".dbt" memo as CRs, unless `asStored`: then the bytes come as the file stores them.
  bool Read(int64_t block, std::string& text, bool asStored = false);

 private:
  bool ReadDbt(int64_t block, std::string& text, bool asStored);
  bool ReadFpt(int64_t block, std::string& text, bool asStored);

  TFileReader file_;
  TMemoKind kind_ = TMemoKind::mkNone;
  uint32_t blockSize_ = 0;
  std::string openError_;
};

#pragma once
// The memo file of a DBF table: ".dbt" (512-byte blocks, text ended by 0x1A) or ".fpt" (blocks of
// the size in its header, each with a type and a length).
#include <cstdint>
#include <string>

#include "import/readers/file_reader.h"

enum class TMemoKind { mkNone, mkDbt, mkFpt };

class TDBFMemo {
 public:
  // A file that does not exist leaves the memo closed: every memo then reads as an empty text.
  void Open(const std::string& fileName, TMemoKind kind);
  TMemoKind Kind() const { return kind_; }

  // The memo text that starts at the block; a block number of 0 or less gives the empty text.
  // Failures give the texts the import shows in place of the memo.
  std::string Read(int64_t block);

 private:
  std::string ReadDbt(int64_t block);
  std::string ReadFpt(int64_t block);

  TFileReader file_;
  TMemoKind kind_ = TMemoKind::mkNone;
  uint32_t blockSize_ = 0;
};

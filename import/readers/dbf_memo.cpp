#include "import/readers/dbf_memo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr int64_t kDbtBlockSize = 512;
constexpr char kDbtEnd = 0x1A;
const char* const kDbtFailure = "ERROR!!!";
const char* const kFptFailure = "Error!!!";

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

void TDBFMemo::Open(const std::string& fileName, TMemoKind kind) {
  file_.Close();
  kind_ = TMemoKind::mkNone;
  blockSize_ = 0;
  if (kind == TMemoKind::mkNone || !file_.Open(fileName)) return;
  kind_ = kind;
  if (kind == TMemoKind::mkFpt) {
    unsigned char header[8];
    if (file_.ReadAt(0, header, sizeof header) == sizeof header)
      blockSize_ = (uint32_t{header[6]} << 8) | header[7];
  }
}

std::string TDBFMemo::Read(int64_t block) {
  if (block <= 0) return {};
  switch (kind_) {
    case TMemoKind::mkDbt: return ReadDbt(block);
    case TMemoKind::mkFpt: return ReadFpt(block);
    case TMemoKind::mkNone: break;
  }
  return {};
}

// The text runs from its block up to its first 0x1A (dBase writes two) or the end of the file. It is
// not cut at block boundaries: a terminator that straddles two blocks still ends it, so one memo never
// runs on into the next.
std::string TDBFMemo::ReadDbt(int64_t block) {
  if (block > file_.Size() / kDbtBlockSize) return {};
  std::string text;
  char chunk[kDbtBlockSize];
  for (int64_t offset = block * kDbtBlockSize;; offset += kDbtBlockSize) {
    int64_t got = file_.ReadAt(offset, chunk, sizeof chunk);
    if (got < 0) return kDbtFailure;
    const char* end = static_cast<const char*>(std::memchr(chunk, kDbtEnd, static_cast<size_t>(got)));
    text.append(chunk, end ? end - chunk : got);
    if (end || got < kDbtBlockSize) break;
  }
  std::replace(text.begin(), text.end(), static_cast<char>(0x8D), '\r');  // soft line breaks
  return text;
}

std::string TDBFMemo::ReadFpt(int64_t block) {
  if (blockSize_ == 0 || block > file_.Size() / blockSize_) return kFptFailure;
  int64_t offset = block * blockSize_;
  unsigned char header[8];
  if (file_.ReadAt(offset, header, sizeof header) != sizeof header) return kFptFailure;
  if (BigEndian32(header) == 0) return "(Picture)";
  // Only the bytes the file really holds: a damaged length cannot make a huge allocation.
  int64_t length = std::min<int64_t>(BigEndian32(header + 4), file_.Size() - offset - 8);
  std::string text(static_cast<size_t>(std::max<int64_t>(length, 0)), '\0');
  int64_t got = file_.ReadAt(offset + 8, text.data(), text.size());
  if (got < 0) return kFptFailure;
  text.resize(static_cast<size_t>(got));
  return text;
}

#include "import/readers/dbf_memo.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {
constexpr int64_t kDbtBlockSize = 512;
constexpr char kDbtEnd = 0x1A;

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool Damaged(std::string& text, int64_t block, const char* why) {
  text = "the memo in block " + std::to_string(block) + " " + why;
  return false;
}
}  // namespace

void TDBFMemo::Open(const std::string& fileName, TMemoKind kind) {
  file_.Close();
  kind_ = TMemoKind::mkNone;
  blockSize_ = 0;
  openError_.clear();
  if (kind == TMemoKind::mkNone) return;
  if (!file_.Open(fileName)) {
    std::error_code error;
    if (std::filesystem::exists(fileName, error)) openError_ = file_.OpenError();
    return;
  }
  kind_ = kind;
  if (kind == TMemoKind::mkFpt) {
    unsigned char header[8];
    if (file_.ReadAt(0, header, sizeof header) == sizeof header)
      blockSize_ = (uint32_t{header[6]} << 8) | header[7];
  }
}

bool TDBFMemo::Read(int64_t block, std::string& text, bool asStored) {
  text.clear();
  if (block <= 0) return true;
  switch (kind_) {
    case TMemoKind::mkDbt: return ReadDbt(block, text, asStored);
    case TMemoKind::mkFpt: return ReadFpt(block, text, asStored);
    case TMemoKind::mkNone: break;
  }
  return true;
}

// The text runs from its block up to its first 0x1A (dBase writes two) or the end of the file. It is
// not cut at block boundaries: a terminator that straddles two blocks still ends it, so one memo never
// runs on into the next.
bool TDBFMemo::ReadDbt(int64_t block, std::string& text, bool asStored) {
  if (block >= (file_.Size() + kDbtBlockSize - 1) / kDbtBlockSize)
    return Damaged(text, block, "lies beyond the end of the memo file");
  char chunk[kDbtBlockSize];
  for (int64_t offset = block * kDbtBlockSize;; offset += kDbtBlockSize) {
    int64_t got = file_.ReadAt(offset, chunk, sizeof chunk);
    if (got < 0) return Damaged(text, block, "cannot be read from the memo file");
    const char* end = static_cast<const char*>(std::memchr(chunk, kDbtEnd, static_cast<size_t>(got)));
    text.append(chunk, end ? end - chunk : got);
    if (end || got < kDbtBlockSize) break;
  }
  if (!asStored) std::replace(text.begin(), text.end(), static_cast<char>(0x8D), '\r');  // soft line breaks
  return true;
}

bool TDBFMemo::ReadFpt(int64_t block, std::string& text, bool asStored) {
  if (blockSize_ == 0) return Damaged(text, block, "cannot be read: the memo file gives no block size");
  if (block >= (file_.Size() + blockSize_ - 1) / blockSize_)
    return Damaged(text, block, "lies beyond the end of the memo file");
  int64_t offset = block * blockSize_;
  unsigned char header[8];
  if (file_.ReadAt(offset, header, sizeof header) != sizeof header)
    return Damaged(text, block, "is cut short by the end of the memo file");
  if (BigEndian32(header) == 0 && !asStored) {
    text = "(Picture)";
    return true;
  }
  // Only the bytes the file really holds: a damaged length cannot make a huge allocation.
  const int64_t length = BigEndian32(header + 4);
  if (length > file_.Size() - offset - 8) return Damaged(text, block, "is cut short by the end of the memo file");
  text.resize(static_cast<size_t>(length));
  if (file_.ReadAt(offset + 8, text.data(), text.size()) != length)
    return Damaged(text, block, "cannot be read from the memo file");
  return true;
}

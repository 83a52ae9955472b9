/*
 * Serves the records of a stream one by one. Next reads the 4-byte header and the body into
 * buffer_, which only grows, and the fixed-offset readers check each access against size_ through
 * Need. Data that runs on uses cursor_ instead. ReadFixed, Skip and ReadChars move through the
 * current body and, at its end, demand a CONTINUE record through NextContinue, whose Next restarts
 * the cursor at 0.
 */
#include "import/readers/biff_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "import/readers/biff_chars.h"
#include "import/readers/compound_file.h"
#include "platform/errors.h"

namespace {
// Four upper-case hex digits for error texts: 0x3C gives 003C.
std::string Hex4(uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", id);
  return text;
}
}  // namespace

void TBiffRecords::Reset() {
  buffer_.assign(kInitialBufferSize, 0);
  id_ = 0;
  size_ = cursor_ = 0;
}

bool TBiffRecords::Next() {
  unsigned char header[4];
  if (stream_.Read(header, sizeof header) < sizeof header) return false;
  id_ = static_cast<uint16_t>(header[0] | (header[1] << 8));
  size_ = static_cast<size_t>(header[2] | (header[3] << 8));
  cursor_ = 0;
  // Sizes come from 16 bits, so the buffer never exceeds 65535 bytes, and bytes past size_ may
  // hold an earlier record's body.
  if (size_ > buffer_.size()) buffer_.resize(size_);
  if (stream_.Read(buffer_.data(), size_) < size_)
    throw Exception("Workbook is damaged: the stream ends inside record 0x" + Hex4(id_));
  return true;
}

void TBiffRecords::TooShort() const { throw Exception("Workbook is damaged: record 0x" + Hex4(id_) + " is too short"); }

void TBiffRecords::Need(size_t bytes) const {
  if (bytes > size_) TooShort();
}

uint8_t TBiffRecords::U8(size_t offset) const {
  Need(offset + 1);
  return buffer_[offset];
}

uint16_t TBiffRecords::U16(size_t offset) const {
  Need(offset + 2);
  return static_cast<uint16_t>(buffer_[offset] | (buffer_[offset + 1] << 8));
}

uint32_t TBiffRecords::U32(size_t offset) const {
  Need(offset + 4);
  const unsigned char* p = buffer_.data() + offset;
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

double TBiffRecords::F64(size_t offset) const {
  Need(offset + 8);
  double value;
  std::memcpy(&value, buffer_.data() + offset, sizeof value);  // little-endian IEEE, as the host
  return value;
}

std::string TBiffRecords::String(size_t countOffset, size_t countBytes) const {
  // Any countBytes other than 2 reads a one-byte count.
  size_t count = countBytes == 2 ? U16(countOffset) : U8(countOffset);
  size_t optionOffset = countOffset + countBytes;
  bool wide = (U8(optionOffset) & 1) != 0;
  // The whole run must lie in this record: a 2-byte count of 5 at offset 0 with the wide flag
  // needs 3 + 10 = 13 bytes.
  Need(optionOffset + 1 + count * (wide ? 2 : 1));
  std::string text;
  TBiffCharDecoder decoder(text);
  decoder.Append(buffer_.data() + optionOffset + 1, count, wide);
  decoder.Finish();
  return text;
}

void TBiffRecords::NextContinue() {
  if (!Next() || id_ != kContinue) throw Exception("CONTINUE record missing");
}

void TBiffRecords::SwitchIfFewer(size_t bytes) {
  if (Left() < bytes) NextContinue();
}

void TBiffRecords::ReadFixed(void* dest, size_t count) {
  // With nothing left at the start it raises instead of moving on; a copy longer than the rest
  // takes what is left, then goes on at the start of the next CONTINUE body.
  if (Left() == 0) throw Exception("SST Buffer owerflow (" + std::to_string(count) + ")");
  unsigned char* out = static_cast<unsigned char*>(dest);
  for (;;) {
    size_t take = std::min(Left(), count);
    std::memcpy(out, buffer_.data() + cursor_, take);
    cursor_ += take;
    out += take;
    count -= take;
    if (count == 0) return;
    NextContinue();
  }
}

void TBiffRecords::Skip(uint64_t count) {
  for (;;) {
    // The minimum is taken in 64 bits so a large count is not cut before it is compared.
    size_t take = static_cast<size_t>(std::min<uint64_t>(Left(), count));
    cursor_ += take;
    count -= take;
    if (count == 0) return;
    NextContinue();
  }
}

std::string TBiffRecords::ReadChars(size_t count, bool wide) {
  std::string text;
  TBiffCharDecoder decoder(text);
  while (count > 0) {
    if (Left() == 0) {
      NextContinue();
      unsigned char option;
      ReadFixed(&option, 1);
      // Each CONTINUE inside a string starts with an option byte, 0 narrow or 1 wide, which may
      // differ from the run before; any other value raises.
      if (option > 1) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", option);
        throw Exception(std::string("Unknown string [") + hex + "] in SST");
      }
      wide = option == 1;
    }
    size_t width = wide ? 2 : 1;
    // Only whole characters are taken: with 3 bytes left of a wide run, take is 1.
    size_t take = std::min(Left() / width, count);
    decoder.Append(buffer_.data() + cursor_, take, wide);
    cursor_ += take * width;
    count -= take;
    if (take == 0) cursor_ = size_;  // half a character before the record's end: no writer splits one
  }
  decoder.Finish();
  return text;
}

#include "import/readers/biff_chars.h"

#include "platform/utf8_chars.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

void TBiffCharDecoder::Append(const unsigned char* chars, size_t count, bool wide) {
  if (count == 0) return;
  if (!wide) {
    Finish();
    size_t ascii = 0;
    while (ascii < count && chars[ascii] < 0x80) ++ascii;
    out_.append(reinterpret_cast<const char*>(chars), ascii);
    for (size_t i = ascii; i < count; ++i) AppendUtf8Char(out_, chars[i]);
    return;
  }
  out_.reserve(out_.size() + count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t unit = chars[2 * i] | (uint32_t{chars[2 * i + 1]} << 8);
    if (pendingHigh_ != 0) {
      if (IsLowSurrogate(unit)) {
        AppendUtf8Char(out_, 0x10000 + ((uint32_t{pendingHigh_} - 0xD800) << 10) + (unit - 0xDC00));
        pendingHigh_ = 0;
        continue;
      }
      Finish();
    }
    if (IsHighSurrogate(unit))
      pendingHigh_ = static_cast<uint16_t>(unit);
    else
      AppendUtf8Char(out_, IsLowSurrogate(unit) ? kReplacement : unit);
  }
}

void TBiffCharDecoder::Finish() {
  if (pendingHigh_ == 0) return;
  pendingHigh_ = 0;
  AppendUtf8Char(out_, kReplacement);
}

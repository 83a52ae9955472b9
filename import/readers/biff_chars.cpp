/*
 * Turns the runs of one BIFF string into UTF-8. A high surrogate that ends a wide run waits in
 * pendingHigh_ until the next wide run or Finish decides what becomes of it.
 */
#include "import/readers/biff_chars.h"

#include <string_view>

#include "platform/text_encoding.h"
#include "platform/utf8_chars.h"

void TBiffCharDecoder::Append(const unsigned char* chars, size_t count, bool wide) {
  if (count == 0) return;
  if (!wide) {
    // A narrow run breaks any waiting pair, so the lone half is flushed first.
    Finish();
    size_t ascii = 0;
    while (ascii < count && chars[ascii] < 0x80) ++ascii;
    out_.append(reinterpret_cast<const char*>(chars), ascii);
    for (size_t i = ascii; i < count; ++i) AppendUtf8Char(out_, chars[i]);
    return;
  }
  std::string_view units(reinterpret_cast<const char*>(chars), 2 * count);
  if (!pendingHigh_.empty()) {  // the pair's first half ended the previous part
    // chars[1] is the high byte of the first little-endian unit, and 0xDC to 0xDF there means a
    // low surrogate.
    bool lowHalf = (chars[1] & 0xFC) == 0xDC;
    if (lowHalf) {
      pendingHigh_.append(units.substr(0, 2));
      units.remove_prefix(2);
    }
    Finish();
  }
  size_t taken = AppendUtf16AsUtf8(units, false, false, out_);
  pendingHigh_.assign(units.substr(taken));
}

void TBiffCharDecoder::Finish() {
  if (pendingHigh_.empty()) return;
  AppendUtf16AsUtf8(pendingHigh_, false, true, out_);
  pendingHigh_.clear();
}

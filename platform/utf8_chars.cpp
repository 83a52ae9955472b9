#include "platform/utf8_chars.h"

#include <locale.h>
#include <wctype.h>

namespace {

// glibc's C.UTF-8 locale carries the Unicode letter case of every character, whatever locale the
// process runs in. Without it only ASCII letters change case.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t NextUtf8Char(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return InvalidUtf8Byte + lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(byte(pos + i))) {
      ++pos;
      return InvalidUtf8Byte + lead;
    }
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++pos;
    return InvalidUtf8Byte + lead;
  }
  pos += length;
  return c;
}

char32_t UpperChar(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (c >= InvalidUtf8Byte || !CaseLocale()) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), CaseLocale()));
}

char32_t LowerChar(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c >= InvalidUtf8Byte || !CaseLocale()) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), CaseLocale()));
}

// Through the capital first, so that letters with two small forms (final and medial sigma) and
// letters whose capital has another small form (the Kelvin sign) meet in one.
char32_t FoldedChar(char32_t c) { return LowerChar(UpperChar(c)); }

std::u32string FoldedChars(std::string_view text) {
  std::u32string chars;
  chars.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) chars += FoldedChar(NextUtf8Char(text, pos));
  return chars;
}

/*
 * Converts single characters to and from the text form that templates keep. Printable ASCII stays
 * as itself and any other character becomes "#" and its decimal code. The 8-bit pair wraps the
 * code-point pair and rejects codes above 127.
 */
#include "import/engine/char_text.h"

#include <cstdint>

#include "platform/number_text.h"
#include "platform/utf8_chars.h"

std::string CodePointToText(char32_t c) {
  if (c >= 33 && c <= 127) return std::string(1, static_cast<char>(c));
  return "#" + std::to_string(static_cast<uint32_t>(c));
}

bool TextToCodePoint(std::string_view text, char32_t fallback, char32_t& c) {
  if (text.empty()) {
    c = fallback;
    return true;
  }
  size_t end = 0;
  const char32_t first = NextUtf8Char(text, end);
  // A text of exactly one valid UTF-8 character is taken as itself, so "#" alone gives '#' rather
  // than a number.
  if (end == text.size() && first < InvalidUtf8Byte) {
    c = first;
    return true;
  }
  const std::string_view digits = text.substr(1);
  uint64_t code;
  if (text[0] != '#' || digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
      !TryStrToUInt64(digits, code) ||
      code >= InvalidUtf8Byte || (code >= 0xD800 && code <= 0xDFFF))
    return false;
  c = static_cast<char32_t>(code);
  return true;
}

std::string CharToText(char c) { return CodePointToText(static_cast<unsigned char>(c)); }

bool TextToChar(std::string_view text, char fallback, char& c) {
  char32_t code;
  if (!TextToCodePoint(text, static_cast<unsigned char>(fallback), code) || code > 127) return false;
  c = static_cast<char>(code);
  return true;
}

/*
 * Trims, compares and converts the case of UTF-8 text, and formats printf-style messages.
 * Comparison and case conversion walk ASCII bytes directly and hand any byte from 0x80 up to the
 * character helpers of utf8_chars.h, which read and write whole characters. TrimLeft and TrimRight
 * return views into the caller's text, so no copy is made.
 */
#include "platform/string_utils.h"

#include <cstdarg>
#include <cstdio>

#include "platform/utf8_chars.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

unsigned char AsciiLower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Example: 'A' (0x41) becomes 0x61 'a'. Bytes from 0x80 up are returned unchanged, so a
  // non-ASCII byte is not folded here.
  return u >= 'A' && u <= 'Z' ? u + 32 : u;
}

}  // namespace

std::string_view TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

namespace {

// Folded characters of both texts side by side: negative, zero or positive. ASCII runs compare
// byte by byte; a character beyond ASCII is decoded and folded.
int CompareFolded(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x, y;
    // Both bytes must be ASCII for the byte path. Otherwise both sides are decoded, so an ASCII
    // letter is compared with a multi-byte character by code point.
    if (static_cast<unsigned char>(a[i]) < 0x80 && static_cast<unsigned char>(b[j]) < 0x80) {
      x = AsciiLower(a[i++]);
      y = AsciiLower(b[j++]);
    } else {
      x = FoldedChar(NextUtf8Char(a, i));
      y = FoldedChar(NextUtf8Char(b, j));
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (i == a.size() && j == b.size()) return 0;
  // A text that runs out first orders first, so "ab" against "ABC" gives -1.
  return i == a.size() ? -1 : 1;
}

// ASCII runs are copied at once and their letters changed in place (most texts are ASCII); other
// characters go through the case tables.
template <bool Upper>
std::string ConvertCase(std::string_view text) {
  constexpr unsigned char firstLetter = Upper ? 'a' : 'A';
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end > i) {
      result.append(text, i, end - i);
      // The pointer is taken after the append, because the append may reallocate.
      char* const last = result.data() + result.size();
      for (char* c = last - (end - i); c != last; ++c)
        if (static_cast<unsigned char>(static_cast<unsigned char>(*c) - firstLetter) < 26) *c ^= 0x20;
      i = end;
      continue;
    }
    const char32_t c = NextUtf8Char(text, i);
    AppendUtf8Char(result, Upper ? UpperChar(c) : LowerChar(c));
  }
  return result;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) { return CompareFolded(a, b) == 0; }

int CompareText(std::string_view a, std::string_view b) { return CompareFolded(a, b); }

char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string AnsiUpperCase(std::string_view text) { return ConvertCase<true>(text); }

void AnsiUpperCaseInPlace(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {  // the rest through the case tables (one character maps to one)
      // The ASCII prefix is already converted in place; only the tail from the first non-ASCII
      // byte is rebuilt.
      text.replace(i, std::string::npos, AnsiUpperCase(std::string_view(text).substr(i)));
      return;
    }
    if (static_cast<unsigned char>(c - 'a') < 26) text[i] = static_cast<char>(c ^ 0x20);
  }
}

std::string AnsiLowerCase(std::string_view text) { return ConvertCase<false>(text); }

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The null buffer only measures. The copy is used because vsnprintf consumes a va_list, and
  // `args` is still needed for the real write.
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // The size + 1 leaves room for the terminating NUL that vsnprintf writes. A negative size (a
  // formatting error) gives an empty result.
  if (size > 0) std::vsnprintf(result.data(), result.size() + 1, format, args);
  va_end(args);
  return result;
}

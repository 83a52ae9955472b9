#pragma once
// Characters of UTF-8 text one at a time, and their letter case. Bytes that do not form a valid
// sequence (overlong forms, surrogates, beyond U+10FFFF, cut short) are taken one by one as
// invalid, so that whoever walks a text never loses or merges bytes.
#include <cstddef>
#include <string>
#include <string_view>

// Marks an invalid byte: NextUtf8Char answers InvalidUtf8Byte + the byte, above every character.
inline constexpr char32_t InvalidUtf8Byte = 0x110000;

// The character at `pos`, which moves past it (one byte for an invalid byte).
char32_t NextUtf8Char(std::string_view text, size_t& pos);
// Appends a character, or the byte of an invalid mark, as NextUtf8Char read it.
inline void AppendUtf8Char(std::string& out, char32_t c) {
  if (c >= InvalidUtf8Byte) {
    out += static_cast<char>(c - InvalidUtf8Byte);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Simple (one to one) Unicode case mapping of letters; any other character and invalid marks stay.
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
// The form two characters share when they are equal without regard to case.
char32_t FoldedChar(char32_t c);
// The characters of a text, each folded: texts equal without regard to case give equal results.
std::u32string FoldedChars(std::string_view text);

#pragma once
// Text helpers on UTF-8 strings. Blanks are every byte up to the space (control characters
// included), so trimming never cuts a character; letter case is Unicode's, character by character.
#include <string>
#include <string_view>

std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
// Inline: every value of a source goes through here, and most have nothing to trim.
inline std::string_view Trim(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && static_cast<unsigned char>(*begin) <= ' ') ++begin;
  while (end != begin && static_cast<unsigned char>(end[-1]) <= ' ') --end;
  return {begin, static_cast<size_t>(end - begin)};
}

// Comparison without regard to letter case, used for names (fields, keys, map lines) and values:
// "é" equals "É", "σ" equals "Σ". CompareText orders by characters (code points) after folding.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

// Case conversion of a single ASCII letter; any other byte stays.
char AsciiUpperChar(char c);
// Case conversion of every letter of a text (simple mapping: one character to one).
std::string AnsiUpperCase(std::string_view text);
// AnsiUpperCase of the text in its own room: an all-ASCII text (the usual one) needs no other.
void AnsiUpperCaseInPlace(std::string& text);
std::string AnsiLowerCase(std::string_view text);

// printf-style formatting of the system's message texts ("File %s does not exist").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

#pragma once
// Text helpers on 8-bit byte strings. Blanks are every byte up to the space (control characters
// included); letter case follows Latin-1, the character set of the system's connections.
#include <string>
#include <string_view>

std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

// ASCII case-insensitive comparison, used for names (fields, keys, map lines).
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

// Latin-1 case conversion of single bytes and whole texts.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// printf-style formatting of the system's message texts ("File %s does not exist").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

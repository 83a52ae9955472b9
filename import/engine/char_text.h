#pragma once
// The text form of a single character, as templates and the wizard write delimiters, quotes and
// separators.
#include <string>
#include <string_view>

// The text form of a character: "!" (33) to code 127 as itself, every other character as "#" and
// its code ("#9" for the tab, "#167" for the section sign, "#0" for none).
std::string CodePointToText(char32_t c);
// The reverse, for the delimiter and the quote: "" gives `fallback`; one character (in UTF-8)
// itself; "#" and a decimal number the character of that code. False for any other text (more than
// one character, a code beyond the characters of Unicode), which leaves `c` as it was.
bool TextToCodePoint(std::string_view text, char32_t fallback, char32_t& c);
// The text form of an 8-bit character (the separators of numbers and dates): CodePointToText.
std::string CharToText(char c);
// The reverse for a separator, which is an ASCII character: TextToCodePoint, and false also for a
// character beyond ASCII (which `c` could not stand for in a UTF-8 text).
bool TextToChar(std::string_view text, char fallback, char& c);

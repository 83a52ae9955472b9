#pragma once
// Helpers of the text source that templates and the wizard's text pages share: the splitter of
// delimited lines and the text form of a single character.
#include <string>
#include <string_view>
#include <vector>

// Splits a delimited line into `fields` (its old content replaced; strings are reused). The
// delimiter and the quote are characters of the text (any character; 0 for no quote). A field that
// starts with `quote` is quoted: inside it the delimiter is ordinary, a doubled quote stands for
// one, and a quote followed by anything but the delimiter closes the quoted text: the rest up to
// the next delimiter follows it in the field as it stands (`"a" "b"` gives `a "b"`). Answers true
// when the last field's quote is not closed by the end of the text: that field runs to the end.
// Does nothing (false) when `delimiter` is 0.
bool SplitCSVLine(std::string_view line, char32_t quote, char32_t delimiter, std::vector<std::string>& fields);
// The same split into views, without copying the fields: a field views `line` where its text stands
// there as it is, and `unquoted` where doubled quotes had to become single ones (`unquoted` is
// refilled by every call). The views are valid while `line` and `unquoted` stay unchanged.
bool SplitCSVFields(std::string_view line, char32_t quote, char32_t delimiter, std::vector<std::string_view>& fields,
                    std::string& unquoted);

// Where a scan of delimited text stands with its quotes, carried from one line of a row to the next
// so that a quoted value can hold line ends.
struct TCSVQuoteState {
  bool InQuotes = false;      // inside a quoted field
  bool QuotePending = false;  // inside it, right after a quote: closed unless another quote follows
  bool FieldStart = true;     // at the first character of a field
  bool OpenedHere = false;    // the last scan opened a quoted field
};
// Scans `text` on from `state` by SplitCSVLine's rules; answers true when the text ends inside a
// quoted field that is still open.
bool ScanCSVQuotes(std::string_view text, char32_t quote, char32_t delimiter, TCSVQuoteState& state);

// The text form of a character: "!" (33) to code 127 as itself, every other character as "#" and
// its code ("#9" for the tab, "#167" for the section sign, "#0" for none).
std::string CodePointToText(char32_t c);
// The reverse, for the delimiter and the quote: "" gives `fallback`; one character (in UTF-8)
// itself; "#" and a decimal number the character of that code. False for any other text (more than
// one character, a code beyond the characters of Unicode), which leaves `c` as it was.
bool TextToCodePoint(std::string_view text, char32_t fallback, char32_t& c);
// The text form of an 8-bit character (the separators of numbers and dates): CodePointToText.
std::string CharToText(char c);
// The reverse for an 8-bit character: "" gives `fallback`, one byte itself, "#" and a number the
// character of the number's low eight bits ("#" and no number: #0), any other text `fallback`.
char TextToChar(std::string_view text, char fallback);

char DefaultCSVDelimiter();

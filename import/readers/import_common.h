#pragma once
// Helpers of the text source that templates and the wizard's text pages share: the splitter of
// delimited lines and the text form of a single character.
#include <string>
#include <string_view>
#include <vector>

// Splits a delimited line into `fields` (its old content replaced; strings are reused). A field
// that starts with `quote` (not #0) is quoted: inside it the delimiter is ordinary, a doubled quote
// stands for one, and a quote followed by anything but the delimiter closes the quoted text: the
// rest up to the next delimiter follows it in the field as it stands (`"a" "b"` gives `a "b"`). Answers true when the last field's quote is not closed by the end
// of the text: that field runs to the end. Does nothing (false) when `delimiter` is #0.
bool SplitCSVLine(std::string_view line, char quote, char delimiter, std::vector<std::string>& fields);
// The same split into views, without copying the fields: a field views `line` where its text stands
// there as it is, and `unquoted` where doubled quotes had to become single ones (`unquoted` is
// refilled by every call). The views are valid while `line` and `unquoted` stay unchanged.
bool SplitCSVFields(std::string_view line, char quote, char delimiter, std::vector<std::string_view>& fields,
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
bool ScanCSVQuotes(std::string_view text, char quote, char delimiter, TCSVQuoteState& state);

// "!" (33) to code 127 as itself, every other character as "#" and its code ("#9" for the tab).
std::string CharToText(char c);
// The reverse: "" gives `fallback`, one character itself, "#" and a number the character of the
// number's low eight bits ("#" and no number: #0), any other text `fallback`.
char TextToChar(std::string_view text, char fallback);

char DefaultCSVDelimiter();

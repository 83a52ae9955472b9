#pragma once
// Escaping of strings and byte strings for SQL literals.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Backslash escapes for a MySQL string literal (quotes not added): NUL, LF, CR and Ctrl-Z become
// "\0", "\n", "\r", "\Z"; both quotes and the backslash get a backslash before them, so no value can
// end its literal early on a single-byte connection character set such as latin1.
std::string MySqlEscape(const std::string& text);
// Whether escaping for a string literal may change the text: false (exactly) when it holds no control
// character, quote or backslash; true for any of them.
bool MayNeedEscape(std::string_view text);
// The text copied to out (room for its size) when MayNeedEscape is false for it: answers the end of
// the copy, else nullptr (out's bytes then undefined). The check reads the bytes it copies.
char* CopyUnescapedText(char* out, std::string_view text);
// MySqlEscape's text appended to out, for statements built in one buffer.
void AppendMySqlEscaped(std::string& out, std::string_view text);
// The escaping where a backslash is an ordinary character (standard SQL, and MySQL under the sql_mode
// NO_BACKSLASH_ESCAPES): single quotes doubled, every other byte as it is.
void AppendQuotesDoubled(std::string& out, std::string_view text);

// How a session reads string literals: with backslash escapes (MySQL's default) or with the backslash
// an ordinary character and quotes doubled (standard SQL, and the sql_mode NO_BACKSLASH_ESCAPES).
// UnknownMode is for a session whose sql_mode is not known (none is connected): quotes and
// backslashes doubled, every other byte as it is. No sql_mode lets such a literal end early, and
// every mode reads it as the text, except that under NO_BACKSLASH_ESCAPES each backslash of the text
// reads as two. Every place that cannot ask its session takes this one.
enum class TLiteralEscaping { Backslash, QuotesDoubled, UnknownMode };
// The text escaped for a string literal as `escaping` reads it, quotes not added.
void AppendEscapedText(std::string& out, std::string_view text, TLiteralEscaping escaping);
// The text as a string literal: in single quotes, since under the sql_mode ANSI_QUOTES a text in
// double quotes is a name. Every statement that the programs write quotes its texts here.
void AppendQuotedLiteral(std::string& out, std::string_view text, TLiteralEscaping escaping);
std::string QuotedLiteral(std::string_view text, TLiteralEscaping escaping);
// The literal of a text that no escaping changes (MayNeedEscape false), the same in every sql_mode,
// copied to out (room for its size and two quotes): answers the end of the copy, else nullptr.
char* CopyPlainLiteral(char* out, std::string_view text);
// Two upper-case hex digits per byte, appended to out.
void AppendHexDigits(std::string& out, std::string_view bytes);
// X'...', a byte string of any length (empty too), padded with zero bytes up to `length`.
void AppendHexStringLiteral(std::string& out, std::string_view bytes, size_t length = 0);
// "0x" and two upper-case hex digits per byte; "NULL" for an empty value.
std::string HexLiteral(const std::string& bytes);
// PostgreSQL bytea escapes; "NULL" for an empty value.
std::string ByteaLiteral(const std::string& bytes);
// Three octal digits.
std::string OctalByte(uint8_t byte);
// The text of a character buffer; empty for no buffer.
std::string StringFromBuffer(const char* buffer, size_t length);

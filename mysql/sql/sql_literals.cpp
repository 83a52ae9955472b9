#include "mysql/sql/sql_literals.h"

#include <array>
#include <cstring>

#include "platform/byte_words.h"

namespace {

// The character after the backslash for each byte that MySqlEscape escapes, else 0.
constexpr std::array<char, 256> kMySqlEscapes = [] {
  std::array<char, 256> escapes{};
  escapes['\0'] = '0';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\x1a'] = 'Z';
  escapes['"'] = '"';
  escapes['\''] = '\'';
  escapes['\\'] = '\\';
  return escapes;
}();

// Whether a byte of the word is one that escaping may change; a true answer for another control
// character leaves the byte by byte way to copy it as it is.
inline bool HasSpecialByte(uint64_t word) {
  return HasByteBelow(word, ' ') | HasByte(word, '\'') | HasByte(word, '"') | HasByte(word, '\\');
}

}  // namespace

// Eight bytes at a time.
bool MayNeedEscape(std::string_view text) {
  const char* const p = text.data();
  const size_t size = text.size();
  if (size <= 8) return size > 0 && HasSpecialByte(LoadShortText(p, size, 'a'));
  for (size_t at = 0; at + 8 <= size; at += 8)
    if (HasSpecialByte(LoadWord(p + at))) return true;
  return HasSpecialByte(LoadWord(p + size - 8));  // the last bytes, overlapping those looked at
}

// As MayNeedEscape, each word stored as soon as it has been looked at.
char* CopyUnescapedText(char* out, std::string_view text) {
  const char* const p = text.data();
  const size_t size = text.size();
  if (size <= 8) {
    if (size == 0) return out;
    if (HasSpecialByte(LoadShortText(p, size, 'a'))) return nullptr;
    if (size == 8) {
      std::memcpy(out, p, 8);
    } else if (size >= 4) {
      std::memcpy(out, p, 4);  // overlapping where the text is shorter than 8
      std::memcpy(out + size - 4, p + size - 4, 4);
    } else {
      out[0] = p[0];
      out[size / 2] = p[size / 2];
      out[size - 1] = p[size - 1];
    }
    return out + size;
  }
  for (size_t at = 0; at + 8 <= size; at += 8) {
    const uint64_t word = LoadWord(p + at);
    if (HasSpecialByte(word)) return nullptr;
    std::memcpy(out + at, &word, 8);
  }
  const uint64_t last = LoadWord(p + size - 8);  // the last bytes, overlapping those copied
  if (HasSpecialByte(last)) return nullptr;
  std::memcpy(out + size - 8, &last, 8);
  return out + size;
}

std::string MySqlEscape(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 8 + 1);
  AppendMySqlEscaped(result, text);
  return result;
}

void AppendMySqlEscaped(std::string& out, std::string_view text) {
  // Most texts have nothing to escape: they go in at once.
  if (!MayNeedEscape(text)) {
    out.append(text.data(), text.size());
    return;
  }
  // Runs of plain bytes go in whole; only the escaped ones one by one.
  const char* plain = text.data();
  const char* const end = plain + text.size();
  for (const char* c = plain; c != end; ++c) {
    const char escape = kMySqlEscapes[static_cast<unsigned char>(*c)];
    if (escape == 0) continue;
    out.append(plain, static_cast<size_t>(c - plain));
    const char pair[2] = {'\\', escape};
    out.append(pair, 2);
    plain = c + 1;
  }
  out.append(plain, static_cast<size_t>(end - plain));
}

void AppendQuotesDoubled(std::string& out, std::string_view text) {
  for (size_t quote; (quote = text.find('\'')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.append(text.data(), quote + 1);
    out += '\'';
  }
  out.append(text.data(), text.size());
}

namespace {

// UnknownMode's escaping: single quotes and backslashes doubled.
void AppendQuotesAndBackslashesDoubled(std::string& out, std::string_view text) {
  for (size_t special; (special = text.find_first_of("'\\")) != std::string_view::npos;
       text.remove_prefix(special + 1)) {
    out.append(text.data(), special + 1);
    out += text[special];
  }
  out.append(text.data(), text.size());
}

}  // namespace

void AppendEscapedText(std::string& out, std::string_view text, TLiteralEscaping escaping) {
  switch (escaping) {
    case TLiteralEscaping::Backslash:
      return AppendMySqlEscaped(out, text);
    case TLiteralEscaping::QuotesDoubled:
      return AppendQuotesDoubled(out, text);
    case TLiteralEscaping::UnknownMode:
      return AppendQuotesAndBackslashesDoubled(out, text);
  }
}

void AppendQuotedLiteral(std::string& out, std::string_view text, TLiteralEscaping escaping) {
  out += '\'';
  AppendEscapedText(out, text, escaping);
  out += '\'';
}

std::string QuotedLiteral(std::string_view text, TLiteralEscaping escaping) {
  std::string literal;
  literal.reserve(text.size() + 2);
  AppendQuotedLiteral(literal, text, escaping);
  return literal;
}

char* CopyPlainLiteral(char* out, std::string_view text) {
  *out = '\'';
  if (!(out = CopyUnescapedText(out + 1, text))) return nullptr;
  *out = '\'';
  return out + 1;
}

void AppendHexDigits(std::string& out, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  out.reserve(out.size() + bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
}

void AppendHexStringLiteral(std::string& out, std::string_view bytes, size_t length) {
  out += "X'";
  AppendHexDigits(out, bytes);
  for (size_t i = bytes.size(); i < length; ++i) out += "00";
  out += '\'';
}

std::string HexLiteral(const std::string& bytes) {
  if (bytes.empty()) return "NULL";
  std::string result = "0x";
  AppendHexDigits(result, bytes);
  return result;
}

std::string ByteaLiteral(const std::string& bytes) {
  if (bytes.empty()) return "NULL";
  std::string result;
  for (unsigned char b : bytes) {
    if (b == '\'') result += "\\\\047";
    else if (b == '\\') result += "\\\\134";
    else if (b >= 32 && b <= 126) result += static_cast<char>(b);
    else result += "\\\\" + OctalByte(b);
  }
  return result;
}

std::string OctalByte(uint8_t byte) {
  return {static_cast<char>('0' + byte / 64), static_cast<char>('0' + byte % 64 / 8),
          static_cast<char>('0' + byte % 8)};
}

std::string StringFromBuffer(const char* buffer, size_t length) {
  return buffer ? std::string(buffer, length) : std::string();
}

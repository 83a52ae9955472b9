/*
 * Decides whether a UTF-8 value fits a column's character set before a bulk load writes it. The
 * constructor sorts the set's name into a reach: everything, the Basic Multilingual Plane, ASCII,
 * or a code page, for which it opens an iconv converter from UTF-8. Names it cannot place stay
 * unknown and pass. Misfit first checks for invalid bytes and checks the reach of each character,
 * then converts each non-ASCII character alone for a code page. The object owns the converter and
 * its destructor closes it; copying is deleted so it is closed once.
 */
#include "import/engine/column_charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/string_utils.h"
#include "platform/text_encoding.h"
#include "platform/utf8_chars.h"

namespace {

// The server's 8-bit and multi-byte character sets by their iconv names.
struct TCodePageName {
  const char* Server;
  const char* Iconv;
};
constexpr TCodePageName kCodePages[] = {
    {"latin1", "CP1252"},     {"latin2", "ISO-8859-2"}, {"latin5", "ISO-8859-9"},  {"latin7", "ISO-8859-13"},
    {"greek", "ISO-8859-7"},  {"hebrew", "ISO-8859-8"}, {"cp1250", "CP1250"},      {"cp1251", "CP1251"},
    {"cp1256", "CP1256"},     {"cp1257", "CP1257"},     {"cp850", "CP850"},        {"cp852", "CP852"},
    {"cp866", "CP866"},       {"koi8r", "KOI8-R"},      {"koi8u", "KOI8-U"},       {"macroman", "MACINTOSH"},
    {"armscii8", "ARMSCII-8"}, {"tis620", "TIS-620"},   {"sjis", "SHIFT_JIS"},     {"cp932", "CP932"},
    {"ujis", "EUC-JP"},       {"eucjpms", "EUC-JP-MS"}, {"euckr", "EUC-KR"},       {"gb2312", "GB2312"},
    {"gbk", "GBK"},           {"gb18030", "GB18030"},   {"big5", "BIG5"},
};

// The control characters U+0081, U+008D, U+008F, U+0090 and U+009D: latin1 keeps them in the bytes
// of the same number, which Windows-1252 leaves unassigned.
bool IsLatin1Control(char32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// Names a character for a message by its U+ code, with the character itself quoted before it
// unless it is a C0 or C1 control or DEL: é gives "é" (U+00E9), and a tab gives (U+0009).
std::string CharacterText(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string text;
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
    text += '"';
    AppendUtf8Char(text, c);
    text += "\" ";
  }
  return text + "(" + code + ")";
}

}  // namespace

TColumnCharset::TColumnCharset(std::string name) : name_(std::move(name)) {
  const std::string lower = AnsiLowerCase(name_);
  if (lower == "utf8mb4" || lower == "utf16" || lower == "utf16le" || lower == "utf32" || lower == "binary") {
    reach_ = rAll;
  } else if (lower == "utf8" || lower == "utf8mb3" || lower == "ucs2") {
    reach_ = rBasicPlane;
  } else if (lower == "ascii") {
    reach_ = rAscii;
  } else {
    for (const TCodePageName& page : kCodePages) {
      if (lower != page.Server) continue;
      iconv_t converter = iconv_open(page.Iconv, "UTF-8");
      // A code page that iconv cannot open leaves the reach unknown, so every value passes and the
      // server decides.
      if (converter == reinterpret_cast<iconv_t>(-1)) break;
      converter_ = converter;
      reach_ = rCodePage;
      latin1_ = lower == "latin1";
      break;
    }
  }
}

TColumnCharset::~TColumnCharset() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

std::string TColumnCharset::Shown(std::string_view text) {
  std::string shown;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = NextUtf8Char(text, pos);
    // A byte that is not UTF-8 comes back offset by InvalidUtf8Byte; subtracting the offset
    // recovers the byte for \xNN.
    if (c >= InvalidUtf8Byte) shown += Format("\\x%02X", static_cast<unsigned>(c - InvalidUtf8Byte));
    else AppendUtf8Char(shown, c);
  }
  return shown;
}

std::string TColumnCharset::Misfit(std::string_view text) const {
  // An all-ASCII text returns empty at once, without the scan.
  if (IsAscii(text)) return "";
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = NextUtf8Char(text, pos);
    if (c >= InvalidUtf8Byte) return Format("byte 0x%02X is not UTF-8", static_cast<unsigned>(c - InvalidUtf8Byte));
    const bool fits = reach_ == rAll || reach_ == rUnknown || reach_ == rCodePage ||
                      (reach_ == rBasicPlane && c <= 0xFFFF) || (reach_ == rAscii && c < 0x80);
    if (!fits) return "character " + CharacterText(c) + " is not in character set " + name_;
  }
  // A code page gets its own conversion, character by character, only after every byte is known to
  // be valid UTF-8.
  return reach_ == rCodePage ? CodePageMisfit(text) : "";
}

// Converts the text character by character, so that the one the code page lacks is known.
std::string TColumnCharset::CodePageMisfit(std::string_view text) const {
  iconv_t converter = static_cast<iconv_t>(converter_);
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = NextUtf8Char(text, pos);
    // ASCII is not converted, and for latin1 the five controls that Windows-1252 lacks are skipped
    // because the server's latin1 keeps them.
    if (c < 0x80 || (latin1_ && IsLatin1Control(c))) continue;
    char* in = const_cast<char*>(text.data() + start);
    size_t inLeft = pos - start;
    char buffer[16];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    // Resets the converter's shift state so that converting one character carries nothing into the
    // next.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      return "character " + CharacterText(c) + " is not in character set " + name_;
  }
  return "";
}

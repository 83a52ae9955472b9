#include "mysql/sql/code_pages.h"

#include <iconv.h>

#include <map>
#include <utility>

namespace {

// The byte that stands for a character the target code page does not have.
constexpr uint8_t kSubstitute = '?';

bool IsCyrillic(TEncodingType e) { return e == et866 || e == etKoi8r || e == etKoi8u || e == etCp1251; }

// The iconv name of an encoding; etNone takes its meaning from the other side of the pair.
const char* CharsetName(TEncodingType e, TEncodingType partner) {
  switch (e) {
    case et866: return "IBM866";
    case etKoi8r: return "KOI8-R";
    case etKoi8u: return "KOI8-U";
    case etCp1251: return "CP1251";
    case etIso88592: return "ISO-8859-2";
    case etCp1250: return "CP1250";
    case etNone: break;
  }
  return IsCyrillic(partner) ? "CP1251" : "CP1250";
}

bool HasTable(TEncodingType source, TEncodingType target) {
  static const std::pair<TEncodingType, TEncodingType> kPairs[] = {
      {etNone, et866},       {etNone, etKoi8r},     {etNone, etKoi8u},        {etNone, etIso88592},
      {et866, etNone},       {et866, etKoi8r},      {etKoi8r, etNone},        {etKoi8r, et866},
      {etKoi8r, etCp1251},   {etKoi8r, etIso88592}, {etKoi8r, etCp1250},      {etKoi8u, etNone},
      {etCp1251, et866},     {etCp1251, etKoi8r},   {etCp1251, etKoi8u},      {etIso88592, etNone},
      {etIso88592, etKoi8r}, {etCp1250, etKoi8r},   {etCp1250, etIso88592},
  };
  for (const auto& pair : kPairs)
    if (pair.first == source && pair.second == target) return true;
  return false;
}

// Converts one character with an open converter; false when the converter refuses it.
bool ConvertChar(iconv_t cd, const char* in, size_t inLength, char* out, size_t& outLength) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t inLeft = inLength, outLeft = outLength;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  outLength -= outLeft;
  return true;
}

// Builds a table from the published mappings that iconv knows, through Unicode: a character that the
// target lacks becomes kSubstitute, one that the source leaves undefined stays as it is.
TCodePageTable BuildTable(const char* from, const char* to) {
  TCodePageTable table{};
  iconv_t toUnicode = iconv_open("UTF-8", from);
  iconv_t fromUnicode = iconv_open(to, "UTF-8");
  const auto failed = reinterpret_cast<iconv_t>(-1);
  if (toUnicode != failed && fromUnicode != failed) {
    for (int i = 0; i < 128; ++i) {
      const char in = static_cast<char>(128 + i);
      char unicode[8], out[8];
      size_t unicodeLength = sizeof unicode, outLength = sizeof out;
      if (!ConvertChar(toUnicode, &in, 1, unicode, unicodeLength)) continue;
      const bool converted = ConvertChar(fromUnicode, unicode, unicodeLength, out, outLength) && outLength == 1;
      table[i] = converted ? static_cast<uint8_t>(out[0]) : kSubstitute;
    }
  }
  if (toUnicode != failed) iconv_close(toUnicode);
  if (fromUnicode != failed) iconv_close(fromUnicode);
  return table;
}

const TCodePageTable& TableFor(TEncodingType source, TEncodingType target) {
  // Tables are keyed by charset names, so etNone and the code page it stands for share one table.
  static std::map<std::pair<std::string, std::string>, TCodePageTable> tables;
  std::pair<std::string, std::string> key{CharsetName(source, target), CharsetName(target, source)};
  auto it = tables.find(key);
  if (it == tables.end()) it = tables.emplace(key, BuildTable(key.first.c_str(), key.second.c_str())).first;
  return it->second;
}

}  // namespace

std::string ConvertEncoding(const std::string& text, TEncodingType source, TEncodingType target) {
  if (text.empty() || source == target || !HasTable(source, target)) return text;
  return TranslateHighChars(text, TableFor(source, target));
}

std::string TranslateHighChars(const std::string& text, const TCodePageTable& table) {
  std::string result = text;
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128 && table[byte - 128] != 0) c = static_cast<char>(table[byte - 128]);
  }
  return result;
}

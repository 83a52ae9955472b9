#include "platform/code_page_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/errors.h"
#include "platform/string_utils.h"
#include "platform/text_encoding.h"

namespace {

struct TCharset {
  int CodePage;
  const char* IconvName;
  bool MultiByte;
};

// The code pages by number, with the names glibc's iconv knows them by.
constexpr TCharset kCharsets[] = {
    {437, "CP437", false},     {737, "CP737", false},       {850, "CP850", false},
    {852, "CP852", false},     {857, "CP857", false},       {860, "CP860", false},
    {861, "CP861", false},     {863, "CP863", false},       {865, "CP865", false},
    {866, "CP866", false},     {874, "CP874", false},       {932, "CP932", true},
    {936, "CP936", true},      {949, "CP949", true},        {950, "CP950", true},
    {1250, "CP1250", false},   {1251, "CP1251", false},     {1252, "CP1252", false},
    {1253, "CP1253", false},   {1254, "CP1254", false},     {1255, "CP1255", false},
    {1256, "CP1256", false},   {1257, "CP1257", false},     {10000, "MACINTOSH", false},
    {10007, "MAC-CYRILLIC", false}, {10029, "MAC-CENTRALEUROPE", false},
};

const TCharset* FindCharset(int codePage) {
  for (const TCharset& charset : kCharsets)
    if (charset.CodePage == codePage) return &charset;
  return nullptr;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

constexpr uint64_t kHighBits = TCodePageDecoder::kHighBits;

// The length of the run of ASCII bytes at the start: 32 bytes at a time while they all are, then
// eight, the first byte above 0x7F found from its word's bits.
size_t AsciiPrefix(std::string_view bytes) {
  const char* p = bytes.data();
  size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32)
    if ((LoadWord(p + i) | LoadWord(p + i + 8) | LoadWord(p + i + 16) | LoadWord(p + i + 24)) & kHighBits) break;
  for (; i + 8 <= bytes.size(); i += 8)
    if (uint64_t high = LoadWord(p + i) & kHighBits) return i + static_cast<size_t>(std::countr_zero(high)) / 8;
  while (i < bytes.size() && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// The length of the run of ASCII bytes at the end: eight bytes at a time, then one. Inline: it runs
// for every decoded text.
[[gnu::always_inline]] inline size_t AsciiSuffix(std::string_view bytes) {
  const char* p = bytes.data();
  size_t start = bytes.size();
  for (; start >= 8; start -= 8)
    if (uint64_t high = LoadWord(p + start - 8) & kHighBits)
      return bytes.size() - start + static_cast<size_t>(std::countl_zero(high)) / 8;
  while (start > 0 && static_cast<unsigned char>(p[start - 1]) < 0x80) --start;
  return bytes.size() - start;
}

// Converts the whole input; false on a sequence the source code page does not define.
bool Convert(iconv_t converter, const char* in, size_t inLength, char* out, size_t& outLength) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t inLeft = inLength, outLeft = outLength;
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  // Some converters hold a character back until they know whether a combining mark follows.
  if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  outLength -= outLeft;
  return true;
}

}  // namespace

// The UTF-8 form of every byte in one word: its (at most three) bytes from the low end, its length in
// the top byte. A byte that is no character has the length 4 there, which no character has: it marks
// the text as undecodable, and the output, whose room allows four bytes a byte, is not used. Each
// byte is written as four at once and the output advanced by the top byte as it stands.
struct TCodePageDecoder::TSingleByteTable {
  static constexpr uint32_t kUndefined = 4u << 24;
  uint32_t Packed[256] = {};
};

TCodePageDecoder::TCodePageDecoder(int codePage) : codePage_(codePage) {
  const TCharset* charset = FindCharset(codePage);
  iconv_t converter = charset ? iconv_open("UTF-8", charset->IconvName) : kNoConverter;
  if (converter == kNoConverter) throw Exception(Format("Code page %d is not supported", codePage));
  if (charset->MultiByte) {
    converter_ = converter;
    return;
  }
  table_ = std::make_unique<TSingleByteTable>();
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    std::string utf8;
    if (byte < 0x80) {  // every code page known here keeps ASCII
      utf8 = in;
    } else if (codePage == kLatin1) {
      AppendWindows1252AsUtf8(std::string_view(&in, 1), utf8);
    } else {
      char out[8];
      size_t length = sizeof out;
      if (Convert(converter, &in, 1, out, length)) utf8.assign(out, length);
    }
    uint32_t packed = utf8.empty() || utf8.size() > 3 ? TSingleByteTable::kUndefined : uint32_t(utf8.size()) << 24;
    for (size_t i = 0; i < utf8.size() && i < 3; ++i) packed |= uint32_t{static_cast<unsigned char>(utf8[i])} << (8 * i);
    table_->Packed[byte] = packed;
  }
  iconv_close(converter);
}

TCodePageDecoder::~TCodePageDecoder() {
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

bool TCodePageDecoder::IsSupported(int codePage) {
  const TCharset* charset = FindCharset(codePage);
  if (!charset) return false;
  iconv_t converter = iconv_open("UTF-8", charset->IconvName);
  if (converter == kNoConverter) return false;
  iconv_close(converter);
  return true;
}

std::pair<size_t, size_t> TCodePageDecoder::HighByteSpan(std::string_view bytes) {
  size_t first = AsciiPrefix(bytes);
  if (first == bytes.size()) return {first, first};
  return {first, bytes.size() - AsciiSuffix(bytes)};
}

// Single-byte code pages write up to 4 bytes per byte. Padding blanks after the text are copied as
// they are, and so are the words of eight ASCII bytes before and within it; the bytes of the other
// words go through the table.
bool TCodePageDecoder::DecodeBeyondAscii(std::string_view bytes, std::string& buffer, std::string_view& text) const {
  if (!table_) {
    buffer.clear();
    bool decoded = AppendMultiByte(bytes, buffer);
    text = buffer;
    return decoded;
  }
  static_assert(std::endian::native == std::endian::little, "the packed bytes are stored low first");
  // The buffer only grows, so that it is not filled anew for every text.
  size_t room = 4 * bytes.size();
  if (buffer.size() < room) buffer.resize(std::max(room, 2 * buffer.size()));
  const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t asciiTail = bytes.size() - AsciiSuffix(bytes);
  const auto* textEnd = from + asciiTail;
  const uint32_t* table = table_->Packed;
  char* to = buffer.data();
  uint32_t marks = 0;
  auto decodeByte = [table, &to, &marks](unsigned char byte) {
    uint32_t packed = table[byte];
    marks |= packed;
    std::memcpy(to, &packed, 4);
    to += packed >> 24;
  };
  for (; textEnd - from >= 8; from += 8) {
    uint64_t word = LoadWord(reinterpret_cast<const char*>(from));
    if ((word & kHighBits) == 0) {
      std::memcpy(to, &word, sizeof word);
      to += sizeof word;
      continue;
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) decodeByte(from[i]);
  }
  for (; from < textEnd; ++from) decodeByte(*from);
  std::memcpy(to, textEnd, bytes.size() - asciiTail);
  to += bytes.size() - asciiTail;
  text = std::string_view(buffer.data(), static_cast<size_t>(to - buffer.data()));
  return (marks & TSingleByteTable::kUndefined) == 0;
}

bool TCodePageDecoder::Append(std::string_view bytes, std::string& out) const {
  std::string buffer;
  std::string_view text;
  bool decoded = Decode(bytes, buffer, text);
  out.append(text);
  return decoded;
}

bool TCodePageDecoder::AppendMultiByte(std::string_view bytes, std::string& out) const {
  size_t start = out.size();
  size_t length = 3 * bytes.size();  // a byte pair gives at most three bytes, a single byte too
  out.resize(start + length);
  bool converted = Convert(static_cast<iconv_t>(converter_), bytes.data(), bytes.size(), out.data() + start, length);
  out.resize(converted ? start + length : start);
  return converted;
}

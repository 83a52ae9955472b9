#include "platform/code_page_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/string_utils.h"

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

// The length of the run of ASCII bytes at the start, eight bytes at a time.
size_t AsciiPrefix(std::string_view bytes) {
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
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

// The UTF-8 form of every byte above 0x7F; a length of 0 marks a byte that is no character.
struct TCodePageDecoder::TSingleByteTable {
  struct TEntry {
    uint8_t Length = 0;
    char Bytes[3] = {};
  };
  TEntry High[128];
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
  for (int i = 0; i < 128; ++i) {
    const char in = static_cast<char>(0x80 + i);
    TSingleByteTable::TEntry& entry = table_->High[i];
    char out[8];
    size_t length = sizeof out;
    if (Convert(converter, &in, 1, out, length) && length <= sizeof entry.Bytes) {
      entry.Length = static_cast<uint8_t>(length);
      std::memcpy(entry.Bytes, out, length);
    } else if (codePage == kLatin1) {  // unassigned: the control character of the same number
      entry.Length = 2;
      entry.Bytes[0] = static_cast<char>(0xC2);
      entry.Bytes[1] = in;
    }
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

bool TCodePageDecoder::IsAscii(std::string_view bytes) { return AsciiPrefix(bytes) == bytes.size(); }

bool TCodePageDecoder::Decode(std::string_view bytes, std::string& buffer, std::string_view& text) const {
  if (IsAscii(bytes)) {
    text = bytes;
    return true;
  }
  buffer.clear();
  bool decoded = Append(bytes, buffer);
  text = buffer;
  return decoded;
}

bool TCodePageDecoder::Append(std::string_view bytes, std::string& out) const {
  size_t ascii = AsciiPrefix(bytes);
  out.append(bytes.data(), ascii);
  if (ascii == bytes.size()) return true;
  if (!table_) return AppendMultiByte(bytes.substr(ascii), out);

  size_t start = out.size();
  out.resize(start + 3 * (bytes.size() - ascii));  // the longest form of a byte is three bytes
  char* to = out.data() + start;
  for (size_t i = ascii; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      *to++ = static_cast<char>(byte);
      continue;
    }
    const TSingleByteTable::TEntry& entry = table_->High[byte - 0x80];
    if (entry.Length == 0) {
      out.resize(static_cast<size_t>(to - out.data()));
      return false;
    }
    std::memcpy(to, entry.Bytes, 3);  // a table entry always has room for three
    to += entry.Length;
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return true;
}

bool TCodePageDecoder::AppendMultiByte(std::string_view bytes, std::string& out) const {
  size_t start = out.size();
  size_t length = 3 * bytes.size();  // a byte pair gives at most three bytes, a single byte too
  out.resize(start + length);
  bool converted = Convert(static_cast<iconv_t>(converter_), bytes.data(), bytes.size(), out.data() + start, length);
  out.resize(converted ? start + length : start);
  return converted;
}

#pragma once
// Decodes text stored in an 8-bit or double-byte code page (DOS, Windows and Mac code pages, named
// by their numbers) into UTF-8, through the C library's iconv. Single-byte code pages are turned into
// a table once, so that decoding costs a lookup per byte; ASCII passes unchanged.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/byte_words.h"

class TCodePageDecoder {
 public:
  // Windows-1252 as the MySQL server's latin1 defines it (AppendWindows1252AsUtf8): every byte is a
  // character. Code page 1252 always decodes this way.
  static constexpr int kLatin1 = 1252;
  // The top bit of each byte of a word: set in the bytes above 0x7F.
  static constexpr uint64_t kHighBits = kByteOnes * 0x80;

  // A code page that iconv does not know raises Exception "Code page %d is not supported".
  explicit TCodePageDecoder(int codePage = kLatin1);
  ~TCodePageDecoder();
  TCodePageDecoder(const TCodePageDecoder&) = delete;
  TCodePageDecoder& operator=(const TCodePageDecoder&) = delete;

  int CodePage() const { return codePage_; }
  // Whether the code page is known to the decoder.
  static bool IsSupported(int codePage);

  // Appends the UTF-8 text of the bytes to out. False when a byte or byte sequence stands for no
  // character of the code page; out then holds a part of the text, which is not to be used.
  bool Append(std::string_view bytes, std::string& out) const;
  // The text of the bytes: the bytes themselves when they are ASCII, else their UTF-8 form, which
  // replaces what buffer held. False as for Append.
  bool Decode(std::string_view bytes, std::string& buffer, std::string_view& text) const {
    if (PassesUnchanged(bytes)) {
      text = bytes;
      return true;
    }
    return DecodeBeyondAscii(bytes, buffer, text);
  }
  // True when no byte is above 0x7F: ASCII, the same text in every code page known here. Inline and
  // word-wise (words overlap rather than a byte loop), for the many short texts of a record.
  static bool PassesUnchanged(std::string_view bytes) {
    const char* p = bytes.data();
    const size_t n = bytes.size();
    if (n <= 8) return n == 0 || (LoadShortText(p, n, '\0') & kHighBits) == 0;
    uint64_t bits = LoadWord(p + n - 8);
    for (size_t i = 0; i + 8 < n; i += 8) bits |= LoadWord(p + i);
    return (bits & kHighBits) == 0;
  }
  // Where the bytes above 0x7F lie: from the first of them to just after the last ({size, size} when
  // there are none). Text outside that span is ASCII, the same in every code page known here.
  static std::pair<size_t, size_t> HighByteSpan(std::string_view bytes);

 private:
  struct TSingleByteTable;
  // Decode of a text that holds a byte above 0x7F.
  bool DecodeBeyondAscii(std::string_view bytes, std::string& buffer, std::string_view& text) const;
  bool AppendMultiByte(std::string_view bytes, std::string& out) const;

  int codePage_;
  std::unique_ptr<TSingleByteTable> table_;  // single-byte code pages
  void* converter_ = nullptr;                // iconv_t of a double-byte code page
};

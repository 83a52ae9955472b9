// Decoding of code-page text into UTF-8.
#include "platform/code_page_decoder.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace {

std::string Decode(int codePage, std::string_view bytes, bool* ok = nullptr) {
  TCodePageDecoder decoder(codePage);
  std::string out = "<";
  bool decoded = decoder.Append(bytes, out);
  if (ok) *ok = decoded;
  return decoded ? out.substr(1) : std::string();
}

TEST(CodePageDecoder, DecodesEachCodePage) {
  struct Case {
    int codePage;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {437, "M\x81ller \xe1", "Müller ß"},
      {850, "\x81\x82 \xd2", "üé Ê"},
      {852, "\xa5\x88 \xe0", "ął Ó"},
      {865, "\x9b\x9d", "øØ"},
      {866, "\x8c\xae\xe1\xaa\xa2\xa0", "Москва"},
      {737, "\x80\x98", "Αα"},
      {857, "\x8d\x98", "ıİ"},
      {861, "\x8b\x8c", "Ðð"},
      {874, "\xa1\x80", "ก€"},
      {1250, "\x8a\xb9", "Šą"},
      {1251, "\xcc\xee\xf1\xea\xe2\xe0", "Москва"},
      {1252, "Stra\xdf" "e \x80 \x8c", "Straße € Œ"},
      {1253, "\xd9\xec\xdd\xe3\xe1", "Ωμέγα"},
      {1254, "\xd0\xfe", "Ğş"},
      {1255, "\xf9\xec\xe5\xed", "שלום"},
      {1256, "\xc7\xe1", "ال"},
      {932, "\x93\x8c\x8b\x9e", "東京"},
      {936, "\xb1\xb1\xbe\xa9", "北京"},
      {949, "\xbc\xad\xbf\xef", "서울"},
      {950, "\xa5\x78\xa5\x5f", "台北"},
      {10007, "\x8c", "М"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.codePage, c.bytes), c.text) << c.codePage;
}

TEST(CodePageDecoder, AsciiPassesUnchanged) {
  std::string ascii = "plain text, long enough for the word-wide scan: 0123456789";
  for (int codePage : {437, 1252, 932}) EXPECT_EQ(Decode(codePage, ascii), ascii) << codePage;
  EXPECT_EQ(Decode(1251, std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The server's latin1: every byte is a character, the five that windows-1252 leaves unassigned
// being the control characters of the same number.
TEST(CodePageDecoder, Latin1TakesEveryByte) {
  EXPECT_EQ(Decode(TCodePageDecoder::kLatin1, "\x81\x8d\x8f\x90\x9d"), "\u0081\u008d\u008f\u0090\u009d");
  std::string upper, expected;
  for (int b = 0xA0; b < 0x100; ++b) {  // as in Latin-1
    upper += static_cast<char>(b);
    expected += {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
  }
  EXPECT_EQ(Decode(TCodePageDecoder::kLatin1, upper), expected);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  bool ok = false;
  Decode(TCodePageDecoder::kLatin1, all, &ok);
  EXPECT_TRUE(ok);
}

TEST(CodePageDecoder, BytesWithoutCharacterFail) {
  struct Case {
    int codePage;
    std::string bytes;
  };
  const Case cases[] = {
      {1253, "ok \xaa"},      // unassigned in windows-1253
      {1255, "\xd9"},         // unassigned in windows-1255
      {932, "\x93"},          // a lead byte without its trail byte
      {936, "abc \xff\xff"},  // no such pair
  };
  for (const Case& c : cases) {
    bool ok = true;
    Decode(c.codePage, c.bytes, &ok);
    EXPECT_FALSE(ok) << c.codePage;
  }
}

// The scans go a word at a time and find a byte by its bits: a byte above 0x7F (or one that is no
// character) at any place of a text of any length is found, decoded in place or refused, and the
// span of such bytes ends where they do.
TEST(CodePageDecoder, WordWideScansFindEveryByte) {
  TCodePageDecoder decoder(1251);
  for (size_t length = 1; length <= 41; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string bytes(length, ' ');
      for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
      EXPECT_TRUE(TCodePageDecoder::PassesUnchanged(bytes)) << length;
      std::string expected = bytes;
      bytes[at] = '\xe4';  // "д"
      expected.replace(at, 1, "д");
      EXPECT_FALSE(TCodePageDecoder::PassesUnchanged(bytes)) << length << " " << at;
      EXPECT_EQ(TCodePageDecoder::HighByteSpan(bytes), std::make_pair(at, at + 1)) << length << " " << at;
      std::string buffer, out;
      std::string_view text;
      EXPECT_TRUE(decoder.Decode(bytes, buffer, text));
      EXPECT_EQ(text, expected) << length << " " << at;
      EXPECT_TRUE(decoder.Append(bytes, out));
      EXPECT_EQ(out, expected) << length << " " << at;

      const size_t mirrored = length - 1 - at;
      bytes[mirrored] = '\xe4';
      EXPECT_EQ(TCodePageDecoder::HighByteSpan(bytes), std::make_pair(std::min(at, mirrored), std::max(at, mirrored) + 1));
      bytes[at] = '\x98';  // no character in windows-1251
      EXPECT_FALSE(decoder.Decode(bytes, buffer, text)) << length << " " << at;
    }
  }
  EXPECT_TRUE(TCodePageDecoder::PassesUnchanged(""));
  EXPECT_EQ(TCodePageDecoder::HighByteSpan("plain"), std::make_pair(size_t{5}, size_t{5}));
}

TEST(CodePageDecoder, UnknownCodePageIsRefused) {
  EXPECT_FALSE(TCodePageDecoder::IsSupported(12345));
  EXPECT_TRUE(TCodePageDecoder::IsSupported(866));
  try {
    TCodePageDecoder decoder(12345);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Code page 12345 is not supported");
  }
}

}  // namespace

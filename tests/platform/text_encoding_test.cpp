// The decoding of text into UTF-8: validity of UTF-8, Windows-1252, UTF-16, whole files, and
// character positions.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Utf8Validity) {
  struct Case {
    std::string bytes;
    bool valid;
    bool validStart;  // valid when the last sequence may be cut by the end
  };
  const Case cases[] = {
      {"", true, true},
      {"plain ASCII text, long enough for whole words", true, true},
      {"Z\u00fcrich \u6771\u4eac \U0001F600", true, true},
      {"\xC3", false, true},                  // cut two-byte sequence
      {"abc\xF0\x9F\x98", false, true},       // cut four-byte sequence
      {"\xC3(", false, false},                // lead without its continuation
      {"\x80", false, false},                 // lone continuation byte
      {"\xC0\x80", false, false},             // overlong NUL
      {"\xE0\x80\xAF", false, false},         // overlong three-byte form
      {"\xED\xA0\x80", false, false},         // surrogate
      {"\xF4\x90\x80\x80", false, false},     // above U+10FFFF
      {"\xF5\x80\x80\x80", false, false},
      {"\xE9t\xE9", false, false},            // Windows-1252 text
      {std::string("a\0b", 3), true, true},   // NUL is a character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(IsValidUtf8Start(c.bytes), c.validStart) << c.bytes;
  }
  EXPECT_EQ(ValidUtf8Length("0123456789ab\xC3\xA9x\xFFyz"), 15u);
  std::string ascii(150, '\x7F');
  EXPECT_TRUE(IsAscii(ascii));
  for (size_t i = 0; i < ascii.size(); ++i) {
    std::string text = ascii;
    text[i] = '\x80';
    EXPECT_FALSE(IsAscii(text)) << i;
  }
}

// The fast check of whole texts agrees with the byte-by-byte walk on texts built from the bytes
// where the rules change, valid sequences among them, at every length around the 16-byte steps.
TEST(TextEncoding, FastUtf8CheckAgreesWithTheWalk) {
  const char* pieces[] = {"a", "\x7F", "\x80", "\x8F", "\x90", "\x9F", "\xA0", "\xBF", "\xC0", "\xC1", "\xC2",
                          "\xDF", "\xE0", "\xE1", "\xED", "\xEF", "\xF0", "\xF3", "\xF4", "\xF5", "\xFF",
                          "\u00e9", "\u6771", "\U0001F600", "\U0010FFFF", "\uD7FF", "\uE000"};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  int valid = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    const size_t count = next() % 24;
    for (size_t k = 0; k < count; ++k) text += pieces[next() % std::size(pieces)];
    if (next() % 2) text = std::string(next() % 20, 'x') + text;
    const bool walk = ValidUtf8Length(text) == text.size();
    valid += walk;
    ASSERT_EQ(IsValidUtf8(text), walk) << ::testing::PrintToString(text);
  }
  EXPECT_GT(valid, 1000);  // the valid side was tried too
}

// The five bytes that Windows-1252 leaves unassigned decode to the C1 controls of their number.
TEST(TextEncoding, Windows1252) {
  std::string out;
  AppendWindows1252AsUtf8("a\x80\x81\x8D\x8F\x90\x9D\x8C\x9F\xA0\xE9\xFF", out);
  EXPECT_EQ(out, "a\u20AC\u0081\u008D\u008F\u0090\u009D\u0152\u0178\u00A0\u00E9\u00FF");
}

TEST(TextEncoding, Utf16) {
  struct Case {
    std::string bytes;  // little endian
    bool final;
    std::string text;
    size_t used;
  };
  const Case cases[] = {
      {std::string("A\0\xFC\0\x2C\x67", 6), true, "A\u00FC\u672C", 6},
      {std::string("\x3D\xD8\x00\xDE", 4), true, "\U0001F600", 4},           // surrogate pair
      {std::string("\x3D\xD8", 2), false, "", 0},                            // pair cut by the block
      {std::string("\x3D\xD8", 2), true, "\xFF", 2},                         // pair cut by the end
      {std::string("\x00\xDEx\0", 4), true, "\xFFx", 4},                     // lone low surrogate
      {std::string("x\0y", 3), false, "x", 2},                               // half a unit waits
      {std::string("x\0y", 3), true, "x\xFF", 3},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(AppendUtf16AsUtf8(c.bytes, false, c.final, out), c.used);
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  AppendUtf16AsUtf8(std::string("\xD8\x3D\xDE\x00\x00Z", 6), true, true, out);
  EXPECT_EQ(out, "\U0001F600Z");
}

TEST(TextEncoding, WholeFiles) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"[A]\nk=\u00e9\n", "[A]\nk=\u00e9\n"},
      {"\xEF\xBB\xBF[A]\n", "[A]\n"},
      {"[A]\nk=\xE9\x80\n", "[A]\nk=\u00e9\u20AC\n"},                      // not UTF-8: Windows-1252
      {"\xEF\xBB\xBFk=\xE9", "k=\u00e9"},                                    // a mark over Windows-1252
      {std::string("\xFF\xFE[\0A\0]\0\xE9\0", 10), "[A]\u00e9"},
      {std::string("\xFE\xFF\0[\0A\0]\xD8\x00", 10), "[A]\uFFFD"},           // lone surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.bytes;
}

TEST(TextEncoding, CharacterOffsets) {
  const std::string text = "a\u00fc\u6771\U0001F600z";
  const size_t offsets[] = {0, 1, 3, 6, 10, 11, 11};
  for (size_t i = 0; i < std::size(offsets); ++i) EXPECT_EQ(Utf8CharacterOffset(text, i), offsets[i]) << i;
}

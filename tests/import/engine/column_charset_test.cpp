// What a column's character set holds: the check a bulk run makes before a row reaches its file.
#include "import/engine/column_charset.h"

#include <gtest/gtest.h>

TEST(ColumnCharset, HoldsOnlyTheCharactersOfItsSet) {
  struct Case {
    const char* charset;
    const char* text;
    const char* misfit;  // empty when the column holds the text
  };
  const Case cases[] = {
      {"utf8mb4", "Z\u00fcrich \u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac \U0001F600", ""},
      {"utf8mb3", "\u6771\u4eac \u20ac", ""},
      {"utf8", "a\U0001F600", "character \"\U0001F600\" (U+1F600) is not in character set utf8"},
      {"ascii", "abc", ""},
      {"ascii", "caf\u00e9", "character \"\u00e9\" (U+00E9) is not in character set ascii"},
      // The server's latin1 is Windows-1252 with the five bytes it leaves as control characters.
      {"latin1", "Z\u00fcrich \u00e9 \u00ff \u20ac \u0152 \u0153 \u2122 \u0081\u009d", ""},
      {"latin1", "\u20ac\u0395", "character \"\u0395\" (U+0395) is not in character set latin1"},
      {"latin1", "x\U0001F600", "character \"\U0001F600\" (U+1F600) is not in character set latin1"},
      {"latin1", "\u0080", "character (U+0080) is not in character set latin1"},
      {"LATIN1", "\u6771", "character \"\u6771\" (U+6771) is not in character set LATIN1"},
      {"cp1251", "\u041c\u043e\u0441\u043a\u0432\u0430", ""},
      {"cp1251", "\u00e9", "character \"\u00e9\" (U+00E9) is not in character set cp1251"},
      {"greek", "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", ""},
      {"sjis", "\u6771\u4eac", ""},
      {"sjis", "\U0001F600", "character \"\U0001F600\" (U+1F600) is not in character set sjis"},
      {"binary", "\U0001F600", ""},
      {"somethingnew", "\U0001F600", ""},  // unknown sets are the server's to judge
      // Text that is not UTF-8 cannot be stored as what it was meant to be in any column.
      {"utf8mb4", "M\xFCller", "byte 0xFC is not UTF-8"},
      {"latin1", "\xC3", "byte 0xC3 is not UTF-8"},
      {"utf8mb4", "\xED\xA0\x80", "byte 0xED is not UTF-8"},  // a surrogate
      {"utf8mb4", "\xC0\xAF", "byte 0xC0 is not UTF-8"},      // an overlong form
  };
  for (const Case& c : cases) {
    TColumnCharset charset(c.charset);
    EXPECT_EQ(charset.Misfit(c.text), c.misfit) << c.charset << ": " << c.text;
  }
}

TEST(ColumnCharset, ShowsBytesThatAreNoUtf8InHex) {
  EXPECT_EQ(TColumnCharset::Shown("M\xFCller \u00e9\xC3"), "M\\xFCller \u00e9\\xC3");
}

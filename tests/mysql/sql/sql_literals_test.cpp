#include "mysql/sql/sql_literals.h"

#include <gtest/gtest.h>

#include "mysql/sql/code_pages.h"
#include "mysql/sql/mysql_scanner.h"
#include "mysql/sql/sql_text.h"

namespace {

using namespace std::string_literals;

TEST(SqlLiterals, MySqlEscapeEscapesEverySpecialCharacter) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"a'b", "a\\'b"},
      {"a\nb", "a\\nb"},
      {"\0"s, "\\0"},
      {"\r\x1a", "\\r\\Z"},
      {"\"\\", "\\\"\\\\"},
      {"x\\'; DROP TABLE t; --", "x\\\\\\'; DROP TABLE t; --"},
      {"\xe9t\xe9", "\xe9t\xe9"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(MySqlEscape(c.text), c.escaped) << c.escaped;
}

// Where a backslash is an ordinary character, only single quotes change.
TEST(SqlLiterals, QuotesDoubledLeaveEveryOtherByte) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"a'b", "a''b"}, {"''", "''''"}, {"'", "''"}, {"a\\'; --", "a\\''; --"}, {"\\\n\"\0"s, "\\\n\"\0"s}, {"", ""},
  };
  for (auto& c : cases) {
    std::string out = "<";
    AppendQuotesDoubled(out, c.text);
    EXPECT_EQ(out, "<" + c.escaped) << c.text;
  }
}

// Where the session's mode is not known, quotes and backslashes are doubled and nothing else changes:
// no mode can then take a byte of the text for the literal's end.
TEST(SqlLiterals, AnUnknownModeDoublesQuotesAndBackslashes) {
  struct Case {
    std::string text, literal;
  } cases[] = {
      {"plain", "'plain'"},
      {"it's", "'it''s'"},
      {"back\\slash", "'back\\\\slash'"},
      {"ends\\", "'ends\\\\'"},
      {"\\'; DROP TABLE t; --", "'\\\\''; DROP TABLE t; --'"},
      {"''", "''''''"},
      {"\0\n\r\x1a\"\t"s, "'\0\n\r\x1a\"\t'"s},
      {"\xc3\xbcnic\xc3\xb6" "de", "'\xc3\xbcnic\xc3\xb6" "de'"},
      {"", "''"},
  };
  for (auto& c : cases) EXPECT_EQ(QuotedLiteral(c.text, TLiteralEscaping::UnknownMode), c.literal) << c.text;
}

// Texts are looked at eight bytes at a time: a special byte is found wherever it stands, in the
// first, a middle or the last (overlapping) word, and next to bytes above 127.
TEST(SqlLiterals, MySqlEscapeFindsASpecialByteAtEveryPlace) {
  for (size_t size = 1; size <= 20; ++size) {
    const std::string plain(size, '\xe9');
    EXPECT_EQ(MySqlEscape(plain), plain) << size;
    for (size_t at = 0; at < size; ++at) {
      for (char special : {'\0', '\n', '\'', '\\'}) {
        std::string text = plain;
        text[at] = special;
        const std::string escaped = MySqlEscape(text);
        EXPECT_EQ(escaped.size(), size + 1) << size << " " << at;
        EXPECT_EQ(escaped[at], '\\') << size << " " << at;
      }
    }
  }
}

// The copy that checks as it goes agrees with the check at every size and place of a special byte,
// copies exactly the text's bytes and writes nothing beyond them.
TEST(SqlLiterals, CopyUnescapedTextAgreesWithTheCheck) {
  for (size_t size = 0; size <= 20; ++size) {
    std::string plain(size, 'a');
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<char>(i % 2 ? '\xe9' : 'a' + i);
    std::string copy(size + 1, '#');
    EXPECT_EQ(CopyUnescapedText(copy.data(), plain), copy.data() + size) << size;
    EXPECT_EQ(copy, plain + "#") << size;
    for (size_t at = 0; at < size; ++at) {
      for (char special : {'\0', '\n', '\x1f', '\'', '"', '\\'}) {
        std::string text = plain;
        text[at] = special;
        EXPECT_TRUE(MayNeedEscape(text)) << size << " " << at;
        EXPECT_EQ(CopyUnescapedText(copy.data(), text), nullptr) << size << " " << at;
      }
    }
  }
}

// Reading the escaped text back as the server reads a literal must give the value, and no quote may
// stand unescaped in it.
TEST(SqlLiterals, EscapedTextNeverEndsItsLiteral) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string escaped = MySqlEscape(all + "'\\'" + all);
  std::string read;
  for (size_t i = 0; i < escaped.size(); ++i) {
    ASSERT_NE(escaped[i], '\'') << "unescaped quote at " << i;
    if (escaped[i] != '\\') {
      read += escaped[i];
      continue;
    }
    const char next = escaped[++i];
    read += next == '0' ? '\0' : next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'Z' ? '\x1a' : next;
  }
  EXPECT_EQ(read, all + "'\\'" + all);
}

// A literal in either escaping reads back as its text where the session reads it that way: the
// scanner that splits scripts and finds a LOAD DATA file name reads it as the server does.
TEST(SqlLiterals, QuotedLiteralsReadBackAsTheirText) {
  const TZMySqlScanner backslash;
  const TZSqlScanner quotesDoubled;
  struct Case {
    std::string text;
    TLiteralEscaping escaping;
    std::string literal;
  } cases[] = {
      {"a'\n\0\x1a\\\"b"s, TLiteralEscaping::Backslash, "'a\\'\\n\\0\\Z\\\\\\\"b'"},
      {"it's \\", TLiteralEscaping::QuotesDoubled, "'it''s \\'"},
      {"", TLiteralEscaping::Backslash, "''"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(QuotedLiteral(c.text, c.escaping), c.literal) << c.text;
    const TZSqlScanner& reader = c.escaping == TLiteralEscaping::Backslash ? backslash : quotesDoubled;
    EXPECT_EQ(reader.UnquoteLiteral(c.literal), c.text) << c.literal;
  }
}

TEST(SqlLiterals, ByteLiterals) {
  EXPECT_EQ(HexLiteral(""), "NULL");
  EXPECT_EQ(HexLiteral("\x01\xab"s), "0x01AB");
  EXPECT_EQ(ByteaLiteral(""), "NULL");
  EXPECT_EQ(ByteaLiteral("a'\\\x01\xff"), "a\\\\047\\\\134\\\\001\\\\377");
  EXPECT_EQ(OctalByte(8), "010");
  EXPECT_EQ(StringFromBuffer(nullptr, 5), "");
  EXPECT_EQ(StringFromBuffer("a\0b", 3), "a\0b"s);
}

TEST(SqlText, Comparisons) {
  EXPECT_TRUE(TextEquals("Select", "sELECT"));
  EXPECT_FALSE(TextEquals("\xe9", "\xc9"));
  struct Case {
    std::string a, b;
    bool heads;
  } cases[] = {
      {"abc", "abd", false}, {"ab", "abd", true}, {"SELECT", "SEL", true},
      {"", "x", false},      {"", "", true},      {"Ab", "ab", false},
  };
  for (auto& c : cases) EXPECT_EQ(HeadsEqual(c.a, c.b), c.heads) << c.a << "/" << c.b;
  EXPECT_EQ(IndexOfText({"a", "B", "b"}, "b"), 1);
  EXPECT_EQ(IndexOfText({"a"}, "c"), -1);
}

TEST(SqlText, StatementHelpers) {
  struct Case {
    std::string type;
    int decimals;
  } types[] = {{"decimal(10,2)", 2}, {"float(7,3) unsigned", 3}, {"double", 4}, {"int(11)", 4}, {"", 4}};
  for (auto& c : types) EXPECT_EQ(DecimalsOfType(c.type), c.decimals) << c.type;

  struct Strip {
    std::string text, stripped;
  } strips[] = {
      {"SELECT 1;;", "SELECT 1"}, {";", ""},           {"SELECT 1; ", "SELECT 1; "},
      {" SELECT 1 ;\n;", "SELECT 1"}, {"", ""},         {"SELECT ';'", "SELECT ';'"},
  };
  for (auto& c : strips) EXPECT_EQ(StripTrailingSemicolons(c.text), c.stripped) << c.text;
}

TEST(CodePages, ConvertEncoding) {
  struct Case {
    std::string text;
    TEncodingType source, target;
    std::string converted;
  } cases[] = {
      {"abc \xc0", etNone, etKoi8r, "abc \xe1"},   // windows-1251 A to KOI8-R
      {"\xe1", etKoi8r, etCp1251, "\xc0"},
      {"\xe1", etKoi8r, etNone, "\xc0"},
      {"\xc0", etCp1251, et866, "\x80"},
      {"\x8a", etNone, etIso88592, "\xa9"},        // windows-1250 S caron to ISO 8859-2
      {"\x8a", etCp1250, etIso88592, "\xa9"},
      {"\x88", etCp1251, etKoi8r, "?"},            // the euro sign has no KOI8-R code
      {"\x98", etCp1251, etKoi8r, "\x98"},         // undefined in windows-1251: unchanged
      {"\xc0", etKoi8u, et866, "\xc0"},            // no table for the pair
      {"\xc0", etKoi8r, etKoi8r, "\xc0"},
      {"", etNone, etKoi8r, ""},
  };
  for (auto& c : cases) EXPECT_EQ(ConvertEncoding(c.text, c.source, c.target), c.converted) << c.text;

  // Every Cyrillic letter of windows-1251 goes to KOI8-R and back unchanged.
  std::string letters;
  for (int c = 0xc0; c <= 0xff; ++c) letters += static_cast<char>(c);
  EXPECT_EQ(ConvertEncoding(ConvertEncoding(letters, etNone, etKoi8r), etKoi8r, etNone), letters);
}

}  // namespace

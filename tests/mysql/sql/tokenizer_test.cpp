/*
 * Checks the tokenizer's Take functions, each of which cuts one token off the front of a string,
 * returns its kind and leaves the rest for the next call. AllTokens repeats one of them until the
 * text is empty, so trailing blanks show as a last empty token. Further tests cover putting tokens
 * back, unquoting, delimiter-driven pieces and list items, and dollar-quote tags.
 */
#include "mysql/sql/tokenizer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TakeFn = std::function<TTokenKind(std::string&, std::string&)>;

// Every token of the text as "kind:token", joined by "|".
std::string AllTokens(std::string text, const TakeFn& take) {
  std::string out, token;
  while (!text.empty()) {
    TTokenKind kind = take(text, token);
    if (!out.empty()) out += "|";
    out += std::to_string(kind) + ":" + token;
  }
  return out;
}

// TakeToken reads no decimal point, so "12.5" gives three tokens, and a doubled single or double
// quote gives two strings while a doubled backquote stays in one name; bytes above 0x7F join the
// word around them.
TEST(Tokenizer, TakeTokenSplitsTextIntoTokens) {
  struct Case {
    std::string text, tokens;
  } cases[] = {
      {"  \t ", "0:"},
      {"a\nb", "3:a|1:\n|3:b"},
      {"'ab\\'c'd", "4:'ab\\'c'|3:d"},
      {"'it''s'", "4:'it'|4:'s'"},
      {"$1", "1:$|2:1"},
      {"12.5 db.table", "2:12|1:.|2:5|3:db|1:.|3:table"},
      {"x\xe9y+1", "3:x\xe9y|1:+|2:1"},
      {"'open", "4:'open"},
      {"'a\\\\' b", "4:'a\\\\'|3:b"},             // an escaped backslash does not escape the quote
      {"`a``b` c", "4:`a``b`|3:c"},                // a doubled backquote stays inside the name
      {"\"x\"\"y\"", "4:\"x\"|4:\"y\""},
      {"a:=b", "3:a|1::|1:=|3:b"},
  };
  for (auto& c : cases) EXPECT_EQ(AllTokens(c.text, TakeToken), c.tokens) << c.text;
}

// Blanks alone are consumed whole, which is what lets AllTokens end on them.
TEST(Tokenizer, TakeTokenEmptiesBlankText) {
  std::string text = "  \t ", token = "x";
  EXPECT_EQ(TakeToken(text, token), tkNone);
  EXPECT_EQ(token, "");
  EXPECT_EQ(text, "");
  text = "";
  EXPECT_EQ(TakeToken(text, token), tkNone);
}

TEST(Tokenizer, SkipLineEndsAndNameTokens) {
  struct Case {
    std::string text, tokens;
  } cases[] = {
      {"a\nb", "3:a|3:b"},
      {"a\r\n\r\n", "3:a|0:"},
  };
  for (auto& c : cases) EXPECT_EQ(AllTokens(c.text, TakeTokenSkipLineEnds), c.tokens) << c.text;

  // A bracketed name comes back without brackets; with no "]" only the "[" is taken and the token
  // is empty.
  std::string text = "\n[order lines] x", token;
  EXPECT_EQ(TakeNameToken(text, token), tkWord);
  EXPECT_EQ(token, "order lines");
  EXPECT_EQ(text, " x");

  text = "[open x";
  EXPECT_EQ(TakeNameToken(text, token), tkWord);
  EXPECT_EQ(token, "");
  EXPECT_EQ(text, "open x");
}

TEST(Tokenizer, TakeTokenWithKeywords) {
  const std::vector<std::string> keywords = {"select", "from"};
  struct Case {
    std::string text;
    const std::vector<std::string>* keywords;
    TTokenKind kind;
    std::string token, rest;
    int index;
  } cases[] = {
      {"12.50 x", nullptr, tkNumber, "12.50", " x", -1},
      {"12. x", nullptr, tkNumber, "12.", " x", -1},
      {"12.", nullptr, tkNumber, "12.", "", -1},
      {"from t", &keywords, tkKeyword, "from", " t", 1},
      {"FROM t", &keywords, tkWord, "FROM", " t", -1},
      {"from t", nullptr, tkWord, "from", " t", -1},
      {"\n'from'", &keywords, tkString, "'from'", "", -1},
  };
  // index gets the keyword's list position, 1 for "from", or -1; keywords match with case, and
  // unlike TakeToken a number keeps its "." and the digits after it.
  for (auto& c : cases) {
    std::string text = c.text, token;
    int index = 99;
    EXPECT_EQ(TakeTokenWithKeywords(text, c.keywords, token, index), c.kind) << c.text;
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
}

// The blanks before "b" are not restored.
TEST(Tokenizer, PutBackTokenRestoresToken) {
  std::string text = "a  b", token;
  TakeToken(text, token);
  TakeToken(text, token);
  PutBackToken(token, text);
  EXPECT_EQ(text, "b");
  PutBackToken("", text);
  EXPECT_EQ(text, "b");
}

TEST(Tokenizer, Unquote) {
  struct Case {
    std::string value, text, name;
  } cases[] = {
      {"'abc'", "abc", "abc"},   {"'abc", "abc", "abc"},     {"`a`", "a", "a"},
      {"'", "", ""},             {"abc", "abc", "abc"},      {"'a\"", "a\"", "a\""},
      {"[a b]", "[a b]", "a b"}, {"[a", "[a", "a"},          {"", "", ""},
  };
  // Both calls also write the result back; quotes go even when the closing one is missing or
  // differs, and only UnquoteName strips square brackets.
  for (auto& c : cases) {
    std::string value = c.value;
    EXPECT_EQ(UnquoteText(value), c.text) << c.value;
    EXPECT_EQ(value, c.text);
    value = c.value;
    EXPECT_EQ(UnquoteName(value), c.name) << c.value;
    EXPECT_EQ(value, c.name);
  }
}

// Leading delimiters are skipped and the one that ends a token stays in the rest; TakeListItem
// also holds quoted runs and groups opened by a leading "(" together, so "count(a, b)" still
// breaks at its comma.
TEST(Tokenizer, PiecesAndListItems) {
  const std::string fieldDelims = " ,\t\r\n";
  struct Case {
    bool listItem;
    std::string delimiters, text, token, rest;
  } cases[] = {
      {false, "() ,.", "decimal(10,2)", "decimal", "(10,2)"},
      {false, "() ,.", "(10,2)", "10", ",2)"},
      {false, ",", ",,,", "", ""},
      {true, fieldDelims, "  count(a, b) cnt", "count(a", ", b) cnt"},
      {true, fieldDelims, "(a, (b)) x", "(a, (b))", " x"},
      {true, fieldDelims, "'x, y' z", "'x, y'", " z"},
      {true, fieldDelims, "'x\\', y", "'x\\'", ", y"},  // no escape rule inside list items
      {true, fieldDelims, "\"open", "\"open", ""},
      {true, fieldDelims, "(a", "(a", ""},
      {true, fieldDelims, "(a)(b) c", "(a)(b)", " c"},
      {true, fieldDelims, "`a b` c", "`a", " b` c"},  // backquotes are not list quotes
      {true, ";,", "a;b", "a", ";b"},
  };
  for (auto& c : cases) {
    std::string text = c.text, token = "junk";
    if (c.listItem) TakeListItem(text, c.delimiters, token);
    else TakePiece(text, c.delimiters, token);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// start is the opening "$" and end the closing tag's last "$", both 1-based: in "x $tag$a$b$tag$
// y" the close spans 11 to 15. An unclosed body is still found and ends at the text's last
// position, while a tag starting with a digit or holding "-" is no tag.
TEST(Tokenizer, FindDollarQuoteEnd) {
  struct Case {
    std::string chars;
    int start;
    bool found;
    int end;
  } cases[] = {
      {"$$abc$$ x", 1, true, 7},
      {"x $tag$a$b$tag$ y", 3, true, 15},
      {"$tag$ open", 1, true, 10},
      {"$TAG$ a $tag$", 1, true, 13},  // the closing tag is case-sensitive: not found
      {"$1$", 1, false, 0},
      {"$a-b$", 1, false, 0},
      {"$abc", 1, false, 0},
      {"a$$", 1, false, 0},
      {"$", 1, false, 0},
  };
  for (auto& c : cases) {
    int end = -1;
    EXPECT_EQ(FindDollarQuoteEnd(c.chars, c.start, end), c.found) << c.chars;
    EXPECT_EQ(end, c.end) << c.chars;
  }
}

// Of the 32 delimiters, "$", "\", "?" and whitespace are checked; underscore, quotes and bytes
// above 0x7F are not delimiters.
TEST(Tokenizer, CharacterClasses) {
  EXPECT_EQ(TokenDelimiters.size(), 32u);
  for (char c : std::string("$\\\n\r\t ?")) EXPECT_TRUE(IsDelimiter(c)) << int(c);
  for (char c : std::string("_a0'`\"\x80")) EXPECT_FALSE(IsDelimiter(c)) << int(c);
  EXPECT_TRUE(IsLetter('_'));
  EXPECT_FALSE(IsLetter('\xe9'));
  EXPECT_TRUE(IsQuote('`'));
}

}  // namespace

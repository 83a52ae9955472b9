#include "import/readers/import_common.h"

#include <gtest/gtest.h>

TEST(SplitCSVLine, FieldsByDelimiterAndQuote) {
  struct Case {
    const char* line;
    char quote, delimiter;
    std::vector<std::string> fields;
    bool open = false;  // the last field's quote is not closed
  };
  const Case cases[] = {
      {"a,\"b,c\",d", '"', ',', {"a", "b,c", "d"}},
      {"\"say \"\"hi\"\"\",x", '"', ',', {"say \"hi\"", "x"}},
      {"a,,b", '"', ',', {"a", "", "b"}},
      {"a,b,", '"', ',', {"a", "b", ""}},
      {"", '"', ',', {""}},
      {"\"open,to the end", '"', ',', {"open,to the end"}, true},
      {"a,\"x\"\"", '"', ',', {"a", "x\""}, true},  // a doubled quote does not close
      {"a\"b\",c", '"', ',', {"a\"b\"", "c"}},               // a quote inside a field is ordinary
      // The text after the closing quote stays in the value as it stands, quotes and all.
      {"\"a\" \"b\",c", '"', ',', {"a \"b\"", "c"}},
      {"\"a\"x", '"', ',', {"ax"}},
      {"\"12\" pipe|x", '"', '|', {"12 pipe", "x"}},
      {"\"a\"\"b\"c\"\"d,e", '"', ',', {"a\"bc\"\"d", "e"}},
      {"\"a,b\"c,\"d\"", '"', ',', {"a,bc", "d"}},
      {"\"a\"", '"', ',', {"a"}},
      {"\"\",\"\"", '"', ',', {"", ""}},
      {"\"a\"|b\"|c", '\0', '|', {"\"a\"", "b\"", "c"}},     // no quote character
      {"x\ty\t", '"', '\t', {"x", "y", ""}},
  };
  std::vector<std::string> fields{"stale", "values", "here", "and", "more"};
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCSVLine(c.line, c.quote, c.delimiter, fields), c.open) << c.line;
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  std::vector<std::string> untouched{"keep"};
  SplitCSVLine("a,b", '"', '\0', untouched);
  EXPECT_EQ(untouched, std::vector<std::string>{"keep"});
}

// Lines joined from known fields split back into them, with the fields' lengths chosen so that
// delimiters and quotes fall on every byte position of an 8-byte block, at the ends of the line,
// and in lines short and long (beyond 256 bytes). Quoted fields double their quotes; the views of
// every field, also of several that needed their quotes undoubled, stay valid for the whole row.
TEST(SplitCSVFields, GivesBackTheFieldsALineWasJoinedFrom) {
  auto text = [](size_t length, char fill) {
    std::string field;
    for (size_t i = 0; i < length; ++i) field += static_cast<char>(fill + i % 7);
    return field;
  };
  struct Case {
    const char* name;
    int quotedFrom;  // the fields from this one on stand between quotes; -1: none
    char quote;    // of the splitter; #0: none
    std::string inner;  // put in the middle of every other field (a quote to be doubled, say)
  };
  const Case cases[] = {
      {"plain", -1, '"', ""},
      {"plain, a quote inside a field", -1, '"', "x\""},
      {"no quote character", -1, '\0', "\"'"},
      {"quoted", 0, '"', ""},
      {"quoted with doubled quotes", 0, '"', "\""},
      {"quoted, delimiters inside", 0, '"', ","},
      {"plain fields, then quoted ones", 3, '"', ""},
      {"plain fields, then quoted ones with doubled quotes", 3, '"', "x\""},
  };
  for (const auto& c : cases) {
    for (size_t lengths : {1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 40u, 130u}) {
      std::vector<std::string> fields;
      for (size_t i = 0; i < 6; ++i) {
        std::string field = text((lengths + i) % (lengths + 1), 'a');
        if (i % 2 == 1) field.insert(field.size() / 2, c.inner);
        fields.push_back(field);
      }
      std::string line;
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        const bool quoted = c.quotedFrom >= 0 && static_cast<int>(i) >= c.quotedFrom;
        if (!quoted) {
          line += fields[i];
          continue;
        }
        line += '"';
        for (char ch : fields[i]) line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += '"';
      }
      std::vector<std::string_view> views{"stale"};
      std::string unquoted = "stale";
      EXPECT_FALSE(SplitCSVFields(line, c.quote, ',', views, unquoted)) << c.name << ": " << line;
      EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), fields) << c.name << ": " << line;
    }
  }
  std::vector<std::string_view> views;
  std::string unquoted;
  EXPECT_TRUE(SplitCSVFields("a,\"b\"\"c", '"', ',', views, unquoted));  // open to the end
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), (std::vector<std::string>{"a", "b\"c"}));
  struct Edge {
    const char* line;
    std::vector<std::string> fields;
  };
  // Also lines of sixteen bytes and more, whose delimiters are looked for sixteen at a time: at their
  // ends and at the edge of two blocks, with fewer fields than the row before.
  const Edge edges[] = {{"", {""}},
                        {",", {"", ""}},
                        {",b", {"", "b"}},
                        {",,,", {"", "", "", ""}},
                        {",,,,,,,,,,,,,,,,", std::vector<std::string>(17, "")},
                        {"0123456789abcde,0123456789abcdef", {"0123456789abcde", "0123456789abcdef"}},
                        {"0123456789abcdef,", {"0123456789abcdef", ""}}};
  for (const auto& e : edges) {
    SplitCSVFields(e.line, '"', ',', views, unquoted);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), e.fields) << e.line;
  }
}

// The quote state carried over the lines of a row: a scan answers whether its text ends inside an
// open quoted field.
TEST(ScanCSVQuotes, FollowsQuotesAcrossLines) {
  struct Case {
    std::vector<const char*> lines;  // scanned one after the other from a field start
    std::vector<bool> open;
  };
  const Case cases[] = {
      {{"a,\"b", "c\"", "d"}, {true, false, false}},
      {{"\"x\"\"", "y\"\"\"", ""}, {true, false, false}},   // doubled quotes stay inside
      {{"\"x\" junk,\"", "more\",z"}, {true, false}},         // a second quoted field opens
      {{"a\"b", "c"}, {false, false}},                         // not at a field start: ordinary
      {{"\"\"", "x"}, {false, false}},                         // an empty quoted field
  };
  for (const auto& c : cases) {
    TCSVQuoteState state;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      bool open = ScanCSVQuotes(c.lines[i], '"', ',', state);
      EXPECT_EQ(open, c.open[i]) << c.lines[0] << " line " << i;
      if (!open) state = TCSVQuoteState();  // the row ended: the next line starts one
    }
  }
}

TEST(CharText, RoundTripsThroughTheTextForm) {
  struct Case {
    char c;
    const char* text;
  };
  const Case cases[] = {{',', ","}, {'!', "!"}, {'#', "#"}, {'\x7f', "\x7f"}, {'\t', "#9"}, {' ', "#32"}, {'\0', "#0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CharToText(c.c), c.text);
    char read = '?';
    EXPECT_TRUE(TextToChar(c.text, '?', read)) << c.text;
    EXPECT_EQ(read, c.c) << c.text;
  }
  char read = '?';
  EXPECT_TRUE(TextToChar("", ';', read));
  EXPECT_EQ(read, ';');
  // A separator is an ASCII character: any other text leaves it as it was.
  for (const char* bad : {"ab", "#x", "#abc", "##", "#300", "#233", "\u00a7", "#-1", "# 9"}) {
    read = '?';
    EXPECT_FALSE(TextToChar(bad, ';', read)) << bad;
    EXPECT_EQ(read, '?') << bad;
  }
  EXPECT_EQ(CharToText('\xE9'), "#233");
  EXPECT_EQ(DefaultCSVDelimiter(), ',');
}

// A delimiter or quote beyond ASCII is one character of the text, several bytes long: never split
// inside another character that begins with the same byte (the copyright sign and the section sign
// both begin with 0xC2), also when the other one is ASCII.
TEST(SplitCSVLine, DelimitersAndQuotesBeyondAscii) {
  struct Case {
    const char* line;
    char32_t quote, delimiter;
    std::vector<std::string> fields;
    bool open = false;
  };
  const Case cases[] = {
      {"a\u00a7b\u00a7", U'"', U'\u00a7', {"a", "b", ""}},
      {"a\u00a9b\u00a7c", U'"', U'\u00a7', {"a\u00a9b", "c"}},
      {"\u00abx\u00a7y\u00bb\u00a7z", U'\u00bb', U'\u00a7', {"\u00abx", "y\u00bb", "z"}},  // « opens no quote
      {"\u00abx\u00a7y\u00ab\u00a7z", U'\u00ab', U'\u00a7', {"x\u00a7y", "z"}},
      {"\u00aba\u00ab\u00abb\u00ab\u00a7c", U'\u00ab', U'\u00a7', {"a\u00abb", "c"}},
      {"\u00aba,b\u00ab,c", U'\u00ab', U',', {"a,b", "c"}},
      {"\"a\"\u20acb\u20ac", U'"', U'\u20ac', {"a", "b", ""}},
      {"\u00abopen\u00a7to the end", U'\u00ab', U'\u00a7', {"open\u00a7to the end"}, true},
      {"\U0001F600x\U0001F600y", U'"', U'\U0001F600', {"", "x", "y"}},
  };
  std::vector<std::string> fields;
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCSVLine(c.line, c.quote, c.delimiter, fields), c.open) << c.line;
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  TCSVQuoteState state;
  EXPECT_TRUE(ScanCSVQuotes("a\u00a7\u00abb", U'\u00ab', U'\u00a7', state));
  EXPECT_FALSE(ScanCSVQuotes("c\u00ab\u00a7d", U'\u00ab', U'\u00a7', state));
}

// The text form of a delimiter or a quote: one character as written in UTF-8, or "#" and its code
// (the form the wizard writes for every character outside "!" to code 127); anything longer is
// refused.
TEST(CodePointText, RoundTripsAndRefusesMoreThanOneCharacter) {
  struct Case {
    char32_t c;
    const char* text;
  };
  const Case cases[] = {{U',', ","}, {U'\t', "#9"}, {U' ', "#32"}, {0, "#0"}, {U'\u00a7', "#167"}, {U'\u20ac', "#8364"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CodePointToText(c.c), c.text);
    char32_t read = U'?';
    EXPECT_TRUE(TextToCodePoint(c.text, U';', read)) << c.text;
    EXPECT_EQ(read, c.c) << c.text;
  }
  struct Read {
    const char* text;
    char32_t c;
  };
  for (const Read& r : {Read{"\u00a7", U'\u00a7'}, Read{"\U0001F600", U'\U0001F600'}, Read{"#", U'#'}, Read{"", U';'}}) {
    char32_t read = U'?';
    EXPECT_TRUE(TextToCodePoint(r.text, U';', read)) << r.text;
    EXPECT_EQ(read, r.c) << r.text;
  }
  for (const char* text : {"ab", "\u00a7\u00a7", "#x", "#-1", "# 5", "#1114112", "#55296", "\xA7"}) {
    char32_t read = U'?';
    EXPECT_FALSE(TextToCodePoint(text, U';', read)) << text;
    EXPECT_EQ(read, U'?') << text;
  }
}

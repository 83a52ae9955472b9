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
  const Case cases[] = {{',', ","}, {'!', "!"}, {'\x7f', "\x7f"}, {'\t', "#9"}, {' ', "#32"}, {'\0', "#0"}, {'\xE9', "#233"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CharToText(c.c), c.text);
    EXPECT_EQ(TextToChar(c.text, '?'), c.c) << c.text;
  }
  EXPECT_EQ(TextToChar("", ';'), ';');
  EXPECT_EQ(TextToChar("ab", ';'), ';');
  EXPECT_EQ(TextToChar("#x", ';'), '\0');
  EXPECT_EQ(TextToChar("#300", ';'), static_cast<char>(300 & 0xFF));
  EXPECT_EQ(DefaultCSVDelimiter(), ',');
}

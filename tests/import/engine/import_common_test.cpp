#include "import/engine/import_common.h"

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
      {"\"a\" \"b\",c", '"', ',', {"a", "c"}},               // the rest after the closing quote goes
      {"\"a\"x", '"', ',', {"a"}},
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

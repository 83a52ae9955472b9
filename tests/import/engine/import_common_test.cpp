#include "import/engine/import_common.h"

#include <gtest/gtest.h>

TEST(SplitCSVLine, FieldsByDelimiterAndQuote) {
  struct Case {
    const char* line;
    char quote, delimiter;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a,\"b,c\",d", '"', ',', {"a", "b,c", "d"}},
      {"\"say \"\"hi\"\"\",x", '"', ',', {"say \"hi\"", "x"}},
      {"a,,b", '"', ',', {"a", "", "b"}},
      {"a,b,", '"', ',', {"a", "b", ""}},
      {"", '"', ',', {""}},
      {"\"open,to the end", '"', ',', {"open,to the end"}},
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
    SplitCSVLine(c.line, c.quote, c.delimiter, fields);
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  std::vector<std::string> untouched{"keep"};
  SplitCSVLine("a,b", '"', '\0', untouched);
  EXPECT_EQ(untouched, std::vector<std::string>{"keep"});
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

#include "import/engine/bulk_file_writer.h"

#include <gtest/gtest.h>

namespace {

// A value of nullptr stands for NULL.
std::string Written(const std::vector<std::string>& values, char delimiter, char quote, int nullAt = -1) {
  std::vector<TBulkValue> row;
  for (size_t i = 0; i < values.size(); ++i) row.push_back({values[i], static_cast<int>(i) == nullAt});
  TStringStream stream;
  TBulkFileWriter writer(stream, delimiter, quote);
  writer.WriteRow(row);
  writer.Flush();
  return stream.DataString();
}

}  // namespace

// The file is read with fields terminated by "|", optionally enclosed by the double quote, lines
// terminated by LF and the backslash as escape character: every value must come back unchanged.
TEST(BulkFileWriter, EscapesEveryValueForTheLoad) {
  struct Case {
    std::vector<std::string> values;
    char quote;
    const char* line;
  };
  const Case cases[] = {
      {{"a", "b\"c", ""}, '"', "\"a\"|\"b\"\"c\"|\"\"\n"},
      {{"C:\\dir\\", "\\N", "x|y"}, '"', "\"C:\\\\dir\\\\\"|\"\\\\N\"|\"x|y\"\n"},
      {{"line1\nline2\r", std::string("nul\0byte", 8)}, '"', "\"line1\\nline2\\r\"|\"nul\\0byte\"\n"},
      {{"NULL", "\t\x1a\xE9"}, '"', "\"NULL\"|\"\t\x1a\xE9\"\n"},
      {{"a", "b\"c"}, '\0', "a|b\"c\n"},
      {{"x|y", "back\\"}, '\0', "x\\|y|back\\\\\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.values, '|', c.quote), c.line);
}

// Values are looked at several bytes at a time: a byte to escape is found at every place of a value
// of every length, and a tab, which looks alike at first, stays as it is.
TEST(BulkFileWriter, EscapesAtEveryPlaceOfAValue) {
  struct Case {
    char byte;
    const char* written;
  };
  const Case cases[] = {{'"', "\"\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\0', "\\0"}, {'\t', "\t"}};
  for (const auto& c : cases) {
    for (size_t length = 1; length <= 40; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string value(length, 'a');
        value[at] = c.byte;
        const std::string expected =
            "\"" + std::string(at, 'a') + c.written + std::string(length - at - 1, 'a') + "\"\n";
        ASSERT_EQ(Written({value}, '|', '"'), expected) << int{c.byte} << " at " << at << " of " << length;
      }
    }
  }
}

// A row longer than the writer's block goes out in pieces, escaped alike across their seams.
TEST(BulkFileWriter, RowsLongerThanABlock) {
  const std::string a(400000, 'a'), quotes(200000, '"');
  EXPECT_EQ(Written({"x", a + "\n" + quotes, "", "y"}, '|', '"', 2),
            "\"x\"|\"" + a + "\\n" + quotes + quotes + "\"|\\N|\"y\"\n");
  EXPECT_EQ(Written({a + "|", "z"}, '|', '\0'), a + "\\||z\n");
}

// A number or date is copied as it stands, unless the file delimits or quotes by one of its bytes.
TEST(BulkFileWriter, PlainValuesEscapedWhereTheirBytesAreSpecial) {
  struct Case {
    char delimiter, quote;
    const char* line;
  };
  const Case cases[] = {
      {'|', '"', "\"-12.5\"|\"2024-03-05 10:30:00\"\n"},
      {'|', '\0', "-12.5|2024-03-05 10:30:00\n"},
      {'-', '\0', "\\-12.5-2024\\-03\\-05 10:30:00\n"},
      {' ', '\0', "-12.5 2024-03-05\\ 10:30:00\n"},
      {'|', '.', ".-12..5.|.2024-03-05 10:30:00.\n"},
  };
  for (const auto& c : cases) {
    std::vector<TBulkValue> row{{"-12.5", false, true}, {"2024-03-05 10:30:00", false, true}};
    TStringStream stream;
    TBulkFileWriter writer(stream, c.delimiter, c.quote);
    writer.WriteRow(row);
    writer.Flush();
    EXPECT_EQ(stream.DataString(), c.line) << c.delimiter << c.quote;
  }
}

TEST(BulkFileWriter, NullIsABareBackslashN) {
  EXPECT_EQ(Written({"a", "", "b"}, '|', '"', 1), "\"a\"|\\N|\"b\"\n");
  EXPECT_EQ(Written({"a", ""}, '|', '\0', 1), "a|\\N\n");
}

TEST(BulkFileWriter, AFailedBlockRaises) {
  struct FailingStream : TStringStream {
    void Write(const void*, size_t) override { throw EWriteError("disk full"); }
  } stream;
  const std::string value(1000, 'x');
  std::vector<TBulkValue> row{{value, false}};
  TBulkFileWriter writer(stream, '|', '"');
  EXPECT_THROW(
      for (int i = 0; i < 1000; ++i) writer.WriteRow(row), EWriteError);
}

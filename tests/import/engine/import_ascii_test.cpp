// The text source: fixed-width and delimited lines, skipped lines and map specs, written to a
// stream so that each case shows the values the source produced.
#include "import/engine/import_ascii.h"

#include <gtest/gtest.h>

#include "tests/import/engine/temp_text_file.h"
#include "tests/support/memory_dataset.h"

namespace {

struct TextRun {
  std::string output;  // the bulk lines, or the failure message
};

// Reads `content` with the given map, delimiter and skip count into a bulk stream of bare values.
TextRun ReadText(const std::string& content, TStringList map, char delimiter, int skipFirstRows = 0,
                 char quote = '"') {
  TempTextFile file(content);
  TQImportASCII source;
  source.SetFileName(file.Path());
  source.SetMap(map);
  source.Delimiter = delimiter;
  source.Quote = quote;
  source.SkipFirstRows = skipFirstRows;
  TStringStream stream;
  TextRun run;
  try {
    source.ExecuteToStream(&stream, '|', '\0');
    run.output = stream.DataString();
  } catch (const std::exception& e) {
    run.output = e.what();
  }
  return run;
}

}  // namespace

TEST(TextSource, FixedWidthTakesCharactersByPositionAndSize) {
  struct Case {
    const char* entry;
    const char* value;
  };
  const Case cases[] = {
      {"0;5", "ABCDE"}, {"5;5", "FG"}, {"10;3", ""}, {" 2 ; 2 ", "CD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadText("ABCDEFG\n", TStringList{std::string("f=") + c.entry}, '\0').output, std::string(c.value) + "\n")
        << c.entry;
  }
  EXPECT_EQ(ReadText(" AB  CD \r\n", TStringList{"a=0;4", "b=4;4"}, '\0').output, "AB|CD\n");  // trimmed
}

TEST(TextSource, DelimitedTakesFieldsByNumber) {
  TStringList map{"a=1", "b=3", "c=4"};
  EXPECT_EQ(ReadText("x, y ,z\n", map, ',').output, "x|z|\n");
  EXPECT_EQ(ReadText("\"a\",\"b\"\"c\",\"d,e\"\n", TStringList{"a=3", "b=2"}, ',').output, "d,e|b\"c\n");
  EXPECT_EQ(ReadText("\"a\"|b\n", TStringList{"a=1", "b=2"}, '|', 0, '\0').output, "\"a\"|b\n");
  EXPECT_EQ(ReadText("1\t2\n", TStringList{"a=2"}, '\t').output, "2\n");
}

// A field number below 1, a negative position or a size below 1 would only ever give empty values.
TEST(TextSource, MapSpecsMustBeUsable) {
  struct Case {
    const char* entry;
    char delimiter;
    bool usable;
  };
  const Case cases[] = {
      {"x", ',', false},     {"", ',', false},      {"1.5", ',', false},   {"0", ',', false},
      {"-3", ',', false},    {"1", ',', true},      {"5", '\0', false},   {"a;5", '\0', false},
      {"1;b", '\0', false},  {"1;2;3", '\0', false}, {"-2;3", '\0', false}, {"1;0", '\0', false},
      {"0;1", '\0', true},   {"1;2", '\0', true},
  };
  for (const auto& c : cases) {
    std::string output = ReadText("ABC\n", TStringList{std::string("f=") + c.entry}, c.delimiter).output;
    EXPECT_EQ(output == "Missing definition of map", !c.usable) << c.entry << " -> " << output;
  }
}

TEST(TextSource, SkipsFirstRowsAndBlankLines) {
  TStringList map{"a=1"};
  EXPECT_EQ(ReadText("\nheader\n1\n \t\n2\n", map, ',', 2).output, "1\n2\n");
  EXPECT_EQ(ReadText("h1\nh2\nh3\n1\n", map, ',', 2).output, "h3\n1\n");
  EXPECT_EQ(ReadText("1\n\n\n2", map, ',').output, "1\n2\n");
}

TEST(TextSource, FileOfBlankLinesStillAsksForTheFinalCommit) {
  TMemoryDataSet table;
  table.FieldDefs.Add("a", ftString);
  table.Open();
  TempTextFile file("\n  \n\r\n");
  TQImportASCII source;
  source.SetDataSet(&table);
  source.SetFileName(file.Path());
  source.SetMap(TStringList{"a=1"});
  int commits = 0;
  source.OnNeedCommit = [&](TQImport*) { ++commits; };
  source.Execute();
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(commits, 1);
}

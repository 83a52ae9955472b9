// The text source: fixed-width and delimited lines, skipped lines and map specs, written to a
// stream so that each case shows the values the source produced.
#include "import/readers/import_ascii.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/import/engine/temp_text_file.h"
#include "tests/support/memory_dataset.h"

namespace {

struct TextRun {
  std::string output;  // the bulk lines, or the failure message
  std::string errors;  // the failed rows' lines, each ending with LF
};

// Reads the file at `path` with the given map, delimiter and skip count into a bulk stream of bare
// values (line ends and NULs in values escaped as "\n", "\r", "\0").
TextRun ReadFile(const std::string& path, TStringList map, char delimiter, int skipFirstRows = 0, char quote = '"') {
  TQImportASCII source;
  source.SetFileName(path);
  source.SetMap(map);
  source.Delimiter = delimiter;
  source.Quote = quote;
  source.SkipFirstRows = skipFirstRows;
  source.ErrorLog = true;
  source.ErrorLogFileName.clear();
  TStringStream stream;
  TextRun run;
  try {
    source.ExecuteToStream(&stream, '|', '\0');
    run.output = stream.DataString();
  } catch (const std::exception& e) {
    run.output = e.what();
  }
  for (const std::string& line : source.Errors()) run.errors += line + "\n";
  return run;
}

TextRun ReadText(const std::string& content, TStringList map, char delimiter, int skipFirstRows = 0,
                 char quote = '"') {
  TempTextFile file(content);
  return ReadFile(file.Path(), map, delimiter, skipFirstRows, quote);
}

std::string TextFixture(const std::string& name) { return std::string(KV_FIXTURES) + "/text/" + name; }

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
  EXPECT_EQ(ReadText(" x , y \n z ,w\n", TStringList{"a=1", "b=2", "c=1"}, ',').output, "x|y|x\nz|w|z\n");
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

// Every file of the fixture table arrives as the same UTF-8 values, whatever its encoding, byte
// order mark and line ends.
TEST(TextSource, DecodesEveryEncodingAndLineEndIntoUtf8) {
  const std::string table = "1|Z\u00fcrich\n2|\u0391\u03b8\u03ae\u03bd\u03b1\n3|\u041c\u043e\u0441\u043a\u0432\u0430\n"
                            "4|\u6771\u4eac\n5|\U0001F600 ok\n6|\u20ac \u0152\n";
  struct Case {
    const char* file;
    int skip;
    std::string values;
  };
  const Case cases[] = {
      {"utf8.csv", 1, table},
      {"utf8_bom.csv", 1, table},
      {"utf16le_bom.csv", 1, table},
      {"utf16be_bom.csv", 1, table},
      {"crlf.csv", 1, table},
      {"cr.csv", 1, table},
      {"utf8_bom_no_header.csv", 0, "1|Z\u00fcrich\n2|x\n"},
      {"cp1252.csv", 1,
       "1|Z\u00fcrich\n6|\u20ac \u0152\n7|\u201a\u0192\u201e\u2026\u2030 \u0160\u017d\u0161\u017e\u0178\n"
       "8|\u0081\u008d\u008f\u0090\u009d\n"},
  };
  for (const auto& c : cases) {
    TextRun run = ReadFile(TextFixture(c.file), TStringList{"id=1", "name=2"}, ',', c.skip);
    EXPECT_EQ(run.output, c.values) << c.file;
    EXPECT_EQ(run.errors, "") << c.file;
  }
}

// A UTF-8 file with one stray Windows-1252 line stays UTF-8: that line fails with its number and
// every other line keeps its accents.
TEST(TextSource, AStrayWindows1252LineFailsAlone) {
  struct Case {
    const char* file;
    std::string firstAndLast;  // the first and the last value stored
    std::string error;
    size_t rows;
  };
  const Case cases[] = {
      {"stray_cp1252_early.csv", "1|caf\u00e9\n4|na\u00efve\n", " - line 3: Line 3 is not valid UTF-8 text\n", 3},
      {"stray_cp1252_late.csv", "1|caf\u00e9\n2002|d\u00e9j\u00e0 vu\n", " - line 2002: Line 2002 is not valid UTF-8 text\n",
       2001},
  };
  for (const auto& c : cases) {
    TextRun run = ReadFile(TextFixture(c.file), TStringList{"id=1", "name=2"}, ',', 1);
    const size_t firstEnd = run.output.find('\n') + 1;
    EXPECT_EQ(run.output.substr(0, firstEnd) + run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1),
              c.firstAndLast)
        << c.file;
    EXPECT_EQ(static_cast<size_t>(std::count(run.output.begin(), run.output.end(), '\n')), c.rows) << c.file;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.file << ": " << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.file;
  }
}

TEST(TextSource, QuotedValuesHoldTheirLineEnds) {
  struct Case {
    const char* file;
    std::string values;
  };
  const Case cases[] = {
      {"quoted_line_ends.csv", "1|line one\\nline two|\n2|crlf one\\r\\nline two|\n3|say \"hi\", then\\nbye|x\n4|plain|\n"},
      {"quoted_crlf_file.csv", "1|line one\\r\\nline two|\n4|plain|\n"},
      {"nul.csv", "1|a\\0b|\n2|3\\04|\n"},
  };
  for (const auto& c : cases) {
    TextRun run = ReadFile(TextFixture(c.file), TStringList{"id=1", "note=2", "more=3"}, ',', 1);
    EXPECT_EQ(run.output, c.values) << c.file;
    EXPECT_EQ(run.errors, "") << c.file;
  }
  // Without a quote character a quote is ordinary and every line is a row.
  EXPECT_EQ(ReadText("\"a\nb\"\n", TStringList{"a=1"}, ',', 0, '\0').output, "\"a\nb\"\n");
}

// A row that cannot be read fails with a message naming its line, is not stored, and the rows
// around it are.
TEST(TextSource, RowsThatCannotBeReadFailWithTheirLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string values;
    std::string error;
    int skip = 0;
  };
  const std::string utf8Start(300000, 'a');  // more than the block that decides the encoding
  const Case cases[] = {
      {"unclosed quote", "", "1|ok\n", "The quoted value opened in line 3 is not closed: 2 lines not imported"},
      {"unclosed after a closed one", "1,\"a\nb\",\"c\nd\n", "", "The quoted value opened in line 2 is not closed: 3 lines not imported"},
      {"invalid UTF-8 later in the file", "\u00e9\n" + utf8Start + "\nbad \xE9t\xE9\nok\n",
       "\u00e9\n" + utf8Start + "\nok\n", "Line 3 is not valid UTF-8 text"},
      // A header row is passed over even when it cannot be read, unless it swallows the file.
      {"header not valid UTF-8", "\u00e9\n" + utf8Start + "\nh\xE9\n" + "x\n", "x\n", "", 3},
      {"header that never closes its quote", "id,\"name\n1,a\n", "", "The quoted value opened in line 1 is not closed: 2 lines not imported",
       1},
      {"lone UTF-16 surrogate", std::string("\xFF\xFE" "a\0\n\0\x00\xD8x\0\n\0b\0", 14), "a\nb\n",
       "Line 2 is not valid UTF-16LE text"},
  };
  for (const auto& c : cases) {
    TextRun run = c.content.empty() ? ReadFile(TextFixture("unclosed_quote.csv"), TStringList{"id=1", "note=2"}, ',', 1)
                                    : ReadText(c.content, TStringList{"a=1"}, ',', c.skip);
    EXPECT_EQ(run.output, c.values) << c.name;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.name << ": " << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), c.error.empty() ? 0 : 1) << c.name;
  }
}

TEST(TextSource, FixedWidthCountsCharacters) {
  TextRun run = ReadFile(TextFixture("fixed_utf8.txt"), TStringList{"id=0;2", "name=2;6", "code=8;3"}, '\0');
  EXPECT_EQ(run.output, "1|Z\u00fcrich|ab\n2|\u6771\u4eac|cd\n3|\U0001F600x|ef\n");
}

/*
 * Tests the DBF table source. Each test builds a small table in a scratch directory with the
 * dbfbuild helpers, or reads a reader fixture, then runs the source in one of two ways: into a
 * bulk stream through StreamRows, or row by row into an in-memory data set. Tests check the values
 * produced, the per-record failure messages and the file-level failures thrown as exceptions. The
 * cases cover dates, skipped and deleted records, row limits, trimming, code-page decoding and
 * damaged tables or memo files. Format settings given to one run are checked to be gone from the
 * global settings afterwards.
 */
#include "import/readers/import_dbf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf_builder.h"
#include "fixture_text.h"
#include "import_source_helpers.h"
#include "import/engine/import_error.h"
#include "platform/errors.h"
#include "platform/format_settings.h"
#include "tests/support/memory_dataset.h"

using namespace dbfbuild;

namespace {
// Six bytes of "name" and eight of "since" make each record built by Rec fifteen bytes long, one
// deletion flag byte included.
const std::vector<TDbfField> kFields = {{"name", 'C', 6}, {"since", 'D', 8}};

// The flag byte comes first ('*' for a deleted record, ' ' for a live one in these tests), then
// the name and date passed through Left with the widths of kFields.
std::string Rec(char flag, const std::string& name, const std::string& since = "20020101") {
  return flag + Left(name, 6) + Left(since, 8);
}

// Every call writes the file under the name t.dbf, and its result serves as the path for
// SetFileName.
std::string Table(const TScratchDir& dir, const std::vector<std::string>& records) {
  return dir.Write("t.dbf", DbfTable({.fields = kFields, .records = records}));
}
}  // namespace

// A table written by python3-dbf: deleted records are left out, D fields become dates in the run's
// short date format, memo fields their texts, map specs match field names in any case.
TEST(ImportDBF, ImportsATableIntoAStream) {
  TQImportDBF import;
  import.SetFileName(ReaderFixture("dbase3.dbf"));
  SetMapLines(import, {"who=name", "when=Since", "flag=ACTIVE", "memo=notes"});
  import.Formats().ShortDateFormat = "dd.mm.yyyy";
  std::vector<std::string> rows = StreamRows(import);
  // There are four rows because the fixture's deleted records are left out.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Smith, John|31.01.2024|T|short memo");
  // A record with empty fields gives an empty date, "?" for the logical field and an empty memo.
  EXPECT_EQ(rows[2], "empty||?|");
  // Only the first 22 characters are compared, as the memo of this record runs on beyond them.
  EXPECT_EQ(rows[3].substr(0, 22), "after|31.12.2002|T|lin");
  // The ShortDateFormat set through Formats() applied only to the run.
  EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-mm-dd");  // the run's format is gone again
}

// Blanks and eight zeros are no date; any other text that is no date fails its row.
TEST(ImportDBF, DateFields) {
  // stored is the raw eight bytes of the D field; a failing record gives no row but one message.
  struct Case {
    std::string stored;
    std::vector<std::string> imported, failures;
  };
  // "\\N" is how a null date reaches the stream; the message quotes the value without its trailing
  // blanks, as "2002" shows.
  const Case cases[] = {
      {"20021231", {"2002-12-31"}, {}},
      {"00000000", {"\\N"}, {}},
      {"        ", {"\\N"}, {}},
      {"20020230", {}, {"record 1: Column 'd': '20020230' is not a date"}},
      {"2002    ", {}, {"record 1: Column 'd': '2002' is not a date"}},
      {"abcdefgh", {}, {"record 1: Column 'd': 'abcdefgh' is not a date"}},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    TQImportDBF import;
    import.SetFileName(Table(dir, {Rec(' ', "x", c.stored)}));
    SetMapLines(import, {"d=SINCE"});
    import.SetDestinationColumns({DescribeColumn("d", "date", true, "", false)});
    std::vector<std::string> failures;
    EXPECT_EQ(StreamRows(import, &failures), c.imported) << c.stored;
    EXPECT_EQ(failures, c.failures) << c.stored;
  }
}

TEST(ImportDBF, SkippedAndDeletedRecords) {
  struct Case {
    const char* what;
    int skipFirstRows;
    bool skipDeleted;
    int importRecCount;
    std::vector<std::string> names;
  };
  // Records a and d are deleted. Skipping counts records in the file, deleted ones too: skipping 2
  // drops a and b, leaving c, e, f, g. The limit counts only imported rows: b, c, e, with d not
  // counted.
  const Case cases[] = {
      {"deleted left out", 0, true, 0, {"b", "c", "e", "f", "g"}},
      {"deleted kept", 0, false, 0, {"a", "b", "c", "d", "e", "f", "g"}},
      {"first two skipped", 2, true, 0, {"c", "e", "f", "g"}},
      {"first one skipped", 1, false, 0, {"b", "c", "d", "e", "f", "g"}},
      {"row limit counts imported rows", 0, true, 3, {"b", "c", "e"}},
  };
  TScratchDir dir;
  std::string path = Table(dir, {Rec('*', "a"), Rec(' ', "b"), Rec(' ', "c"), Rec('*', "d"), Rec(' ', "e"),
                                 Rec(' ', "f"), Rec(' ', "g")});
  for (const auto& c : cases) {
    TQImportDBF import;
    import.SetFileName(path);
    SetMapLines(import, {"n=NAME"});
    import.SkipFirstRows = c.skipFirstRows;
    import.SkipDeleted = c.skipDeleted;
    import.ImportRecCount = c.importRecCount;
    EXPECT_EQ(StreamRows(import), c.names) << c.what;
  }
}

// On the data-set road the constant FieldFormats entry fills KIND in every row, a blank date
// becomes NULL, and 29 February 2024 is accepted.
TEST(ImportDBF, ImportsIntoADataSetRowByRow) {
  TScratchDir dir;
  TMemoryDataSet table;
  table.FieldDefs.Add("NAME", ftString, 10);
  table.FieldDefs.Add("SINCE", ftDate);
  table.FieldDefs.Add("KIND", ftString, 10);
  table.Open();
  TQImportDBF import;
  import.SetFileName(Table(dir, {Rec(' ', "ann", "20240229"), Rec(' ', "bob", "        ")}));
  SetMapLines(import, {"name=NAME", "since=SINCE"});
  import.FieldFormats().Add().FieldName = "KIND";
  import.FieldFormats()[0].ConstantValue = "dbf";
  import.SetDataSet(&table);
  int commits = 0;
  import.OnNeedCommit = [&commits](TQImport*) { ++commits; };
  import.Execute();
  EXPECT_EQ(table.Log, (std::vector<std::string>{"INSERT ann|2024-02-29|dbf", "INSERT bob|NULL|dbf"}));
  EXPECT_EQ(commits, 1);
}

// A table without records inserts nothing, yet OnNeedCommit still fires exactly once.
TEST(ImportDBF, EmptyTableImportsNothingAndStillAsksForTheCommit) {
  TScratchDir dir;
  TMemoryDataSet table;
  table.FieldDefs.Add("NAME", ftString, 10);
  table.Open();
  TQImportDBF import;
  import.SetFileName(dir.Write("empty.dbf", DbfTable({.fields = kFields, .records = {}})));
  SetMapLines(import, {"name=NAME"});
  import.SetDataSet(&table);
  int commits = 0;
  import.OnNeedCommit = [&commits](TQImport*) { ++commits; };
  import.Execute();
  EXPECT_TRUE(table.Log.empty());
  EXPECT_EQ(commits, 1);
}

// Its column would stay empty in every row.
TEST(ImportDBF, AMappedFieldThatTheTableLacksFailsTheRun) {
  // A missing mapped field makes StreamRows throw EQImportError, naming both the field and the
  // file; ADD_FAILURE is reached only if nothing is thrown.
  TScratchDir dir;
  TQImportDBF import;
  import.SetFileName(Table(dir, {Rec(' ', "a")}));
  SetMapLines(import, {"who=name", "nothing=nosuchfield"});
  try {
    StreamRows(import);
    ADD_FAILURE() << "imported";
  } catch (const EQImportError& error) {
    EXPECT_EQ(error.Message(), "Field nosuchfield of the MAP is not found in the table " + import.FileName());
  }
}

// The file is far too short for a header. OnBeforeImport never fires, while OnAfterImport does,
// and the decimal separator set for the run is restored anyway.
TEST(ImportDBF, UnreadableTableEndsTheRunBeforeItsFirstRow) {
  TScratchDir dir;
  TQImportDBF import;
  import.SetFileName(dir.Write("bad.dbf", "\x03 short"));
  SetMapLines(import, {"name=NAME"});
  import.Formats().DecimalSeparator = ',';
  bool before = false, after = false;
  import.OnBeforeImport = [&before](TQImport*) { before = true; };
  import.OnAfterImport = [&after](TQImport*) { after = true; };
  try {
    StreamRows(import);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Table file is invalid!");
  }
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
}

// Values lose the blanks and control characters at both ends, however many, wherever the words of
// eight bytes that the trimming looks at begin and end; blanks inside stay.
TEST(ImportDBF, ValuesAreTrimmed) {
  // Each value is padded with these blanks to the 24-byte field width.
  const std::string blanks(24, ' ');
  struct Case {
    std::string stored;  // at most 24 bytes, padded with blanks
    std::string imported;
  };
  const Case cases[] = {
      {"x", "x"},
      {std::string(23, ' ') + "x", "x"},
      {std::string(8, ' ') + "a b", "a b"},
      {std::string(7, ' ') + "ab       c", "ab       c"},
      {"\t  a  \x01", "a"},
      {std::string(9, ' ') + "\x8c\xae\xe1", "Мос"},  // code page 866
      {"", ""},
  };
  std::vector<std::string> records, expected;
  for (const Case& c : cases) {
    // Each record is the live flag followed by exactly 24 bytes, so a case with 23 leading blanks
    // puts its "x" in the last byte.
    records.push_back(" " + (c.stored + blanks).substr(0, 24));
    expected.push_back(c.imported);
  }
  TScratchDir dir;
  TQImportDBF import;
  import.SetFileName(
      dir.Write("t.dbf", DbfTable({.languageDriver = 0x65, .fields = {{"text", 'C', 24}}, .records = records})));
  SetMapLines(import, {"v=TEXT"});
  EXPECT_EQ(StreamRows(import), expected);
}

// Text decodes by the table's code page; a record whose mapped text is not valid in it fails alone,
// on both roads, with its record and field named; an unmapped field cannot fail a record.
TEST(ImportDBF, TextDecodesByTheTableCodePage) {
  TScratchDir dir;
  // Only "name" is mapped in this test; "other" holds bytes that must not matter.
  std::vector<TDbfField> fields = {{"name", 'C', 6}, {"other", 'C', 2}};
  std::string path = dir.Write("t.dbf", DbfTable({.languageDriver = 0x65,  // code page 866
                                                  .fields = fields,
                                                  .records = {" \x8c\xae\xe1\xaa\xa2\xa0ok", " ab    \xef\xff"}}));
  TQImportDBF bulk;
  bulk.SetFileName(path);
  SetMapLines(bulk, {"n=NAME"});
  // In code page 866 the second record's bytes in "other" are not mapped, so they are never
  // decoded.
  EXPECT_EQ(StreamRows(bulk), (std::vector<std::string>{"Москва", "ab"}));

  // This rewrites the same path. Record 2 has 0xAA in its mapped name and fails; record 3 has 0xAA
  // only in the unmapped "other" field and imports as "c".
  dir.Write("t.dbf", DbfTable({.languageDriver = 0xCB,  // code page 1253, which leaves 0xAA unassigned
                               .fields = fields,
                               .records = {" \xd9\xec\xdd\xe3\xe1 ok", " b\xaa      ", " c     \xaa\xaa"}}));
  for (bool stream : {true, false}) {
    SCOPED_TRACE(stream ? "bulk" : "row by row");
    TMemoryDataSet table;
    table.FieldDefs.Add("N", ftString, 10);
    table.Open();
    TQImportDBF import;
    import.SetFileName(path);
    import.ErrorLog = true;
    SetMapLines(import, {"n=NAME"});
    if (stream) {
      EXPECT_EQ(StreamRows(import), (std::vector<std::string>{"Ωμέγα", "c"}));
    } else {
      import.SetDataSet(&table);
      import.Execute();
      EXPECT_EQ(table.Log, (std::vector<std::string>{"INSERT Ωμέγα", "INSERT c"}));
    }
    ASSERT_EQ(import.Errors().Count(), 1);
    EXPECT_EQ(import.LastError(), "record 2: Column 'n': the text of field NAME is not valid in code page 1253");
    // Two rows are imported, records 1 and 3, while the failed record 2 is not counted.
    EXPECT_EQ(import.ImportedCount(), 2);
  }
}

// What the file cannot give fails the row that needs it, or the file when no row could have it; the
// records the file holds are imported whatever follows them.
TEST(ImportDBF, DamagedTablesSayWhatIsMissing) {
  // The memo field holds a block number, right-aligned by rec within its ten bytes; an empty block
  // string leaves it all blanks.
  const std::vector<TDbfField> fields = {{"name", 'C', 4}, {"notes", 'M', 10}};
  auto rec = [](const std::string& name, const std::string& block) {
    return " " + Left(name, 4) + std::string(10 - block.size(), ' ') + block;
  };
  const std::string memo = std::string("\x02", 1) + std::string(511, '\0') + "first\x1A\x1A";  // block 1
  struct Case {
    const char* what;
    std::vector<std::string> records;
    int64_t recordCount;
    bool memoFile;
    std::vector<std::string> map;
    std::vector<std::string> rows, failures;
    std::string fileFailure;
  };
  // In "memo past the end" record 2 points at block 9 of a memo file that holds only block 1, so
  // that record alone fails. In "table cut short" the header announces 30 records, but the file
  // ends inside the third, so records a and b import and one failure is reported.
  const Case cases[] = {
      {"memo past the end", {rec("a", "1"), rec("b", "9"), rec("c", "")}, -1, true, {"n=NAME", "m=NOTES"},
       {"a|first", "c|"}, {"record 2: Column 'm': the memo in block 9 lies beyond the end of the memo file"}, ""},
      {"no memo file for a mapped memo field", {rec("a", "1")}, -1, false, {"n=NAME", "m=NOTES"}, {}, {},
       "of the memo field NOTES does not exist"},
      {"no memo file, memo field not mapped", {rec("a", "1")}, -1, false, {"n=NAME"}, {"a"}, {}, ""},
      {"table cut short", {rec("a", ""), rec("b", ""), " c"}, 30, true, {"n=NAME"}, {"a", "b"},
       {"The table ends after record 2 of the 30 records its header announces"}, ""},
  };
  for (const Case& c : cases) {
    TScratchDir dir;
    std::string table = dir.Write("t.dbf", DbfTable({.version = 0x83, .fields = fields, .records = c.records,
                                                     .recordCount = c.recordCount, .endMarker = false}));
    if (c.memoFile) dir.Write("t.dbt", memo);
    TQImportDBF import;
    import.SetFileName(table);
    SetMapLines(import, c.map);
    std::vector<std::string> failures;
    // An empty fileFailure means the run should finish with rows and per-record failures;
    // otherwise it must throw a message built from the memo file's path.
    if (c.fileFailure.empty()) {
      EXPECT_EQ(StreamRows(import, &failures), c.rows) << c.what;
      EXPECT_EQ(failures, c.failures) << c.what;
    } else {
      try {
        StreamRows(import);
        ADD_FAILURE() << c.what << ": no failure";
      } catch (const EQImportError& error) {
        EXPECT_EQ(std::string(error.what()), "The memo file " + dir.File("t.dbt") + " " + c.fileFailure) << c.what;
      }
    }
  }
}

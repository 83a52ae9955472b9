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
const std::vector<TDbfField> kFields = {{"name", 'C', 6}, {"since", 'D', 8}};

std::string Rec(char flag, const std::string& name, const std::string& since = "20020101") {
  return flag + Left(name, 6) + Left(since, 8);
}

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
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Smith, John|31.01.2024|T|short memo");
  EXPECT_EQ(rows[2], "empty||?|");
  EXPECT_EQ(rows[3].substr(0, 22), "after|31.12.2002|T|lin");
  EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-mm-dd");  // the run's format is gone again
}

TEST(ImportDBF, DateFields) {
  struct Case {
    std::string stored, imported;
  };
  const Case cases[] = {
      {"20021231", "2002-12-31"}, {"00000000", "1899-12-30"}, {"        ", ""},
      {"20020230", "1899-12-30"}, {"2002    ", "1899-12-30"}, {"abcdefgh", "1899-12-30"},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    TQImportDBF import;
    import.SetFileName(Table(dir, {Rec(' ', "x", c.stored)}));
    SetMapLines(import, {"d=SINCE"});
    EXPECT_EQ(StreamRows(import), std::vector<std::string>{c.imported}) << c.stored;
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

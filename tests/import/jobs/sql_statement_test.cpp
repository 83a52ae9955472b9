/*
 * Checks the SQL text an import job logs for each row. Each case imports one CSV line into a
 * one-row in-memory table under one import mode and set of key columns. The OnImportRecord handler
 * appends file.SQLStatement of the current row to a string, which is then compared whole. The
 * expected texts show a decimal comma read as a point, an apostrophe escaped with a backslash, and
 * the null word x written as Null. Key columns stay out of SET and are matched in WHERE, joined by
 * AND.
 */
#include <gtest/gtest.h>

#include "import/jobs/import_file.h"
#include "import/readers/import_ascii.h"
#include "tests/import/jobs/temp_dir.h"
#include "tests/support/memory_dataset.h"

// The SQL-log text of every row of a run, captured after each post.
TEST(SQLStatement, EachImportModeLogsItsStatement) {
  // One run: the mode, the key column names (NAME matches the column name, as its expected WHERE
  // shows), the CSV line and the whole expected log.
  struct Case {
    TQImportMode Mode;
    std::vector<std::string> KeyColumns;
    std::string Line;
    std::string Expected;
  };
  const Case cases[] = {
      {qimInsertAll, {}, "8;it's;2,50;x", "INSERT INTO t (id, name, price, note)\n  VALUES (8, 'it\\'s', 2.5, Null);\n\n"},
      {qimUpdate, {"id"}, "7;it's;2,50;x",
       "UPDATE t\nSET    name = 'it\\'s',\n       price = 2.5,\n       note = Null \nWHERE  id = 7;\n\n"},
      {qimUpdate, {"id", "NAME"}, "7;old;1002,5;x", "UPDATE t\nSET    price = 1002.5,\n       note = Null \nWHERE  id = 7\nAND    name = 'old';\n\n"},
      {qimDelete, {"id"}, "7;old;0;x", "DELETE\nFROM   t\nWHERE  id = 7;\n\n"},
      {qimDelete, {"id", "name"}, "7;old;0;x", "DELETE\nFROM   t\nWHERE  id = 7\nAND    name = 'old';\n\n"},
      {qimInsertNew, {"id"}, "7;old;0;x", ""},  // already there: nothing applied, nothing logged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TTempDir dir;
    TMemoryDataSet table;
    table.FieldDefs.Add("id", ftInteger);
    table.FieldDefs.Add("name", ftString, 20);
    table.FieldDefs.Add("price", ftFloat);
    table.FieldDefs.Add("note", ftString, 20);
    // The row with id 7 that the update and delete cases hit, and that makes the insert-new case
    // apply nothing.
    table.AddRow({TVariant::Integer(7), TVariant::String("old"), TVariant::Double(1.0), TVariant::String("n")});
    table.Open();
    TkvImportDatabases databases;
    databases.Add().Name = "db";
    TkvImportFiles files;
    files.Databases = &databases;
    TkvImportFile& file = files.AddFile(iftCSV, 0, dir.Write("in.csv", c.Line + "\n"), "t");
    auto& source = static_cast<TQImportASCII&>(file.Importer());
    source.Delimiter = ';';
    // With a decimal comma, 2,50 reads as 2.5 and 1002,5 as 1002.5.
    source.Formats().DecimalSeparator = ',';
    source.Formats().ThousandSeparator = '.';
    source.Formats().NullValues = {"x"};
    source.SetMap({"id=1", "name=2", "price=3", "note=4"});
    for (const std::string& key : c.KeyColumns) source.KeyColumns().Add(key);
    source.ImportMode = c.Mode;
    source.SetDataSet(&table);
    std::string logged;
    // Called after each posted row, so a row that is not applied adds no text.
    source.OnImportRecord = [&](TQImport*) { logged += file.SQLStatement(source.Row()); };
    source.Execute();
    EXPECT_EQ(logged, c.Expected);
  }
}

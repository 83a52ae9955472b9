// The import engine writing into a table query, as the programs do: the destination opened with
// "select * from <table> limit 0" (keyed modes ask the server for the rows of their keys), commits
// when the engine asks for them.
#include <gtest/gtest.h>

#include "import/readers/import_ascii.h"
#include "tests/import/engine/temp_text_file.h"
#include "tests/mysql/dataset/dataset_fixture.h"

class ImportRoadTest : public DatasetTest {
 protected:
  // Imports the delimited text into t by the mode; answers the number of rows imported.
  int Import(const std::string& text, TQImportMode mode, TQImportAddType addType) {
    query.Close();
    Open("select * from `t` limit 0");
    TempTextFile file(text);
    TQImportASCII import;
    import.SetFileName(file.Path());
    import.Delimiter = ',';
    import.SetMap(TStringList{"id=1", "name=2", "amount=3"});
    import.SetKeyColumns(TStringList{"id"});
    import.ImportMode = mode;
    import.AddType = addType;
    import.CommitRecCount = 2;
    import.SetDataSet(&query);
    import.OnNeedCommit = [this](TQImport*) { transact.Commit(); };
    import.Execute();
    return import.ImportedCount();
  }
};

TEST_F(ImportRoadTest, EveryModeWritesTheRowsOfItsKind) {
  for (TQImportAddType addType : {qatAppend, qatInsert}) {
    Admin("DROP TABLE IF EXISTS t");
    Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(12,2))");
    EXPECT_EQ(Import("1,one,1.50\n2,two,2\n2,dup,3\n3,it's,4.25\n", qimInsertAll, addType), 3);
    EXPECT_EQ(Rows("t", "id"), "1|one|1.50;2|two|2.00;3|it's|4.25");
    Import("2,TWO,20\n4,four,4\n", qimUpdate, addType);
    EXPECT_EQ(Rows("t", "id"), "1|one|1.50;2|TWO|20.00;3|it's|4.25");
    Import("3,three,3\n5,five,5\n", qimUpdateOrInsert, addType);
    EXPECT_EQ(Rows("t", "id"), "1|one|1.50;2|TWO|20.00;3|three|3.00;5|five|5.00");
    Import("1,x,0\n6,six,6\n", qimInsertNew, addType);
    EXPECT_EQ(Rows("t", "id"), "1|one|1.50;2|TWO|20.00;3|three|3.00;5|five|5.00;6|six|6.00");
    Import("1,,\n2,,\n9,,\n", qimDelete, addType);
    EXPECT_EQ(Rows("t", "id"), "3|three|3.00;5|five|5.00;6|six|6.00");
    Import("3,,\n7,seven,7\n", qimDeleteOrInsert, addType);
    EXPECT_EQ(Rows("t", "id"), "5|five|5.00;6|six|6.00;7|seven|7.00");
    query.Close();
  }
}

// Row by row the server converts UTF-8 into each column's character set, and refuses (strict mode) a
// character that the column cannot hold: that row fails with the server's message, never as "?".
TEST_F(ImportRoadTest, ACharacterALatin1ColumnCannotHoldFailsItsRow) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20) CHARACTER SET latin1, amount DECIMAL(12,2))");
  query.Close();
  Open("select * from `t` limit 0");
  TempTextFile file("1,\u00e9 \u20ac \u0152,1\n2,\u0395\u03bb\u03bb\u03ac\u03b4\u03b1,2\n3,\U0001F600,3\n4,ok,4\n");
  TQImportASCII import;
  import.SetFileName(file.Path());
  import.Delimiter = ',';
  import.SetMap(TStringList{"id=1", "name=2", "amount=3"});
  import.ErrorLog = true;
  import.ErrorLogFileName = "";
  import.SetDataSet(&query);
  import.OnNeedCommit = [this](TQImport*) { transact.Commit(); };
  import.Execute();
  EXPECT_EQ(import.ImportedCount(), 2);
  ASSERT_EQ(import.Errors().Count(), 2);
  for (const std::string& error : import.Errors())
    EXPECT_NE(error.find("Incorrect string value: '\\x"), std::string::npos) << error;
  EXPECT_EQ(Rows("t", "id"), "1|\u00e9 \u20ac \u0152|1.00;4|ok|4.00");
  EXPECT_EQ(admin->Value("SELECT HEX(name) FROM `" + database + "`.t WHERE id = 1"), "E92080208C");
}

// Another client deletes and changes rows after the import read them and before it writes them (here
// from the engine's event between its key search and its change). A row that is gone fails with its
// key, in update and delete mode alike; a row that was changed ends holding every value the file
// gives it, also the values the import's own read still showed; no count claims a row not written.
TEST_F(ImportRoadTest, RowsAnotherClientChangesMeanwhile) {
  struct Case {
    TQImportMode Mode;
    std::string Expected;
  };
  const Case cases[] = {
      {qimUpdate, "1|ONE|10.00;3|three|3.00;4|four|4.00"},
      {qimUpdateOrInsert, "1|ONE|10.00;3|three|3.00;4|four|4.00"},
      {qimDelete, "4|four|4.00"},
      {qimDeleteOrInsert, "4|four|4.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    Admin("DROP TABLE IF EXISTS t");
    Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(12,2)) ENGINE=InnoDB");
    Admin("INSERT INTO t VALUES (1, 'one', 1), (2, 'two', 2), (3, 'three', 3), (4, 'four', 4)");
    query.Close();
    Open("select * from `t`");
    TempTextFile file("1,ONE,10\n2,TWO,20\n3,three,3\n");
    TQImportASCII import;
    import.SetFileName(file.Path());
    import.Delimiter = ',';
    import.SetMap(TStringList{"id=1", "name=2", "amount=3"});
    import.SetKeyColumns(TStringList{"id"});
    import.ImportMode = c.Mode;
    import.ErrorLog = true;
    import.ErrorLogFileName = "";
    import.CommitRecCount = 0;
    import.SetDataSet(&query);
    import.OnNeedCommit = [this](TQImport*) { transact.Commit(); };
    import.OnBeforePost = [this](TQImport*, TQImportRow& row, bool&) {
      if (row[0].Value == "2") Admin("DELETE FROM t WHERE id = 2");
      if (row[0].Value == "3") Admin("UPDATE t SET name = 'other', amount = 99 WHERE id = 3");
    };
    import.Execute();
    EXPECT_EQ(import.ImportedCount(), 2);
    ASSERT_EQ(import.Errors().Count(), 1);
    EXPECT_NE(import.Errors()[0].find("The row with key `id`=2 is no longer in the table"), std::string::npos)
        << import.Errors()[0];
    EXPECT_EQ(Rows("t", "id"), c.Expected);
    query.Close();
  }
}

// Without a key that names one row (the only unique one holds NULLs), a keyed write goes by the
// search's own condition, in a statement that changes the row only while that condition matches it
// alone: a row another client adds meanwhile under the same key makes the write change none, also in
// a table without transactions, and fail its row by the key.
TEST_F(ImportRoadTest, AWriteByAKeyThatMatchesMoreRowsNowChangesNone) {
  for (const char* engine : {"InnoDB", "MyISAM"}) {
    for (TQImportMode mode : {qimUpdate, qimUpdateOrInsert, qimDelete, qimDeleteOrInsert}) {
      SCOPED_TRACE(std::string(engine) + " " + std::to_string(mode));
      Admin("DROP TABLE IF EXISTS t");
      Admin(std::string("CREATE TABLE t (id INT NOT NULL, code INT NULL UNIQUE, name VARCHAR(20)) ENGINE=") + engine);
      Admin("INSERT INTO t VALUES (1, NULL, 'one'), (2, NULL, 'two'), (3, NULL, 'three')");
      query.Close();
      Open("select * from `t` limit 0");
      // Key 2 first: a write by a key without an index locks every row of an InnoDB table it reads.
      TempTextFile file("2,TWO\n1,ONE\n");
      TQImportASCII import;
      import.SetFileName(file.Path());
      import.Delimiter = ',';
      import.SetMap(TStringList{"id=1", "name=2"});
      import.SetKeyColumns(TStringList{"id"});
      import.ImportMode = mode;
      import.ErrorLog = true;
      import.ErrorLogFileName = "";
      import.SetDataSet(&query);
      import.OnNeedCommit = [this](TQImport*) { transact.Commit(); };
      import.OnBeforePost = [this](TQImport*, TQImportRow& row, bool&) {
        if (row[0].Value == "2") Admin("INSERT INTO t VALUES (2, NULL, 'another')");
      };
      import.Execute();
      ASSERT_EQ(import.Errors().Count(), 1);
      EXPECT_NE(import.Errors()[0].find("The key `id` = 2 matches more than one row of the table now: none of them was "
                                        "changed"),
                std::string::npos)
          << import.Errors()[0];
      const bool deletes = mode == qimDelete || mode == qimDeleteOrInsert;
      EXPECT_EQ(Rows("t", "id, name"), std::string(deletes ? "" : "1|NULL|ONE;") + "2|NULL|another;2|NULL|two;3|NULL|three");
      query.Close();
    }
  }
}

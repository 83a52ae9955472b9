// A bulk load whose file cannot be written whole (a file size limit stops the writing part of the way,
// while the server is already loading) fails its file: a table with transactions keeps none of the
// rows, one without keeps those the server loaded, and standard error says how many.
#include "tests/console/console_fixture.h"

TEST_F(Console, ABulkFileCutShortFailsItsLoad) {
  std::string source;
  for (int i = 1; i <= 300000; ++i) source += std::to_string(i) + ",some text of row " + std::to_string(i) + "\n";
  const std::string csv = Write("a.csv", source);
  const std::string table = "`" + database + "`.t";
  struct Case {
    const char* Engine;
    bool KeepsRows;
  } cases[] = {{"InnoDB", false}, {"MyISAM", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Engine);
    std::filesystem::remove(home + "/.zarn/.kelvado/bulk.csv");  // a kept file is never written again
    admin->Exec("DROP TABLE IF EXISTS " + table);
    admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY, note VARCHAR(40)) ENGINE=" + c.Engine);
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                       "\nImportType=3\n[FILE_00_MAP]\nid=1\nnote=2\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n"
                       "TempCSV=bulk.csv\nDeleteTempCSV=0\n");
    // Files of 4 MiB at most (the shell counts blocks of 512 bytes); with the limit's signal ignored
    // the write that goes beyond fails.
    TRun run = Run({"t.itm"}, "trap '' XFSZ && ulimit -f 8192 && ");
    EXPECT_EQ(run.Status, 4);
    EXPECT_NE(run.Output.find("Import failed."), std::string::npos) << run.Output;
    const std::string kept = Rows("SELECT COUNT(*) FROM " + table);
    std::string errors =
        "kelvadoc: " + csv + ": Cannot write file " + home + "/.zarn/.kelvado/bulk.csv: File too large\n";
    // How much the server read before the writing failed depends on timing (nothing at all when it
    // had not started): what a table without transactions keeps is said, exactly.
    if (c.KeepsRows) {
      if (kept != "0")
        errors += "kelvadoc: " + csv + ": " + kept +
                  " rows loaded before the failure stay in the table, which cannot roll them back\n";
    } else {
      EXPECT_EQ(kept, "0");
    }
    EXPECT_EQ(run.Errors, errors);
  }
}

// Records that the server skips with a warning (a CHECK constraint) fail by themselves, each named by
// its source line, as their rows would row by row; the line the engine failed before the file and
// the duplicate that IGNORE settles shift nothing. The other rows are stored, as many as the server
// counted. REPLACE makes the server refuse the whole load instead.
TEST_F(Console, BulkRecordsTheServerSkips) {
  const std::string csv = Write("a.csv", "1,5\n2,-3\n3,abc\n4,-1\n1,9\n6,8\n");
  const std::string table = "`" + database + "`.t";
  const std::string skip = "CONSTRAINT `t.v` failed for `" + database + "`.`t`";
  struct Case {
    const char* Engine;
    const char* Duplicates;
    int Status;
    std::string Errors;  // after the engine's line 3
    std::string Stored;
  } cases[] = {
      {"InnoDB", "0", 5,
       "kelvadoc: " + csv + ": line 2: " + skip + "\nkelvadoc: " + csv + ": line 4: " + skip + "\nkelvadoc: " + csv +
           ": records 3, deleted 0, skipped 1, warnings 3\n",
       "1:5,6:8"},
      {"MyISAM", "0", 5,
       "kelvadoc: " + csv + ": line 2: " + skip + "\nkelvadoc: " + csv + ": line 4: " + skip + "\nkelvadoc: " + csv +
           ": records 3, deleted 0, skipped 1, warnings 3\n",
       "1:5,6:8"},
      {"InnoDB", "1", 4, "kelvadoc: " + csv + ": " + skip + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Engine) + " " + c.Duplicates);
    admin->Exec("DROP TABLE IF EXISTS " + table);
    admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY, v INT CHECK (v > 0)) ENGINE=" + c.Engine);
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nv=2\n",
                               std::string("ImportKind=1\nDuplicateSolution=") + c.Duplicates + "\n"));
    const TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, c.Status);
    const std::string engineLine = "kelvadoc: " + csv + ": line 3: ";
    ASSERT_EQ(run.Errors.rfind(engineLine, 0), 0u) << run.Errors;
    EXPECT_EQ(run.Errors.substr(run.Errors.find('\n') + 1), c.Errors);
    EXPECT_EQ(Rows("SELECT IFNULL(GROUP_CONCAT(id, ':', v ORDER BY id), '') FROM " + table), c.Stored);
  }
}

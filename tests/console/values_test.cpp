// Every value arrives or its row says why: one template run row by row and in bulk stores the same
// table, and each value that does not convert or fit fails its row with a message that names it.
#include "tests/console/console_fixture.h"

namespace {

const char* const kRoadsTable =
    "(id INT PRIMARY KEY, name VARCHAR(20), big BIGINT UNSIGNED, amount DECIMAL(20,4), ratio DOUBLE, day DATE,"
    " stamp DATETIME, note VARCHAR(20) NOT NULL DEFAULT 'none', qty INT NOT NULL DEFAULT 5) ENGINE=InnoDB";

// The template of one file into `table`, row by row (kind 0) or in bulk (kind 1).
std::string FileSections(const std::string& database, const std::string& table, const std::string& path, int type,
                         const std::string& extra, int kind) {
  return "[FILE_00]\nDatabase=" + database + "\nTable=" + table + "\nFileName=" + path +
         "\nImportType=" + std::to_string(type) + "\n" + extra + "[FILE_00_IMPORT_OPTIONS]\nImportKind=" +
         std::to_string(kind) + "\n";
}

const std::string kEuropean =
    "[FILE_00_BASE_FORMATS]\nDecimalSeparator=,\nThousandSeparator=.\nShortDate=dd.mm.yyyy\nDateSeparator=.\n";

}  // namespace

// The five rows of tests/fixtures/values/make_values.py from every kind of source: equal tables on
// both roads, NULL for empty and null-word numbers and dates, the declared default for a NULL in a
// NOT NULL column, every digit of 64-bit integers and decimals.
TEST_F(Console, BothRoadsStoreTheSameTable) {
  const std::string fixtures = KV_FIXTURES;
  const std::string csvMap = "[FILE_00_MAP]\nid=1\nname=2\nbig=3\namount=4\nratio=5\nday=6\nstamp=7\nnote=8\nqty=9\n";
  std::string iso = Write("iso.csv",
                          "1,Ann,18446744073709551615,1234.5678,0.1,2024-03-05,2024-03-05 10:30:00,hello,7\n"
                          "2,,,,,,,,\n"
                          "3,Null,Null,Null,Null,Null,Null,Null,Null\n"
                          "4,Bo\n"
                          "5,\"Smith, J.\",9223372036854775807,-0.0001,1e-7,1999-12-31,1999-12-31 23:59:59,x,-3\n");
  std::string european = Write("european.csv",
                               "1;Ann;18.446.744.073.709.551.615;1.234,5678;0,1;05.03.2024;05.03.2024 10:30:00;hello;7\n"
                               "2;;;;;;;;\n"
                               "3;Null;Null;Null;Null;Null;Null;Null;Null\n"
                               "4;Bo\n"
                               "5;Smith, J.;9223372036854775807;-0,0001;0,0000001;31.12.1999;31.12.1999 23:59:59;x;-3\n");
  const int widths[] = {1, 9, 21, 10, 10, 10, 19, 6, 4};
  auto line = [&widths](const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += values[i] + std::string(widths[i] - values[i].size(), ' ');
    return text + "\n";
  };
  const std::string null = "Null";
  std::string fixed = Write("fixed.txt", line({"1", "Ann", "18446744073709551615", "1234.5678", "0.1", "2024-03-05",
                                               "2024-03-05 10:30:00", "hello", "7"}) +
                                             "2\n" + line({"3", null, null, null, null, null, null, null, null}) +
                                             "4Bo\n" +
                                             line({"5", "Smith, J.", "9223372036854775807", "-0.0001", "0.0000001",
                                                   "1999-12-31", "1999-12-31 23:59:59", "x", "-3"}));
  struct Source {
    std::string Name;
    std::string Path;
    int Type;
    std::string Sections;
  };
  const Source sources[] = {
      {"delimited, ISO", iso, 3, csvMap},
      {"delimited, European", european, 3, "[FILE_00_CSV]\nCSVDelimiter=;\n" + csvMap + kEuropean},
      {"fixed width", fixed, 2,
       "[FILE_00_MAP]\nid=0;1\nname=1;9\nbig=10;21\namount=31;10\nratio=41;10\nday=51;10\nstamp=61;19\nnote=80;6\n"
       "qty=86;4\n"},
      {"DBF", fixtures + "/values/roads.dbf", 1,
       "[FILE_00_MAP]\nid=ID\nname=NAME\nbig=BIG\namount=AMOUNT\nratio=RATIO\nday=DAY\nstamp=STAMP\nnote=NOTE\nqty=QTY\n"},
      {"sheet", fixtures + "/values/roads.xls", 0,
       "[FILE_00_MAP]\nid=A1-A5\nname=B1-B5\nbig=C1-C5\namount=D1-D5\nratio=E1-E5\nday=F1-F5\nstamp=G1-G5\n"
       "note=H1-H5\nqty=I1-I5\n"},
  };
  const std::string db = "`" + database + "`.";
  for (const Source& source : sources) {
    SCOPED_TRACE(source.Name);
    admin->Exec("DROP TABLE IF EXISTS " + db + "r, " + db + "b");
    admin->Exec("CREATE TABLE " + db + "r " + kRoadsTable);
    admin->Exec("CREATE TABLE " + db + "b " + kRoadsTable);
    for (int kind : {0, 1}) {
      Write("t.itm", Connection(server.Password) +
                         FileSections(database, kind == 0 ? "r" : "b", source.Path, source.Type, source.Sections, kind));
      TRun run = Run({"t.itm"});
      EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + db + "r"), "5");
    admin->Query.Sql = "CHECKSUM TABLE " + db + "r, " + db + "b";
    admin->Query.Open();
    std::string first = admin->Query.FieldValueText(1);
    admin->Query.MoveNext();
    EXPECT_NE(first, "");
    EXPECT_EQ(first, admin->Query.FieldValueText(1));
    admin->Query.Close();
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|', name, big, amount, ratio, day, stamp, note, qty) FROM " + db + "b WHERE id = 1"),
              "Ann|18446744073709551615|1234.5678|0.1|2024-03-05|2024-03-05 10:30:00|hello|7");
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|', IFNULL(big, 'N'), IFNULL(amount, 'N'), IFNULL(day, 'N'), note, qty) FROM " +
                   db + "b WHERE id = 3"),
              "N|N|N|none|5");
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|', big, amount, ratio, stamp, qty) FROM " + db + "b WHERE id = 5"),
              "9223372036854775807|-0.0001|0.0000001|1999-12-31 23:59:59|-3");
  }
}

// The ordinary mistakes of a new user's file (tests/fixtures/values/mistakes.csv, European formats):
// the rows that convert arrive, each other row fails with its reason on both roads; the duplicate
// that the bulk load skips is counted by the server and is no failure.
TEST_F(Console, EveryMistakeFailsItsRowOnBothRoads) {
  const std::string csv = std::string(KV_FIXTURES) + "/values/mistakes.csv";
  const std::string db = "`" + database + "`.";
  const char* table =
      " (id INT PRIMARY KEY, name VARCHAR(5), qty INT NOT NULL, amount DECIMAL(10,2), born DATE, visits SMALLINT)";
  admin->Exec("CREATE TABLE " + db + "r" + table);
  admin->Exec("CREATE TABLE " + db + "b" + table);
  const std::string sections = "[FILE_00_CSV]\nSkipRows=1\n[FILE_00_MAP]\nid=1\nname=2\nqty=3\namount=4\nborn=5\nvisits=6\n" +
                               kEuropean;
  const std::string failures[] = {
      "line 4: Column 'name': 'toolongname' is longer than the column's 5 characters",
      "line 5: Column 'qty': 'notanumber' is not a number",
      "line 6: Column 'qty': '99999999999' is out of the column's range",
      "line 8: Column 'born': '14/03/1985' is not a date",
      "line 9: Column 'born': '31.02.1985' is not a date",
      "line 11: Column 'qty' cannot be null",
      "line 12: Column 'visits': '40000' is out of the column's range",
      "line 15: Column 'amount': '123456789,00' is out of the column's range",
  };
  std::string rowByRow, bulk;
  for (int i = 0; i < 8; ++i) {
    rowByRow += "kelvadoc: " + csv + ": " + failures[i] + "\n";
    if (i == 6) rowByRow += "kelvadoc: " + csv + ": line 14: Duplicate entry '1' for key 'PRIMARY'\n";
    bulk += "kelvadoc: " + csv + ": " + failures[i] + "\n";
  }
  bulk += "kelvadoc: " + csv + ": records 7, deleted 0, skipped 1, warnings 1\n";
  bulk += "kelvadoc: " + csv + ": Warning 1062: Duplicate entry '1' for key 'PRIMARY'\n";

  Write("t.itm", Connection(server.Password) + FileSections(database, "r", csv, 3, sections, 0));
  TRun run = Run({"t.itm"});
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database +
                            ".r...\nInserted rows - 6\nError count - 9\nImport finished with errors.\n\n");
  EXPECT_EQ(run.Errors, rowByRow);
  EXPECT_EQ(run.Status, 5);

  Write("t.itm", Connection(server.Password) + FileSections(database, "b", csv, 3, sections, 1));
  run = Run({"t.itm"});
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".b...\n");
  EXPECT_EQ(run.Errors, bulk);
  EXPECT_EQ(run.Status, 5);

  const std::string expected = "1|Ann|3|1234.50|1985-03-14|7,2|Bob|4|12.50|2000-01-01|0,6|Ed|1000|4.00|1993-05-05|1,"
                               "9|Hal|2|N|N|N,12|Kim|6|N|1996-08-08|2,15|Mo|8|9.99|1998-10-10|4";
  for (const char* name : {"r", "b"}) {
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('|', id, name, qty, IFNULL(amount, 'N'), IFNULL(born, 'N'),"
                   " IFNULL(visits, 'N')) ORDER BY id) FROM " + db + name),
              expected)
        << name;
  }
}

// What the server changed on its way in is reported: a bulk load whose values the server adjusted
// (here a text that is none of its ENUM column's values, which the server stores as '') says so and
// gives exit status 5; a load whose only warnings are skipped duplicates does not.
TEST_F(Console, TheServersWarningsAfterABulkLoad) {
  const std::string db = "`" + database + "`.";
  admin->Exec("CREATE TABLE " + db + "t (id INT PRIMARY KEY, tag ENUM('a','b'))");
  admin->Exec("INSERT INTO " + db + "t VALUES (1, 'a')");
  struct Case {
    std::string Name, Source;
    std::string Errors;
    int Status;
  };
  const Case cases[] = {
      {"a duplicate skipped", "1,a\n2,b\n",
       "records 2, deleted 0, skipped 1, warnings 1\n@: Warning 1062: Duplicate entry '1' for key 'PRIMARY'\n", 0},
      {"a value the server changed", "3,c\n",
       "records 1, deleted 0, skipped 0, warnings 1\n@: Warning 1265: Data truncated for column 'tag' at row 1\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string csv = Write("a.csv", c.Source);
    Write("t.itm", Connection(server.Password) +
                       FileSections(database, "t", csv, 3, "[FILE_00_MAP]\nid=1\ntag=2\n", 1));
    TRun run = Run({"t.itm"});
    std::string errors = "kelvadoc: " + csv + ": " + c.Errors;
    for (size_t at; (at = errors.find('@')) != std::string::npos;) errors.replace(at, 1, "kelvadoc: " + csv);
    EXPECT_EQ(run.Errors, errors);
    EXPECT_EQ(run.Status, c.Status);
  }
}

// A NULL for a NOT NULL column whose default is an expression takes the expression's value on both
// roads: the bulk load asks the server for it as an INSERT that leaves the column out would.
TEST_F(Console, DefaultExpressionsOnBothRoads) {
  const std::string db = "`" + database + "`.";
  std::string csv = Write("a.csv", "1,Null,\n2,x,2024-01-02 03:04:05\n");
  for (const char* name : {"r", "b"}) {
    admin->Exec("CREATE TABLE " + db + name +
                " (id INT PRIMARY KEY, tag VARCHAR(10) NOT NULL DEFAULT (CONCAT('t', 'g')),"
                " made DATETIME NOT NULL DEFAULT '2000-01-01 00:00:00')");
    Write("t.itm", Connection(server.Password) + FileSections(database, name, csv, 3,
                                                              "[FILE_00_MAP]\nid=1\ntag=2\nmade=3\n", name[0] == 'b'));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Rows(std::string("SELECT GROUP_CONCAT(CONCAT_WS('|', id, tag, made) ORDER BY id) FROM ") + db + name),
              "1|tg|2000-01-01 00:00:00,2|x|2024-01-02 03:04:05")
        << name;
  }
}

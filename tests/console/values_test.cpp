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

// A DBF table writes its numbers with "." whatever the run's separators: they keep their decimal
// point under European separators too, in integer and DECIMAL columns alike, on both roads.
TEST_F(Console, DbfNumbersKeepTheirDecimalPoint) {
  const std::string db = "`" + database + "`.";
  const std::string table = "(id INT PRIMARY KEY, ip INT, dp DECIMAL(7,2), iw INT, dw DECIMAL(8,3))";
  const std::string map = "[FILE_00_MAP]\nid=ID\nip=PRICE\ndp=PRICE\niw=WEIGHT\ndw=WEIGHT\n";
  for (const std::string& formats : {std::string(), kEuropean}) {
    SCOPED_TRACE(formats.empty() ? "the default separators" : "European separators");
    for (int kind : {0, 1}) {
      const std::string name = kind == 0 ? "r" : "b";
      admin->Exec("DROP TABLE IF EXISTS " + db + name);
      admin->Exec("CREATE TABLE " + db + name + " " + table);
      Write("t.itm", Connection(server.Password) + FileSections(database, name, std::string(KV_FIXTURES) +
                                                                   "/values/decimals.dbf", 1, map + formats, kind));
      TRun run = Run({"t.itm"});
      EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
      EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('|', id, ip, dp, iw, dw) ORDER BY id) FROM " + db + name),
                "1|12|12.50|1|1.234,2|-2|-2.75|1234|1234.500")
          << name;
    }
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
      "line 8: Column 'born': '14/03/1985' is not a date in the form dd.mm.yyyy (ShortDate, DateSeparator)",
      "line 9: Column 'born': '31.02.1985' is not a date in the form dd.mm.yyyy (ShortDate, DateSeparator)",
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
// (here a text that is no INET6 address, which only the server checks and stores as NULL) names the
// line and gives exit status 5; a load whose only warnings are skipped duplicates does not.
TEST_F(Console, TheServersWarningsAfterABulkLoad) {
  const std::string db = "`" + database + "`.";
  admin->Exec("CREATE TABLE " + db + "t (id INT PRIMARY KEY, tag INET6)");
  admin->Exec("INSERT INTO " + db + "t VALUES (1, '::1')");
  struct Case {
    std::string Name, Source;
    std::string Errors;
    int Status;
  };
  const Case cases[] = {
      {"a duplicate skipped", "1,::1\n2,::2\n",
       "records 2, deleted 0, skipped 1, warnings 1\n@: Warning 1062: Duplicate entry '1' for key 'PRIMARY'\n", 0},
      {"a value the server changed", "3,::3\n4,bad\n",
       "records 2, deleted 0, skipped 0, warnings 1\n@: line 2: stored as the server changed it (1292: Incorrect inet6 "
       "value: 'bad' for column `" + database + "`.`t`.`tag` at row 2)\n",
       5},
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

namespace {

// Runs one delimited file into the tables `r` (row by row) and `b` (in bulk) of the test's database,
// both made by `create` (a statement with "@" for the table), and answers the failure lines of each
// road (the text after "line "), in order.
struct TRoads {
  std::string RowByRow, Bulk;
  int RowStatus = -1, BulkStatus = -1;
};

}  // namespace

class ConsoleRoads : public Console {
 protected:
  // `then`, when given, runs after each table is made, "{t}" standing for the table's name.
  TRoads BothRoads(const std::string& create, const std::string& source, const std::string& sections,
                   const std::string& then = "") {
    const std::string csv = Write("roads.csv", source);
    TRoads roads;
    for (const char* name : {"r", "b"}) {
      std::string statement = create;
      statement.replace(statement.find('@'), 1, "`" + database + "`." + name);
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`." + name);
      admin->Exec(statement);
      if (!then.empty()) {
        std::string next = then;
        for (size_t at; (at = next.find("{t}")) != std::string::npos;) next.replace(at, 3, name);
        admin->Exec(next);
      }
      const bool bulk = name[0] == 'b';
      Write("t.itm", Connection(server.Password) + FileSections(database, name, csv, 3, sections, bulk));
      TRun run = Run({"t.itm"});
      (bulk ? roads.Bulk : roads.RowByRow) = FailureLines(run.Errors);
      (bulk ? roads.BulkStatus : roads.RowStatus) = run.Status;
      if (run.Errors.find(": line ") == std::string::npos && run.Status != 0)
        (bulk ? roads.Bulk : roads.RowByRow) = run.Output + run.Errors;
    }
    return roads;
  }
  // The two tables hold equal rows.
  void ExpectEqualTables() {
    const std::string db = "`" + database + "`.";
    admin->Query.Sql = "CHECKSUM TABLE " + db + "r, " + db + "b";
    admin->Query.Open();
    const std::string first = admin->Query.FieldValueText(1);
    admin->Query.MoveNext();
    EXPECT_EQ(first, admin->Query.FieldValueText(1));
    admin->Query.Close();
  }
  std::string Stored(const std::string& table, const std::string& columns) {
    return Rows("SELECT GROUP_CONCAT(CONCAT_WS('|', " + columns + ") ORDER BY id SEPARATOR ',') FROM `" + database +
                "`." + table);
  }
};

// A thousand separator only between groups of three digits of the integer part; a text without the
// decimal separator takes a "." that cannot stand between such groups as the point, in every column
// alike. Under the defaults European amounts fail their rows instead of arriving changed; under
// European separators they arrive.
TEST_F(ConsoleRoads, NumbersArriveAsWrittenOrTheRowFails) {
  const std::string create = "CREATE TABLE @ (id INT PRIMARY KEY, amount DECIMAL(12,2), ratio DOUBLE, qty INT)";
  const std::string map = "[FILE_00_CSV]\nCSVDelimiter=;\n[FILE_00_MAP]\nid=1\namount=2\nratio=3\nqty=4\n";
  struct Case {
    std::string Name, Sections, Source, Failures, Stored;
  };
  const Case cases[] = {
      {"the default separators", map,
       "1;1,234.5;1,5;1,234\n2;1.234,56;;\n3;-0,50;;\n4;0,07;;\n5;1,234.5;3.25;-12,345\n6;;;1,2,3\n7;;3,14;\n",
       "line 1: Column 'ratio': '1,5' is not a number\n"
       "line 2: Column 'amount': '1.234,56' is not a number\n"
       "line 3: Column 'amount': '-0,50' is not a number\n"
       "line 4: Column 'amount': '0,07' is not a number\n"
       "line 6: Column 'qty': '1,2,3' is not a number\n"
       "line 7: Column 'ratio': '3,14' is not a number\n",
       "5|1234.50|3.25|-12345"},
      {"European separators", map + kEuropean,
       "1;1.234,56;1.5;1.234\n2;-0,50;1.234;7\n3;0,07;1.234,5;1.234,5\n4;1,234.5;;\n5;;1.2.3;\n6;;;1.5\n",
       "line 4: Column 'amount': '1,234.5' is not a number\n"
       "line 5: Column 'ratio': '1.2.3' is not a number\n",
       "1|1234.56|1.5|1234,2|-0.50|1234|7,3|0.07|1234.5|1234,6|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRoads roads = BothRoads(create, c.Source, c.Sections);
    EXPECT_EQ(roads.RowByRow, c.Failures);
    EXPECT_EQ(roads.Bulk, c.Failures);
    EXPECT_EQ(roads.RowStatus, 5);
    EXPECT_EQ(roads.BulkStatus, 5);
    for (const char* table : {"r", "b"})
      EXPECT_EQ(Stored(table, "id, amount, ratio, qty"), c.Stored) << table;
    ExpectEqualTables();
  }
}

// Every column type's values are checked on both roads before the server sees them: the rows that
// fit arrive alike, each other fails with its reason instead of arriving changed.
TEST_F(ConsoleRoads, EveryColumnTypeOnBothRoads) {
  const std::string create =
      "CREATE TABLE @ (id INT PRIMARY KEY, tm TIME(6), dt DATETIME(6), b BIT(8), e ENUM('a','b'),"
      " s SET('x','y','z'), y YEAR, ts TIMESTAMP NULL, tx TEXT, j JSON)";
  const std::string sections = "[FILE_00_CSV]\nCSVDelimiter=;\n[FILE_00_MAP]\nid=1\ntm=2\ndt=3\nb=4\ne=5\ns=6\ny=7\nts=8\n"
                               "tx=9\nj=10\n";
  const std::string source = "1;10:30:15.123456;2024-03-05 10:30:15.5;5;A;z,x;5;2024-03-05 10:00:00;short;{\"a\":1}\n"
                             "2;24:00:00;2024-03-05;255;2;6;2155;1970-01-01 00:00:01;;[]\n"
                             "3;-01:00:00;;1;b;;0;;;null\n"
                             "4;.5;;256;a;;;;;[]\n"
                             "5;;;;c;;;;;[]\n"
                             "6;;;;a;w;;;;[]\n"
                             "7;;;;a;;1900;;;[]\n"
                             "8;;;;a;;;1960-01-01 00:00:00;;[]\n"
                             "9;;;;a;;;;" + std::string(90000, 'k') + ";[]\n"
                             "10;;;;a;;;;;{bad}\n"
                             "11;839:00:00;;;a;;;;;[]\n";
  const std::string failures =
      "line 4: Column 'b': '256' is out of the column's range\n"
      "line 5: Column 'e': 'c' is not one of the column's values\n"
      "line 6: Column 's': 'w' is not a set of the column's values\n"
      "line 7: Column 'y': '1900' is outside the YEAR range 1901 to 2155\n"
      "line 8: Column 'ts': '1960-01-01 00:00:00' is outside the TIMESTAMP range 1970-01-01 00:00:01 to 2038-01-19 "
      "03:14:07\n"
      "line 9: Column 'tx': '" + std::string(60, 'k') + "...' is longer than the column's 65535 bytes\n"
      "line 10: Column 'j': '{bad}' is not valid JSON\n"
      "line 11: Column 'tm': '839:00:00' is outside the TIME range -838:59:59 to 838:59:59\n";
  const TRoads roads = BothRoads(create, source, sections);
  EXPECT_EQ(roads.RowByRow, failures);
  EXPECT_EQ(roads.Bulk, failures);
  for (const char* table : {"r", "b"}) {
    EXPECT_EQ(Stored(table, "id, tm, IFNULL(dt, 'N'), b + 0, e, s, y, IFNULL(ts, 'N'), tx, j"),
              "1|10:30:15.123456|2024-03-05 10:30:15.500000|5|a|x,z|2005|2024-03-05 10:00:00|short|{\"a\":1},"
              "2|24:00:00.000000|2024-03-05 00:00:00.000000|255|b|y,z|2155|1970-01-01 00:00:01||[],"
              "3|-01:00:00.000000|N|1|b||0000|N||null")
        << table;
  }
  ExpectEqualTables();
}

// A NULL meeting a NOT NULL column takes exactly the declared default on both roads: a quoted text,
// the empty text, a bit literal, a JSON text, the text NULL. A TIMESTAMP NOT NULL without a default
// does what an INSERT of NULL does on this server (it refuses it).
TEST_F(ConsoleRoads, DefaultsAsDeclared) {
  const TRoads roads = BothRoads(
      "CREATE TABLE @ (id INT PRIMARY KEY, a TEXT NOT NULL DEFAULT 'abc', b VARCHAR(5) NOT NULL DEFAULT '',"
      " c BIT(3) NOT NULL DEFAULT b'101', j JSON NOT NULL DEFAULT '[]', s VARCHAR(5) NOT NULL DEFAULT 'NULL')",
      "1,Null,Null,Null,Null,Null\n2,x,y,2,[1],z\n", "[FILE_00_MAP]\nid=1\na=2\nb=3\nc=4\nj=5\ns=6\n");
  EXPECT_EQ(roads.RowByRow, "");
  EXPECT_EQ(roads.Bulk, "");
  for (const char* table : {"r", "b"})
    EXPECT_EQ(Stored(table, "id, a, b, c + 0, j, s"), "1|abc||5|[]|NULL,2|x|y|2|[1]|z") << table;
  ExpectEqualTables();

  ASSERT_EQ(Rows("SELECT @@explicit_defaults_for_timestamp"), "1");
  const TRoads stamps = BothRoads("CREATE TABLE @ (id INT PRIMARY KEY, t TIMESTAMP NOT NULL)",
                                  "1,Null\n2,2024-01-02 03:04:05\n", "[FILE_00_MAP]\nid=1\nt=2\n");
  EXPECT_EQ(stamps.RowByRow, "line 1: Column 't' cannot be null\n");
  EXPECT_EQ(stamps.Bulk, "line 1: Column 't' cannot be null\n");
  for (const char* table : {"r", "b"}) EXPECT_EQ(Stored(table, "id, t"), "2|2024-01-02 03:04:05") << table;
}

// A NOT NULL column without a default that the import leaves out, and a generated column in the map:
// the file fails before any row is imported, naming the column, whatever the road.
TEST_F(ConsoleRoads, ColumnsTheImportCannotFillFailTheFile) {
  struct Case {
    std::string Create, Map, Reason;
  };
  const Case cases[] = {
      {"CREATE TABLE @ (id INT PRIMARY KEY, must INT NOT NULL, name VARCHAR(5))", "[FILE_00_MAP]\nid=1\nname=2\n",
       "Column 'must' cannot be null and has no default, and the import gives it no value"},
      {"CREATE TABLE @ (id INT PRIMARY KEY, g INT AS (id + 1) VIRTUAL)", "[FILE_00_MAP]\nid=1\ng=2\n",
       "Column 'g' is a generated column: the server computes its values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reason);
    // Several rows: a check made row by row would fail each of them instead of the file.
    const TRoads roads = BothRoads(c.Create, "1,2\n2,3\n3,4\n", c.Map);
    for (const std::string& said : {roads.RowByRow, roads.Bulk}) {
      EXPECT_NE(said.find(c.Reason), std::string::npos) << said;
      EXPECT_NE(said.find("Import failed."), std::string::npos) << said;
      EXPECT_EQ(said.find(": line "), std::string::npos) << said;
    }
    EXPECT_EQ(roads.RowStatus, 4);
    EXPECT_EQ(roads.BulkStatus, 4);
    for (const char* table : {"r", "b"}) EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`." + table), "0");
  }
}

// A table with a BEFORE INSERT trigger: the server decides about a NULL for a NOT NULL column
// without a default, on both roads alike.
TEST_F(ConsoleRoads, ATriggerMayFillANull) {
  const TRoads roads = BothRoads(
      "CREATE TABLE @ (id INT PRIMARY KEY, must INT NOT NULL)", "1,Null\n2,5\n", "[FILE_00_MAP]\nid=1\nmust=2\n",
      "CREATE TRIGGER `" + database + "`.`{t}_fill` BEFORE INSERT ON `" + database +
          "`.`{t}` FOR EACH ROW SET NEW.must = IFNULL(NEW.must, 7)");
  EXPECT_EQ(roads.RowByRow, "");
  EXPECT_EQ(roads.Bulk, "");
  EXPECT_EQ(roads.RowStatus, 0);
  EXPECT_EQ(roads.BulkStatus, 0);
  for (const char* table : {"r", "b"}) EXPECT_EQ(Stored(table, "id, must"), "1|7,2|5") << table;
}

// MS Excel numbers and dates as the workbook holds them (tests/fixtures/values/numbers.xls): whole
// numbers with every digit, a 17-digit double with every digit in a number column and in 15 digits
// in a text column, serials 1 and 59 as 1900-01-01 and 1900-02-28, serial 60 failing its row.
TEST_F(ConsoleRoads, SheetNumbersAndDatesAsTheWorkbookHoldsThem) {
  const std::string xls = std::string(KV_FIXTURES) + "/values/numbers.xls";
  const std::string db = "`" + database + "`.";
  for (const char* name : {"r", "b"}) {
    admin->Exec("DROP TABLE IF EXISTS " + db + name);
    admin->Exec("CREATE TABLE " + db + name +
                " (id INT PRIMARY KEY, big BIGINT, exact DECIMAL(38,20), txt VARCHAR(30), day DATE)");
    Write("t.itm", Connection(server.Password) +
                       FileSections(database, name, xls, 0,
                                    "[FILE_00_MAP]\nid=A1-A4\nbig=B1-B4\nexact=B1-B4\ntxt=B1-B4\nday=C1-C4\n",
                                    name[0] == 'b'));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(FailureLines(run.Errors), "") << run.Errors;
    EXPECT_NE(run.Errors.find(": row 3: Column 'day': '60' is a sheet date: 1900-02-29 does not exist"), std::string::npos)
        << run.Errors;
    EXPECT_EQ(Stored(name, "id, big, exact, txt, day"),
              "1|1234567890123456|1234567890123456.00000000000000000000|1234567890123456|1900-01-01,"
              "2|0|0.30000000000000004000|0.3|1900-02-28,"
              "4|98765432109876544|98765432109876544.00000000000000000000|98765432109876544|1900-03-01")
        << name;
  }
  ExpectEqualTables();
}

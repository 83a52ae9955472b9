// Every cell, character and field format arrives as written, row by row and in bulk alike: the
// cells of a sheet's lists keep their rows, delimiters and quotes beyond ASCII split where they
// stand, a text is one number in every number column, a DBF's numbers and logicals fill number
// columns, 1899-12-30 is a date, replacement lines keep their own new texts, a counter goes past the
// 32-bit range and field formats fill the columns no map line names.
#include "tests/console/console_fixture.h"

namespace {

const std::string kFixtures = std::string(KV_FIXTURES) + "/values/";

}  // namespace

class AsWritten : public Console {
 protected:
  struct TRoadRun {
    TRun Rows, Bulk;
  };
  // Runs one source into the tables `r` (row by row) and `b` (in bulk), both made by `create` (a
  // statement with "@" for the table).
  TRoadRun BothRoads(const std::string& create, const std::string& source, int type, const std::string& sections) {
    TRoadRun runs;
    for (const char* name : {"r", "b"}) {
      std::string statement = create;
      statement.replace(statement.find('@'), 1, "`" + database + "`." + name);
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`." + name);
      admin->Exec(statement);
      const bool bulk = name[0] == 'b';
      Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=" + name +
                         "\nFileName=" + source + "\nImportType=" + std::to_string(type) + "\n" + sections +
                         "[FILE_00_IMPORT_OPTIONS]\nImportKind=" + std::to_string(bulk) + "\n");
      (bulk ? runs.Bulk : runs.Rows) = Run({"t.itm"});
    }
    return runs;
  }
  // The rows of a table, "|" between columns (NULL as N), "," between rows, in the order of `order`.
  std::string Stored(const char* table, const std::string& columns, const std::string& order = "id") {
    std::string listed;
    for (size_t start = 0; start <= columns.size();) {
      size_t comma = columns.find(',', start);
      if (comma == std::string::npos) comma = columns.size();
      if (!listed.empty()) listed += ", ";
      listed += "IFNULL(" + columns.substr(start, comma - start) + ", 'N')";
      start = comma + 1;
    }
    return Rows("SELECT GROUP_CONCAT(CONCAT_WS('|', " + listed + ") ORDER BY " + order + " SEPARATOR ',') FROM `" +
                database + "`." + table);
  }
  // Both roads stored `expected`, cell by cell.
  void ExpectBothTables(const std::string& columns, const std::string& expected, const std::string& order = "id") {
    for (const char* table : {"r", "b"}) EXPECT_EQ(Stored(table, columns, order), expected) << table;
  }
};

// A cell of a list outside the sheet's used area gives an empty value in its own row; a range that
// runs past the data adds no rows beyond it, a range upward or leftward is read in its order, and
// whole leading rows of ranges past the data go only where every list has nothing there. Cells
// that no worksheet holds fail the file.
TEST_F(AsWritten, SheetCellsKeepTheirRows) {
  const std::string xls = kFixtures + "cells.xls";
  const std::string create = "CREATE TABLE @ (n INT AUTO_INCREMENT PRIMARY KEY, id INT, c VARCHAR(10))";
  struct Case {
    std::string Name, Map, Stored;
  };
  const Case cases[] = {
      {"a cell past the data first", "id=A1-A3\nc=C9;C3;C4\n", "1|,2|c3,3|c4"},
      {"a cell past the data between others", "id=A1-A3\nc=C3;C20;C4\n", "1|c3,2|,3|c4"},
      {"a cell past the data last", "id=A1-A2\nc=C3;C4;C9\n", "1|c3,2|c4,N|"},
      {"a reversed range", "id=A1-A3\nc=C6-C4\n", "1|c6,2|c5,3|c4"},
      {"a reversed range from past the data", "id=A1-A4\nc=C10-C7\n", "1|,2|,3|c8,4|c7"},
      {"a range past the data, then a cell", "id=A1-A5\nc=C7-C10;C2\n", "1|c7,2|c8,3|,4|,5|c2"},
      {"ranges past the data add no rows", "id=A6-A65536\nc=C6-C65536\n", "6|c6,7|c7,8|c8"},
      {"leading rows past the data in every list", "id=A12-A7\nc=C12-C7\n", "8|c8,7|c7"},
      {"a row range past the last column", "id=A2\nc=B2-IV2\n", "2|b2,N|c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRoadRun runs = BothRoads(create, xls, 0, "[FILE_00_MAP]\n" + c.Map);
    EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
    EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
    ExpectBothTables("id, c", c.Stored, "n");
  }
  for (const char* cells : {"C0", "IW2", "C3;C0;C4", "A1;IZ1", "A65537", "A70000-A70009"}) {
    SCOPED_TRACE(cells);
    const TRoadRun runs = BothRoads(create, xls, 0, std::string("[FILE_00_MAP]\nid=A1-A3\nc=") + cells + "\n");
    for (const TRun* run : {&runs.Rows, &runs.Bulk}) {
      EXPECT_EQ(run->Status, 4);
      EXPECT_NE((run->Output + run->Errors).find("Found errors in string of cells"), std::string::npos)
          << run->Output << run->Errors;
    }
    ExpectBothTables("id, c", "", "n");
  }
}

// A delimiter or quote beyond ASCII, written as itself in UTF-8 or in the "#" form, splits the
// lines where it stands; a value of more than one character stops the run before it connects,
// naming the section and the key.
TEST_F(AsWritten, DelimitersAndQuotesAreCharacters) {
  const std::string csv = Write("section.csv",
                                "1\u00a7a,b\u00a7\u00abx\u00a7y\u00ab\n"
                                "2\u00a7\u00a9\u00a7\u00abq\u00ab\u00abr\u00ab\n");
  const std::string create = "CREATE TABLE @ (id INT PRIMARY KEY, a VARCHAR(10), b VARCHAR(10)) DEFAULT CHARSET=utf8mb4";
  const std::string map = "[FILE_00_MAP]\nid=1\na=2\nb=3\n";
  struct Case {
    std::string Delimiter, Quote, Stored;
  };
  const Case cases[] = {
      {"\u00a7", "\u00ab", "1|a,b|x\u00a7y,2|\u00a9|q\u00abr"},
      {"#167", "#171", "1|a,b|x\u00a7y,2|\u00a9|q\u00abr"},
      {"#167", "#0", "1|a,b|\u00abx,2|\u00a9|\u00abq\u00ab\u00abr\u00ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Delimiter + " " + c.Quote);
    const TRoadRun runs =
        BothRoads(create, csv, 3, "[FILE_00_CSV]\nCSVDelimiter=" + c.Delimiter + "\nCSVQuote=" + c.Quote + "\n" + map);
    EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
    EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
    ExpectBothTables("id, a, b", c.Stored);
  }
  struct Bad {
    std::string Key, Value, Message;
  };
  const Bad bads[] = {
      {"CSVDelimiter", "\u00a7\u00a7", "Bad delimiter \"\u00a7\u00a7\" in section FILE_00_CSV, key CSVDelimiter"},
      {"CSVDelimiter", ";,", "Bad delimiter \";,\" in section FILE_00_CSV, key CSVDelimiter"},
      {"CSVQuote", "''", "Bad quote character \"''\" in section FILE_00_CSV, key CSVQuote"},
      {"CSVDelimiter", "#1114112", "Bad delimiter \"#1114112\" in section FILE_00_CSV, key CSVDelimiter"},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.Value);
    const TRoadRun runs = BothRoads(create, csv, 3, "[FILE_00_CSV]\n" + bad.Key + "=" + bad.Value + "\n" + map);
    for (const TRun* run : {&runs.Rows, &runs.Bulk}) {
      EXPECT_EQ(run->Status, 1);
      EXPECT_EQ(run->Output.find("Connecting"), std::string::npos) << run->Output;
      EXPECT_NE((run->Output + run->Errors).find(bad.Message), std::string::npos) << run->Output << run->Errors;
    }
    ExpectBothTables("id, a, b", "");
  }
}

// A DBF logical field (T, F, Y, n, ?, a blank, t) fills BOOL and INT columns with 1, 0 or NULL and
// a text column with its letter, with the default true and false words.
TEST_F(AsWritten, DbfLogicalFieldsIntoNumberColumns) {
  const TRoadRun runs = BothRoads("CREATE TABLE @ (id INT PRIMARY KEY, b BOOL, i INT, v VARCHAR(1))",
                                  kFixtures + "logical.dbf", 1, "[FILE_00_MAP]\nid=ID\nb=FLAG\ni=FLAG\nv=FLAG\n");
  EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
  EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
  ExpectBothTables("id, b, i, v", "1|1|1|T,2|0|0|F,3|1|1|Y,4|0|0|n,5|N|N|?,6|N|N|,7|1|1|t");
}

// 1899-12-30, alone and at noon, is stored as written from every kind of source on both roads; what
// a source holds as no date (an empty value, a DBF date of zeros or of blanks) is NULL.
TEST_F(AsWritten, DayZeroIsADate) {
  const std::string create = "CREATE TABLE @ (id INT PRIMARY KEY, d DATE, s DATETIME, t DATETIME)";
  const std::string csv =
      Write("days.csv", "1,1899-12-30,1899-12-30 12:00:00,1899-12-30\n2,,,\n3,1899-12-29,1899-12-31 00:00:01,\n");
  struct Source {
    std::string Name, Path;
    int Type;
    std::string Map, Stored;
  };
  const Source sources[] = {
      {"delimited", csv, 3, "id=1\nd=2\ns=3\nt=4\n",
       "1|1899-12-30|1899-12-30 12:00:00|1899-12-30 00:00:00,2|N|N|N,3|1899-12-29|1899-12-31 00:00:01|N"},
      {"sheet", kFixtures + "dayzero.xls", 0, "id=A1-A2\nd=B1-B2\ns=C1-C2\nt=B1-B2\n",
       "1|1899-12-30|1899-12-30 12:00:00|1899-12-30 00:00:00,2|N|N|N"},
      {"DBF", kFixtures + "logical.dbf", 1, "id=ID\nd=DAY\ns=STAMP\nt=DAY\n",
       "1|1899-12-30|1899-12-30 12:00:00|1899-12-30 00:00:00,2|N|N|N,3|N|N|N,4|N|N|N,5|N|N|N,6|N|N|N,7|N|N|N"},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.Name);
    const TRoadRun runs = BothRoads(create, source.Path, source.Type, "[FILE_00_MAP]\n" + source.Map);
    EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
    EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
    ExpectBothTables("id, d, s, t", source.Stored);
  }
}

// Replacement lines whose old texts differ only in case each give their own new text; a counter
// from 2147483646 goes on past the 32-bit range.
TEST_F(AsWritten, FieldFormatsKeepTheirTexts) {
  const std::string csv = Write("f.csv", "1,A\n2,a\n3,b\n4,B\n");
  const TRoadRun runs =
      BothRoads("CREATE TABLE @ (id INT PRIMARY KEY, v VARCHAR(10), g BIGINT)", csv, 3,
                "[FILE_00_MAP]\nid=1\nv=2\ng=1\n[FILE_00_DATA_FORMATS_V]\nCharSet=0\n"
                "[FILE_00_DATA_FORMATS_V_REPLACEMENTS]\nItem_0=a=lower\nItem_1=A=upper\nItem_2=B=Upper B\n"
                "[FILE_00_DATA_FORMATS_G]\nGeneratorValue=2147483646\nGeneratorStep=1\n");
  EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
  EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
  ExpectBothTables("id, v, g", "1|upper|2147483647,2|lower|2147483648,3|b|2147483649,4|Upper B|2147483650");
}

// Worksheet dates, times (midnight too) and date-times reach DATE, TIME, DATETIME, TIMESTAMP and YEAR
// columns as the cells hold them, in both date systems and whatever the date and time formats and
// separators say; those shape only the text that a text column receives. A date-time cell fails a
// DATE column and a date cell a TIME column, naming the value (tests/fixtures/values/make_sheet_dates.py).
TEST_F(AsWritten, SheetDatesAsTheCellsHoldThem) {
  const std::string create =
      "CREATE TABLE @ (id INT PRIMARY KEY, d DATE, t TIME, dt DATETIME(3), ts TIMESTAMP NULL, y YEAR, txt VARCHAR(40))";
  const std::string map = "[FILE_00_MAP]\nid=A1-A5\nd=B1-B5\nt=C1-C5\ndt=D1-D5\nts=E1-E5\ny=F1-F5\ntxt=G1-G5\n";
  const std::string failures =
      "row 4: Column 'd': '2024-03-15 10:30:00' has a time of day, which the date column does not keep\n"
      "row 5: Column 't': '2024-03-15' has a date, which the time column does not keep\n";
  struct System {
    std::string File;
    const char* FirstDay;  // of a time cell alone
  };
  const System systems[] = {{"dates_1900.xls", "1899-12-30"}, {"dates_1904.xls", "1904-01-01"}};
  struct Settings {
    std::string Name, Formats;
    // The text column's date, time (by its system's first day) and date-time.
    const char* Date;
    const char* Time[2];
    const char* DateTime;
  };
  const Settings settings[] = {
      {"the defaults", "", "1945-06-01", {"1899-12-30 10:30:45", "1904-01-01 10:30:45"}, "2024-03-15 22:05:09"},
      {"a two-digit year", "ShortDate=M/d/yy\nDateSeparator=/\nLongTime=hh:mm:ss\n", "6/1/45",
       {"12/30/99 10:30:45", "1/1/04 10:30:45"}, "3/15/24 22:05:09"},
      {"dots without their separator", "ShortDate=dd.MM.yyyy\nLongTime=h:mm:ss am/pm\n", "01.06.1945",
       {"30.12.1899 10:30:45 am", "01.01.1904 10:30:45 am"}, "15.03.2024 10:05:09 pm"},
      {"other separators", "ShortDate=yyyy-MM-dd\nDateSeparator=/\nLongTime=HH:mm\nTimeSeparator=.\n", "1945-06-01",
       {"1899-12-30 10.30", "1904-01-01 10.30"}, "2024-03-15 22.05"},
  };
  for (size_t s = 0; s < 2; ++s) {
    for (const Settings& setting : settings) {
      SCOPED_TRACE(systems[s].File + ", " + setting.Name);
      const TRoadRun runs =
          BothRoads(create, kFixtures + systems[s].File, 0, map + "[FILE_00_BASE_FORMATS]\n" + setting.Formats);
      EXPECT_EQ(FailureLines(runs.Rows.Errors, "row"), failures) << runs.Rows.Output << runs.Rows.Errors;
      EXPECT_EQ(FailureLines(runs.Bulk.Errors, "row"), failures) << runs.Bulk.Output << runs.Bulk.Errors;
      ExpectBothTables("id, d, t, dt, ts, y, txt",
                       std::string("1|1945-06-01|10:30:45|2024-03-15 10:30:45.250|2024-03-15 10:30:45|1945|") +
                           setting.Date + ",2|2050-07-04|00:00:00|1945-06-01 00:00:00.000|2000-01-01 00:00:00|2050|" +
                           setting.Time[s] + ",3|2024-02-29|23:59:59|" + systems[s].FirstDay +
                           " 08:30:00.000|2030-01-02 03:04:05|2155|" + setting.DateTime);
    }
  }
}

// The date and time formats that templates store, into every date and time column and a text column
// of a delimited file on both roads: the short date format gives the order of its numbers, the
// separators split them, and the formats that only write texts (short and long time, long date) stop
// no run, whatever letters they hold. A date in another form fails its row naming the form.
TEST_F(AsWritten, StoredFormatsReadTheirTexts) {
  const std::string create =
      "CREATE TABLE @ (id INT PRIMARY KEY, d DATE, dt DATETIME, t TIME, y YEAR, txt VARCHAR(30))";
  const std::string map = "[FILE_00_CSV]\nCSVDelimiter=;\n[FILE_00_MAP]\nid=1\nd=2\ndt=3\nt=4\ny=5\ntxt=6\n";
  struct Case {
    std::string Formats, Source, Stored, Failure;
  };
  const Case cases[] = {
      {"ShortDate=M/d/yy\nDateSeparator=/\nShortTime=h:mm AMPM\nLongTime=h:mm:ss am/pm\n",
       "1;3/15/24;3/15/24 22:05:09;22:05:09;2024;3/15/24\n2;15.03.2024;;;;\n",
       "1|2024-03-15|2024-03-15 22:05:09|22:05:09|2024|3/15/24",
       "line 2: Column 'd': '15.03.2024' is not a date in the form M/d/yy (ShortDate, DateSeparator)\n"},
      {"ShortDate=dd.MM.yyyy\nDateSeparator=.\nShortTime=hh:mm\nLongTime=hh:mm:ss\n",
       "1;15.03.2024;15.03.2024 22:05:09;22:05;24;15.03.2024\n2;2024-03-15;;;;\n",
       "1|2024-03-15|2024-03-15 22:05:09|22:05:00|2024|15.03.2024",
       "line 2: Column 'd': '2024-03-15' is not a date in the form dd.MM.yyyy (ShortDate, DateSeparator)\n"},
      {"ShortDate=yyyy-MM-dd\nShortTime=HH:mm\nLongDate=mmmm yyyy\n",
       "1;2024-03-15;2024-03-15 22:05:09;22:05:09;2024;2024-03-15\n2;;2024/03/15;;;\n",
       "1|2024-03-15|2024-03-15 22:05:09|22:05:09|2024|2024-03-15",
       "line 2: Column 'dt': '2024/03/15' is not a date in the form yyyy-MM-dd hh:nn:ss (ShortDate, DateSeparator, "
       "TimeSeparator)\n"},
      {"ShortDate=d/M/yyyy\nDateSeparator=/\nTimeSeparator=.\nLongTime=h.mm.ss\n",
       "1;15/3/2024;15/3/2024 22.05.09;22.05.09;2024;15/3/2024\n2;;;22:05:09;;\n",
       "1|2024-03-15|2024-03-15 22:05:09|22:05:09|2024|15/3/2024",
       "line 2: Column 't': '22:05:09' is not a time in the form hh.nn.ss (TimeSeparator)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Formats);
    const std::string csv = Write("formats.csv", c.Source);
    const TRoadRun runs = BothRoads(create, csv, 3, map + "[FILE_00_BASE_FORMATS]\n" + c.Formats);
    for (const TRun* run : {&runs.Rows, &runs.Bulk}) EXPECT_EQ(FailureLines(run->Errors), c.Failure) << run->Output;
    ExpectBothTables("id, d, dt, t, y, txt", c.Stored);
  }
}

// Under European separators a text's "." is a thousand separator where it stands between groups of
// three digits and the decimal point where it cannot: the same number in INT, DECIMAL and DOUBLE.
TEST_F(AsWritten, SeparatorsDecideATextsNumber) {
  const std::string csv = Write("german.csv",
                                "1;1.500;1.500;1.500\n2;1.5;1.5;1.5\n3;1.50;1.50;1.50\n4;12.000;12.000;12.000\n"
                                "5;1.234;1.234;1.234\n6;1.234,5;1.234,5;1.234,5\n7;-1.234.567;-1.234.567;-1.234.567\n");
  const TRoadRun runs =
      BothRoads("CREATE TABLE @ (id INT PRIMARY KEY, i INT, d DECIMAL(12,2), f DOUBLE)", csv, 3,
                "[FILE_00_CSV]\nCSVDelimiter=;\n[FILE_00_MAP]\nid=1\ni=2\nd=3\nf=4\n"
                "[FILE_00_BASE_FORMATS]\nDecimalSeparator=,\nThousandSeparator=.\n");
  EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
  EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
  ExpectBothTables("id, i, d, f",
                   "1|1500|1500.00|1500,2|1|1.50|1.5,3|1|1.50|1.5,4|12000|12000.00|12000,5|1234|1234.00|1234,"
                   "6|1234|1234.50|1234.5,7|-1234567|-1234567.00|-1234567");
}

// A DBF table holds its numbers with "." as the decimal point, whatever the separators: its N(10,3)
// "1.500" is 1.5. Its logicals fill BIT(1), TINYINT(1), INT, DECIMAL, FLOAT and DOUBLE with 1, 0 and
// NULL for "?".
TEST_F(AsWritten, DbfNumbersAndLogicalsFillEveryNumberColumn) {
  const std::string create =
      "CREATE TABLE @ (id INT PRIMARY KEY, qi INT, qd DECIMAL(12,3), qf FLOAT, qb DOUBLE, lb BIT(1), lt TINYINT(1), "
      "li INT, ld DECIMAL(5,2), lf FLOAT, lo DOUBLE)";
  const std::string map =
      "[FILE_00_MAP]\nid=ID\nqi=QTY\nqd=QTY\nqf=QTY\nqb=QTY\nlb=FLAG\nlt=FLAG\nli=FLAG\nld=FLAG\nlf=FLAG\nlo=FLAG\n";
  for (const std::string& formats :
       {std::string(), std::string("[FILE_00_BASE_FORMATS]\nDecimalSeparator=,\nThousandSeparator=.\n")}) {
    SCOPED_TRACE(formats.empty() ? "the default separators" : "European separators");
    const TRoadRun runs = BothRoads(create, kFixtures + "held.dbf", 1, map + formats);
    EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
    EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
    ExpectBothTables("id, qi, qd, qf, qb, lb + 0, lt, li, ld, lf, lo",
                     "1|1|1.500|1.5|1.5|1|1|1|1.00|1|1,2|1500|1500.000|1500|1500|0|0|0|0.00|0|0,"
                     "3|12|12.000|12|12|N|N|N|N|N|N,4|1|1.234|1.234|1.234|1|1|1|1.00|1|1,"
                     "5|0|-0.500|-0.5|-0.5|0|0|0|0.00|0|0");
  }
}

// A worksheet's number cells are the numbers they hold under European separators too.
TEST_F(AsWritten, SheetNumbersKeepTheirValue) {
  const TRoadRun runs =
      BothRoads("CREATE TABLE @ (id INT PRIMARY KEY, i INT, d DECIMAL(19,4), f DOUBLE)", kFixtures + "roads.xls", 0,
                "[FILE_00_MAP]\nid=A1-A5\ni=D1-D5\nd=D1-D5\nf=D1-D5\n"
                "[FILE_00_BASE_FORMATS]\nDecimalSeparator=,\nThousandSeparator=.\n");
  EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
  EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
  ExpectBothTables("id, i, d, f", "1|1234|1234.5678|1234.5678,2|N|N|N,3|N|N|N,4|N|N|N,5|0|-0.0001|-0.0001");
}

// A constant and a counter on columns that no map line names fill them on both roads alike, from
// every kind of source; a NOT NULL column that only a constant fills takes it in bulk too, and a
// field format of a column the table lacks changes nothing.
TEST_F(AsWritten, FieldFormatsFillUnmappedColumnsOnBothRoads) {
  const std::string csv = Write("ids.csv", "1\n2\n3\n");
  const std::string formats =
      "[FILE_00_DATA_FORMATS_MONTH]\nConstantValue=march\n"
      "[FILE_00_DATA_FORMATS_N]\nGeneratorValue=3000000000\nGeneratorStep=1000\n"
      "[FILE_00_DATA_FORMATS_GONE]\nConstantValue=x\n";
  struct Source {
    std::string Name, Path;
    int Type;
    std::string Map;
    int Rows;
  };
  const Source sources[] = {
      {"delimited", csv, 3, "id=1\n", 3},
      {"sheet", kFixtures + "cells.xls", 0, "id=A1-A3\n", 3},
      {"DBF", kFixtures + "held.dbf", 1, "id=ID\n", 5},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.Name);
    const TRoadRun runs =
        BothRoads("CREATE TABLE @ (id INT PRIMARY KEY, month VARCHAR(10) NOT NULL, n BIGINT, note VARCHAR(5))",
                  source.Path, source.Type, "[FILE_00_MAP]\n" + source.Map + formats);
    EXPECT_EQ(runs.Rows.Status, 0) << runs.Rows.Output << runs.Rows.Errors;
    EXPECT_EQ(runs.Bulk.Status, 0) << runs.Bulk.Output << runs.Bulk.Errors;
    std::string stored;
    for (int id = 1; id <= source.Rows; ++id)
      stored += (id > 1 ? "," : "") + std::to_string(id) + "|march|" + std::to_string(3000000000 + 1000 * id) + "|N";
    ExpectBothTables("id, month, n, note", stored);
  }
}

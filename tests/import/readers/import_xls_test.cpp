/*
 * Drives TQImportXLS end to end over generated and fixture workbooks. Each test writes or picks an
 * .xls file, maps fields to cell sets such as "A2-A5" or "C2-C5;D7", and compares the rows
 * StreamRows yields, joined with '|', with the expected text. Sheet builds one shared worksheet
 * that the table-driven cases in RowsFollowTheCellSets probe with ranges, skips, row limits and
 * the largest or smallest set. Other tests cover shared strings, the run's own number and date
 * formats, failures that end the run, and dates beyond the calendar. Several of them also check
 * that the global FormatSettings are unchanged afterward.
 */
#include "import/readers/import_xls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biff_builder.h"
#include "fixture_text.h"
#include "import_source_helpers.h"
#include "platform/errors.h"
#include "platform/format_settings.h"

using namespace biff;

namespace {
// Column A: "head" and a2..a10; C2..C5: 2..5; D7: 7.5; B3: a date, B4: a date with a time of day;
// E2: 1234.5; F2: true. Positions in texts are 1-based, in records 0-based.
std::string Sheet(const TScratchDir& dir) {
  // Records take a 0-based row, then a column, so Label(0, 0, ...) is A1.
  std::string cells = Label(0, 0, "head");
  // row - 1 turns the 1-based row of the text into the record's row, so "a2".."a10" land in
  // A2..A10.
  for (int row = 2; row <= 10; ++row) cells += Label(row - 1, 0, "a" + std::to_string(row));
  // Column index 2 is C and XF 0 is plain, so C2..C5 hold the plain numbers 2..5.
  for (int row = 2; row <= 5; ++row) cells += Number(row - 1, 2, 0, row);
  // Only XF 1 carries format 14, so only B3 and B4 are date-formatted; the expected rows show
  // 37622 as 2003-01-01 and 37622.5 as 2003-01-01 12:00:00, while F2 gets the boolean value 1.
  cells += Number(6, 3, 0, 7.5) + Number(2, 1, 1, 37622) + Number(3, 1, 1, 37622.5) + Number(1, 4, 0, 1234.5) +
           BoolErr(1, 5, 1, 0);
  // Xf(0) + Xf(14) forms the globals, which gives the cells the XF indexes 0 and 1 that the Number
  // calls use.
  return dir.Write("s.xls", CompoundFile(Workbook(Xf(0) + Xf(14), cells)));
}

// Runs one import of path with the given mapping and settings; the defaults read the largest set
// with nothing skipped, and the cases pass recCount 0 whenever they want every row.
std::vector<std::string> ImportRows(const std::string& path, const std::vector<std::string>& map,
                             TQImportRange range = qirMax, int skipRows = 0, int skipCols = 0, int recCount = 0) {
  TQImportXLS import;
  import.SetFileName(path);
  // Each map line is "field=cells"; a field with nothing after '=' has an empty cell set but still
  // gets a column.
  SetMapLines(import, map);
  import.ImportRange = range;
  import.SkipFirstRows = skipRows;
  import.SkipFirstCols = skipCols;
  import.ImportRecCount = recCount;
  // StreamRows runs the whole import and returns each row as its field texts joined by '|'.
  return StreamRows(import);
}
}  // namespace

// A workbook written by python3-xlwt: numbers in the general form, dates with and without a time of
// day, booleans and texts, one column per mapped field.
TEST(ImportXLS, ImportsCellRangesIntoAStream) {
  // Each field takes one column of rows 2 to 5, so the four expected rows are sheet rows 2 to 5 in
  // order.
  std::vector<std::string> rows = ImportRows(ReaderFixture("xlwt_basic.xls"),
                                      {"id=A2-A5", "name=B2-B5", "amount=C2-C5", "since=D2-D5", "stamp=E2-E5", "ok=F2-F5"});
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "1|Smith, John|12.5|2024-01-31|2024-01-31 08:30:00|true",
                      "2|O\"Brien \\| x|7|2023-12-01|1999-12-31 23:59:59|false",
                      "3|M\u00fcller|0.125|1999-12-31|1900-03-01|true",
                      "70000|big int|-1234567.891|2024-02-29|2024-02-29 13:45:30|false",
                  }));
}

TEST(ImportXLS, RowsFollowTheCellSets) {
  TScratchDir dir;
  std::string path = Sheet(dir);
  // One table row per behaviour: the mapping, the range mode, the skips, the row limit and the
  // expected joined rows.
  struct Case {
    const char* what;
    std::vector<std::string> map;
    TQImportRange range;
    int skipRows, skipCols, recCount;
    std::vector<std::string> rows;
  };
  // With the first row skipped, A1 and C1 drop out, leaving A2..A10 against C2..C5 and then D7 as
  // the fifth value, with nothing for the last four rows.
  const std::vector<std::string> nine = {"a2|2", "a3|3", "a4|4", "a5|5", "a6|7.5", "a7|", "a8|", "a9|", "a10|"};
  // Worked examples: in "the smallest set counts its cells past the data", price has 4 + 8 = 12
  // cells against name's 19, so qirMin yields 12 rows, the last three empty as A11..A13 and
  // E7..E9. In "leading rows past the data go only from every set", up runs from C12 down to C4,
  // nine cells; C12 and C11 lie past the last row, yet they stay because name still has cells in
  // those rows.
  const std::vector<Case> cases = {
      {"largest set", {"name=A2-A10", "price=C2-C5;D7", "none="}, qirMax, 0, 0, 0,
       {"a2|2|", "a3|3|", "a4|4|", "a5|5|", "a6|7.5|", "a7||", "a8||", "a9||", "a10||"}},
      {"smallest set", {"name=A2-A10", "price=C2-C5;D7", "none="}, qirMin, 0, 0, 0, {}},
      {"smallest non-empty set", {"name=A2-A10", "price=C2-C5;D7"}, qirMin, 0, 0, 0,
       {"a2|2", "a3|3", "a4|4", "a5|5", "a6|7.5"}},
      {"skipped first row", {"name=A1-A10", "price=C1-C5;D7"}, qirMax, 1, 0, 0, nine},
      {"skipped first column", {"name=A2-A3", "price=A2-C2"}, qirMax, 0, 1, 0, {"|", "|2"}},
      {"row limit", {"name=A2-A10", "price=C2-C5;D7"}, qirMax, 0, 0, 3, {"a2|2", "a3|3", "a4|4"}},
      {"a cell in two fields", {"one=C3", "two=C2-C3"}, qirMax, 0, 0, 0, {"3|2", "|3"}},
      {"cells in text order", {"back=A4-A2;A4"}, qirMax, 0, 0, 0, {"a4", "a3", "a2", "a4"}},
      {"upward range", {"up=A5-A3", "down=C3-C5"}, qirMax, 0, 0, 0, {"a5|3", "a4|4", "a3|5"}},
      {"overlapping ranges", {"o=A2-A5;A4-A6;A3"}, qirMax, 0, 0, 0, {"a2", "a3", "a4", "a5", "a4", "a5", "a6", "a3"}},
      {"row and column ranges", {"r=A3-C3;C4-C2;A2"}, qirMax, 0, 0, 0, {"a3", "2003-01-01", "3", "4", "3", "2", "a2"}},
      {"ranges far past the data", {"name=A2-A2147483647", "price=C2-C65536"}, qirMax, 0, 0, 0,
       {"a2|2", "a3|3", "a4|4", "a5|5", "a6|", "a7|", "a8|", "a9|", "a10|"}},
      {"upward range from far past the data", {"up=A2147483647-A8"}, qirMax, 0, 0, 0, {"a10", "a9", "a8"}},
      {"row range past the last column", {"r=A2-IV2"}, qirMax, 0, 0, 0, {"a2", "", "2", "", "1234.5", "true"}},
      {"a cell past the data between others stays", {"m=A9;A500;A10"}, qirMax, 0, 0, 0, {"a9", "", "a10"}},
      {"a set wholly past the data", {"x=A11-A20", "name=A9-A10"}, qirMax, 0, 0, 0, {"|a9", "|a10"}},
      {"a cell past the data keeps its row", {"name=A2-A4", "price=C11;C2;C3"}, qirMax, 0, 0, 0, {"a2|", "a3|2", "a4|3"}},
      {"a cell past the data last keeps its row", {"price=C2;C11"}, qirMax, 0, 0, 0, {"2", ""}},
      {"leading rows past the data go only from every set", {"name=A2-A3", "up=C12-C4"}, qirMax, 0, 0, 0,
       {"a2|", "a3|", "|", "|", "|", "|", "|", "|5", "|4"}},
      {"the smallest set counts its cells past the data", {"name=A2-A20", "price=C2-C5;E2-E9"}, qirMin, 0, 0, 0,
       {"a2|2", "a3|3", "a4|4", "a5|5", "a6|1234.5", "a7|", "a8|", "a9|", "a10|", "|", "|", "|"}},
      {"the smallest set by its cells, those past the last column too", {"name=A2-A10", "price=C2-C3;G2-G20"}, qirMin,
       0, 0, 0, {"a2|2", "a3|3", "a4|", "a5|", "a6|", "a7|", "a8|", "a9|", "a10|"}},
      {"dates, numbers, booleans", {"d=B3-B4", "n=E2", "b=F2"}, qirMax, 0, 0, 0, {"2003-01-01|1234.5|true", "2003-01-01 12:00:00||"}},
  };
  // c.what names the case in the failure message, as every case shares the one sheet.
  for (const auto& c : cases)
    EXPECT_EQ(ImportRows(path, c.map, c.range, c.skipRows, c.skipCols, c.recCount), c.rows) << c.what;
}

// Shared strings are trimmed, also where a long one needs more than one length byte, and every
// cell of a string gets its text whichever of them a set names first.
TEST(ImportXLS, SharedStringsKeepTheirTexts) {
  TScratchDir dir;
  // 150 + 1 + 150 = 301 characters, more than one byte can count, so the length needs both bytes
  // of its U16.
  std::string longText = std::string(150, 'x') + " " + std::string(150, 'y');
  // One shared-string entry: a 16-bit character count, a flags byte of 0 for one-byte characters,
  // then the characters.
  auto item = [](const std::string& text) { return U16(static_cast<int>(text.size())) + U8(0) + text; };
  // The table gives its total and unique counts as 2 and holds both entries, each with whitespace
  // around it that the import must trim.
  std::string sst = Record(0x00FC, U32(2) + U32(2) + item("  padded\t ") + item(" " + longText + "  "));
  // A cell at row and col with XF 0 that names a shared string by its index in the table.
  auto labelSst = [](int row, int col, uint32_t index) { return Record(0x00FD, Cell(row, col, 0) + U32(index)); };
  // B1 and A2 name index 1, and A3 and B3 name index 0, so each set meets each string through
  // different cells; A4 and B4 hold true.
  std::string cells = labelSst(0, 0, 0) + labelSst(0, 1, 1) + labelSst(1, 0, 1) + labelSst(2, 0, 0) + labelSst(2, 1, 0) +
                      BoolErr(3, 0, 1, 0) + BoolErr(3, 1, 1, 0);
  std::string path = dir.Write("sst.xls", CompoundFile(Workbook(Xf(0) + sst, cells)));
  // Field a reads A2..A4 and field b reads B1, then B3..B4, so both yield the long text, "padded"
  // and "true" in that order.
  EXPECT_EQ(ImportRows(path, {"a=A2-A4", "b=B1;B3-B4"}),
            (std::vector<std::string>{longText + "|" + longText, "padded|padded", "true|true"}));
}

TEST(ImportXLS, CellTextsUseTheRunsFormats) {
  TScratchDir dir;
  TQImportXLS import;
  import.SetFileName(Sheet(dir));
  SetMapLines(import, {"n=E2", "d=B3-B4"});
  import.Formats().DecimalSeparator = ',';
  import.Formats().ShortDateFormat = "dd/mm/yyyy";
  import.Formats().DateSeparator = '.';
  import.Formats().LongTimeFormat = "hh.nn";
  // The run's separator gives 1234,5; the '/' in dd/mm/yyyy is the date separator and becomes '.';
  // hh.nn writes 12:00 as 12.00, so only B4 with its time of day gets a time part.
  EXPECT_EQ(StreamRows(import), (std::vector<std::string>{"1234,5|01.01.2003", "|01.01.2003 12.00"}));
  // Changing the run's formats leaves the global settings at '.' and yyyy-mm-dd.
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-mm-dd");
}

TEST(ImportXLS, FailuresEndTheRunWithTheSettingsRestored) {
  TScratchDir dir;
  // Record 0x002F right after the BOF is what the reader reports as an encrypted file.
  std::string encrypted = dir.Write("e.xls", CompoundFile(Bof(5) + Record(0x002F, "") + Eof()));
  struct Case {
    std::string path;
    std::string map;
    std::string message;
  };
  // A1-B2 spans neither one row nor one column, unlike the row and column ranges accepted above,
  // so the cell text is refused.
  const Case cases[] = {
      {Sheet(dir), "name=A1-B2", "Found errors in string of cells"},
      {encrypted, "name=A1", "Can not read, file is encrypted"},
  };
  for (const auto& c : cases) {
    TQImportXLS import;
    import.SetFileName(c.path);
    SetMapLines(import, {c.map});
    import.Formats().DecimalSeparator = ',';
    try {
      StreamRows(import);
      // Reaching this line means the run finished without throwing.
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(FormatSettings().DecimalSeparator, '.') << c.message;
  }
}

// A date-formatted number outside the calendar fails its row, naming the number; the others import.
TEST(ImportXLS, SheetDatesOutsideTheCalendarFailTheirRows) {
  TScratchDir dir;
  std::string cells;
  // Date serials read through XF 1: 45000 and 2958465 fall within the years 1 to 9999, and the
  // other four do not.
  const double values[] = {45000, 3e6, 1e15, 1e300, -700000, 2958465};
  // Column A labels the rows r1..r6 so the surviving rows can be told apart, and column B holds
  // the serials.
  for (int row = 0; row < 6; ++row) cells += Label(row, 0, "r" + std::to_string(row + 1)) + Number(row, 1, 1, values[row]);
  std::string path = dir.Write("d.xls", CompoundFile(Workbook(Xf(0) + Xf(14), cells)));
  TQImportXLS import;
  import.SetFileName(path);
  SetMapLines(import, {"n=A1-A6", "d=B1-B6"});
  // StreamRows collects each failed row's message here while the remaining rows still come back.
  std::vector<std::string> failures;
  // 2958465 is the last allowed day, 9999-12-31; the failure texts number rows from 1 and write
  // the serial in the general number form, such as 1E15.
  EXPECT_EQ(StreamRows(import, &failures), (std::vector<std::string>{"r1|2023-03-15", "r6|9999-12-31"}));
  EXPECT_EQ(failures, (std::vector<std::string>{
                          "row 2: Column 'd': '3000000' is a sheet date outside the years 1 to 9999",
                          "row 3: Column 'd': '1E15' is a sheet date outside the years 1 to 9999",
                          "row 4: Column 'd': '1E300' is a sheet date outside the years 1 to 9999",
                          "row 5: Column 'd': '-700000' is a sheet date outside the years 1 to 9999",
                      }));
}

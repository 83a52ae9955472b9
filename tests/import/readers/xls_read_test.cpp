/*
 * Checks TXLSRead and the BIFF value helpers against workbooks built byte by byte with the biff
 * builder, and against fixture files whose expected cells come from an independent reader.
 * CellLines registers one callback per cell kind and turns every reported cell into a row, column,
 * kind and value line, so each test compares plain strings. ErrorOf returns the message of a
 * failed read instead. Small builders assemble shared-string tables, the records that continue
 * them, cells pointing into them, and UTF-16 bytes.
 */
#include "import/readers/xls_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "biff_builder.h"
#include "fixture_text.h"
#include "import/readers/biff_values.h"
#include "platform/errors.h"
#include "platform/format_settings.h"

using namespace biff;

namespace {

// %.17g gives enough digits that any double reads back unchanged, so values compare exactly as
// text.
std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Every cell the reader reports, as "row<TAB>col<TAB>kind<TAB>value" lines in report order (the form
// of cross_check.py; empty texts are left out as there).
std::vector<std::string> CellLines(const std::string& path, bool withDates = true) {
  std::vector<std::string> lines;
  // The callbacks pass the column before the row, while the lines put the row first.
  auto add = [&lines](int col, int row, const std::string& kind, const std::string& value) {
    lines.push_back(std::to_string(row) + "\t" + std::to_string(col) + "\t" + kind + "\t" + value);
  };
  TXLSRead reader(path);
  reader.OnNumberCell = [&](TXLSRead*, int col, int row, double v) { add(col, row, "number", Num(v)); };
  reader.OnStringCell = [&](TXLSRead*, int col, int row, const std::string& v) {
    // Empty texts are dropped to match the expected files.
    if (!v.empty()) add(col, row, "text", Escape(v));
  };
  // Without a date callback, date-formatted numbers reach OnNumberCell, as
  // DateCellsWithoutDateEventAreNumbers checks.
  if (withDates) reader.OnDateCell = [&](TXLSRead*, int col, int row, TDateTime v) { add(col, row, "date", Num(v)); };
  reader.OnBooleanCell = [&](TXLSRead*, int col, int row, bool v) { add(col, row, "bool", v ? "1" : "0"); };
  reader.ReadSheet();
  return lines;
}

std::string Line(int row, int col, const std::string& kind, const std::string& value) {
  return std::to_string(row) + "\t" + std::to_string(col) + "\t" + kind + "\t" + value;
}

std::string ErrorOf(const std::string& path) {
  try {
    CellLines(path);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// A shared string table record: total and unique count, then the given raw bytes.
std::string Sst(int unique, const std::string& strings) { return Record(0x00FC, U32(unique) + U32(unique) + strings); }
// Wraps bytes in a CONTINUE record, which carries on the record before it.
std::string Continue(const std::string& bytes) { return Record(0x003C, bytes); }
// A cell at row and col with XF 0 that names entry index of the shared-string table.
std::string LabelSst(int row, int col, uint32_t index) { return Record(0x00FD, Cell(row, col, 0) + U32(index)); }
// Each UTF-16 code unit becomes one U16, so a character beyond 16 bits takes the two units of its
// surrogate pair.
std::string Wide(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += U16(c);
  return bytes;
}

}  // namespace

// The cells of workbooks written by python3-xlwt and by LibreOffice are those python3-xlrd finds:
// shared strings across CONTINUE records, RK and MULRK numbers, formula results, dates in both date
// systems, booleans, error cells, text in many scripts (also beyond 16 bits) split across records.
// The workbook is the root's "Workbook" stream, also when an embedded workbook is stored before it or
// listed before it in the directory, and also when it is small enough to lie in the mini stream.
TEST(XLSRead, ReadsWhatAnIndependentReaderReads) {
  for (const char* name : {"xlwt_basic.xls", "xlwt_1904.xls", "xlwt_unicode.xls", "lo_formulas.xls", "lo_1904.xls",
                           "lo_unicode.xls", "embedded_first.xls", "embedded_listed_first.xls",
                           "mini_stream.xls"}) {
    SCOPED_TRACE(name);
    // Each fixture has a .cells file with the lines the independent reader produced.
    std::vector<std::string> expected = ReadLines(ReaderFixture(std::string(name) + ".cells"));
    ASSERT_FALSE(expected.empty());
    // The independent reader gives a date cell's serial; the reader, its day since 1899-12-30, which
    // is a day later for the serials 1 to 59 (the sheet counts a 1900-02-29).
    for (std::string& line : expected) {
      // For example, serial 59 becomes 60 here; from 61 on both count alike, and 60 itself is the
      // sheet's 1900-02-29. Lines that do not scan into four fields stay as they are.
      int row, col;
      char kind[16];
      double value;
      if (std::sscanf(line.c_str(), "%d\t%d\t%15s\t%lf", &row, &col, kind, &value) == 4 &&
          std::string(kind) == "date" && value >= 1 && value < 60)
        line = Line(row, col, "date", Num(value + 1));
    }
    std::vector<std::string> got = CellLines(ReaderFixture(name));
    // Orders by row, then column; the stable sort keeps the report order of cells that share a
    // position.
    auto byPosition = [](const std::string& a, const std::string& b) {
      int ra, ca, rb, cb;
      std::sscanf(a.c_str(), "%d\t%d", &ra, &ca);
      std::sscanf(b.c_str(), "%d\t%d", &rb, &cb);
      return ra != rb ? ra < rb : ca < cb;
    };
    std::stable_sort(got.begin(), got.end(), byPosition);
    EXPECT_EQ(got, expected);
  }
}

TEST(XLSRead, ReportsUsedAreaAndCanReadAgain) {
  // Reading twice with one reader must report every cell again.
  TXLSRead reader(ReaderFixture("xlwt_basic.xls"));
  int cells = 0;
  reader.OnNumberCell = [&cells](TXLSRead*, int, int, double) { ++cells; };
  reader.ReadSheet();
  reader.ReadSheet();
  EXPECT_EQ(cells, 2 * 23);  // dates too, without a date event
  // The BIFF version and used area the reader reports for this fixture, with rows and columns
  // counted from 0.
  EXPECT_EQ(reader.BiffVersion(), 6);
  EXPECT_EQ(reader.FirstRow(), 0);
  EXPECT_EQ(reader.LastRow(), 6);
  EXPECT_EQ(reader.FirstCol(), 0);
  EXPECT_EQ(reader.LastCol(), 8);
}

TEST(XLSRead, DateCellsWithoutDateEventAreNumbers) {
  std::vector<std::string> lines = CellLines(ReaderFixture("xlwt_1904.xls"), false);
  EXPECT_EQ(lines.front(), Line(0, 0, "number", "1"));  // 1904-01-02 as stored in the 1904 system
}

TEST(XLSRead, RkNumbers) {
  struct Case {
    uint32_t rk;
    double value;
  };
  // RK values: the low bit divides by 100, the next bit marks a 30-bit signed integer, and
  // otherwise the high 30 bits are the top of a double. So (5 << 2) | 3 is 5 / 100 = 0.05, and
  // 0x3FF00001 is 1.0 with the divide bit, which gives 0.01.
  const Case cases[] = {{0x3FF00000, 1.0}, {(5u << 2) | 2, 5}, {(5u << 2) | 3, 0.05},
                        {static_cast<uint32_t>(-7 * 4) | 2, -7}, {0x3FF00001, 0.01}, {0x40590000, 100}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RkToDouble(c.rk), c.value) << std::hex << c.rk;
}

// A number cell's text: whole numbers with every digit; others in the fewest digits that read back
// as the same double (for number columns) or in 15 digits (for text columns).
TEST(XLSRead, NumberCellTexts) {
  struct Case {
    double value;
    bool shortest;
    char decimalSeparator;
    const char* text;
  };
  // A 16-digit whole number keeps every digit in text columns. 98765432109876543 has no exact
  // double and shows as its nearest, ...544. 0.1 + 0.2 needs 17 digits to read back, but rounds to
  // 0.3 in 15 digits.
  const Case cases[] = {
      {1234567890123456, false, '.', "1234567890123456"},
      {98765432109876543.0, true, '.', "98765432109876544"},
      {0.1 + 0.2, true, '.', "0.30000000000000004"},
      {0.1 + 0.2, false, '.', "0.3"},
      {0.1 + 0.2, true, ',', "0,30000000000000004"},
      {-0.0, true, '.', "-0"},
      {1e21, true, '.', "1e+21"},
      {1e21, false, '.', "1E21"},
      {1.5e-7, true, '.', "1.5e-07"},
  };
  for (const Case& c : cases) {
    // The global separator is changed only around the call and restored before the check, so a
    // failing case leaves it as it was.
    const char saved = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = c.decimalSeparator;
    std::string text;
    AppendSheetNumber(text, c.value, c.shortest);
    FormatSettings().DecimalSeparator = saved;
    EXPECT_EQ(text, c.text) << c.value << " " << c.shortest;
  }
}

// Serials of the 1900 date system as days since 1899-12-30: the sheet's 1900-02-29 is no day.
TEST(XLSRead, SheetSerialsOf1900) {
  struct Case {
    double serial;
    bool exists;
    double date;
  };
  // Serial 1 (1900-01-01) is day 2 since 1899-12-30. Serials from 1 to below 60 shift by one, and
  // 60 fails along with any time within that day. From 61 on the serial is the day, and serials
  // below 1, negative ones too, pass through unchanged.
  const Case cases[] = {{0.25, true, 0.25}, {1, true, 2}, {59.5, true, 60.5}, {60, false, 0},
                        {60.75, false, 0},  {61, true, 61}, {-3, true, -3}};
  for (const Case& c : cases) {
    double date = 0;
    EXPECT_EQ(SheetSerialToDate(c.serial, date), c.exists) << c.serial;
    if (c.exists) EXPECT_EQ(date, c.date) << c.serial;
  }
}

TEST(XLSRead, NumberFormatsThatShowDates) {
  struct Case {
    const char* format;
    bool date;
  };
  // Only date and time codes count. Codes inside quotes, after a backslash or after a padding '_'
  // do not, nor do brackets such as [Red] or [$-409]. The elapsed-time brackets [h] and [ss] do
  // count.
  const Case cases[] = {
      {"yyyy-mm-dd", true},        {"YYYY-MM-DD", true},    {"dd\\.mm\\.yyyy", true},  {"h:mm AM/PM", true},
      {"[h]:mm", true},            {"[ss]", true},          {"0.00", false},           {"General", false},
      {"0 \"days\"", false},       {"[Red]0.00", false},    {"0\\d", false},           {"[$-409]#,##0", false},
      {"_(* #,##0_);[Red](#,##0)", false}, {"\"Date: \"0", false}, {"0.00E+00", false}, {"_d0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDateFormatText(c.format), c.date) << c.format;
}

// Compressed characters are U+0000-U+00FF, 16-bit ones UTF-16: both become UTF-8 exactly, also where
// a string runs on into a CONTINUE record in the other width or between the halves of a pair.
TEST(XLSRead, StringsDecodeIntoUtf8) {
  struct Case {
    const char* what;
    std::string globals, sheet;
    std::string text;  // of the cell at A1
  };
  // XF 1 points to format 164, which only the formatted lambda below defines.
  const std::string globals = Xf(0) + Xf(164);
  // A compressed string stores one byte per character in U+0000-U+00FF, so "\xfc" is ü. In a
  // CONTINUE, the first byte restates the width for the rest of the string (0 compressed, 1
  // 16-bit): "Zürich " is 7 characters plus 東京's 2, the 9 that U16(9) declares.
  const std::vector<Case> cases = {
      {"compressed label", globals, Label(0, 0, "M\xfcller \xc6r\xf8 \xa0\xff"), "Müller Ærø \u00a0ÿ"},
      {"16-bit label", globals,
       Record(0x0204, Cell(0, 0, 0) + U16(19) + U8(1) + Wide(u"Ωμέγα Москва 東京 € Œ")), "Ωμέγα Москва 東京 € Œ"},
      {"surrogate pair in a label", globals, Record(0x0204, Cell(0, 0, 0) + U16(3) + U8(1) + Wide(u"x\U0001F600")),
       "x😀"},
      {"pair split by a CONTINUE", globals + Sst(1, U16(3) + U8(1) + Wide(u"a\xD83D")) + Continue(U8(1) + Wide(u"\xDE00")),
       LabelSst(0, 0, 0), "a😀"},
      {"compressed, then 16-bit", globals + Sst(1, U16(9) + U8(0) + "Z\xfcrich ") + Continue(U8(1) + Wide(u"東京")),
       LabelSst(0, 0, 0), "Zürich 東京"},
      {"16-bit, then compressed", globals + Sst(1, U16(3) + U8(1) + Wide(u"Ω")) + Continue(U8(0) + "\xe9!"),
       LabelSst(0, 0, 0), "Ωé!"},
      {"unpaired surrogates", globals, Record(0x0204, Cell(0, 0, 0) + U16(4) + U8(1) + Wide(u"\xDC00y\xD800z")),
       "\xFFy\xFFz"},  // no character: the byte 0xFF, never UTF-8, fails the value where it is stored
      {"high surrogate before a pair across a CONTINUE", globals + Sst(1, U16(3) + U8(1) + Wide(u"\xD800")) +
           Continue(U8(1) + Wide(u"\U0001F600")),
       LabelSst(0, 0, 0), "\xFF😀"},
      {"formula text result over a CONTINUE", globals,
       Record(0x0006, Cell(0, 0, 0) + U8(0) + std::string(5, '\0') + U16(0xFFFF) + std::string(8, '\0')) +
           Record(0x0207, U16(5) + U8(1) + Wide(u"Жж")) + Continue(U8(1) + Wide(u"東\U0001F600")),
       "Жж東😀"},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    // Each case rewrites w.xls, and the sheet must report exactly one text cell, at A1.
    std::string path = dir.Write("w.xls", CompoundFile(Workbook(c.globals, c.sheet)));
    EXPECT_EQ(CellLines(path), std::vector<std::string>{Line(0, 0, "text", Escape(c.text))}) << c.what;
  }
  // A 16-bit format text: its date codes still count, its other characters do not.
  auto formatted = [&](const std::u16string& format) {
    // A FORMAT record for number 164 with a 16-bit text: the number, the character count, the
    // flags byte 1, then the characters.
    std::string record = Record(0x041E, U16(164) + U16(static_cast<int>(format.size())) + U8(1) + Wide(format));
    return CellLines(dir.Write("f.xls", CompoundFile(Workbook(globals + record, Number(0, 0, 1, 40000)))));
  };
  // The quoted 年 and 月 are literal text, so yyyy and m still make this a date format.
  EXPECT_EQ(formatted(u"yyyy\"年\"m\"月\""), std::vector<std::string>{Line(0, 0, "date", "40000")});
  // The quoted € adds no date code, so 40000 stays a number.
  EXPECT_EQ(formatted(u"0.00 \"€\""), std::vector<std::string>{Line(0, 0, "number", "40000")});
}

TEST(XLSRead, CellRecords) {
  // XF 5: a format text longer than 255 characters whose date code comes late.
  std::string globals = Xf(0) + Xf(14) + Xf(45) + Xf(164) + Xf(165) + Xf(166) + Format(164, "dd/mm/yyyy") +
                        Format(165, "0.0") + Format(166, "\"" + std::string(280, '-') + "\" yyyy");
  // MULRK for row 3 from column 1: three XF and RK pairs, then the last column, 3. XF 1 has format
  // 14, so the RK integer 2 becomes day 3 since 1899-12-30.
  std::string mulrk = Record(0x00BD, U16(3) + U16(1) + U16(0) + U32((1u << 2) | 2) + U16(1) + U32((2u << 2) | 2) +
                                         U16(0) + U32(0x3FF00001) + U16(3));
  // In "formula results", a result whose last two bytes are 0xFFFF is not a number. Its first byte
  // then decides the cell: 0 takes the text of the next STRING record, 1 is a boolean, 2 an error
  // code (0x2A shows #N/A), and 3 an empty result that reports no cell.
  struct Case {
    const char* what;
    std::string globals, sheet;
    std::vector<std::string> expected;
  };
  // In "date by format", XF 1 (format 14), XF 3 (dd/mm/yyyy) and XF 5 (a date code after 280
  // quoted dashes) make dates, while XF 2 (format 45) and XF 4 (0.0) do not. The 1904 case turns
  // serial 1.5 into 1463.5, as that system starts 1462 days after 1899-12-30.
  const std::vector<Case> cases = {
      {"date by format", globals,
       Number(0, 0, 0, 40000) + Number(0, 1, 1, 40000) + Number(0, 2, 2, 40000) + Number(0, 3, 3, 40000) +
           Rk(0, 4, 4, (40000u << 2) | 2) + Number(0, 5, 5, 40000),
       {Line(0, 0, "number", "40000"), Line(0, 1, "date", "40000"), Line(0, 2, "number", "40000"),
        Line(0, 3, "date", "40000"), Line(0, 4, "number", "40000"), Line(0, 5, "date", "40000")}},
      {"1904 date system", Record(0x0022, U16(1)) + globals, Number(0, 0, 1, 1.5) + Number(0, 1, 0, 1.5),
       {Line(0, 0, "date", "1463.5"), Line(0, 1, "number", "1.5")}},
      {"booleans and errors", globals, BoolErr(1, 0, 1, 0) + BoolErr(1, 1, 0, 0) + BoolErr(1, 2, 0x07, 1) + BoolErr(1, 3, 0x99, 1),
       {Line(1, 0, "bool", "1"), Line(1, 1, "bool", "0"), Line(1, 2, "text", "#DIV/0!"), Line(1, 3, "text", "Unknown error")}},
      {"multiple RK", globals, mulrk,
       {Line(3, 1, "number", "1"), Line(3, 2, "date", "3"), Line(3, 3, "number", "0.01")}},
      {"labels", globals,
       Label(0, 0, "plain") + Record(0x0204, Cell(0, 1, 0) + U16(2) + U8(1) + Wide(u"\u00e9\u0394")),
       {Line(0, 0, "text", "plain"), Line(0, 1, "text", Escape("éΔ"))}},
      {"formula results", globals,
       Record(0x0006, Cell(2, 0, 0) + F64(42) + std::string(8, '\0')) +
           Record(0x0006, Cell(2, 1, 1) + F64(45351) + std::string(8, '\0')) +
           Record(0x0006, Cell(2, 2, 0) + U8(0) + std::string(5, '\0') + U16(0xFFFF) + std::string(8, '\0')) +
           Record(0x04BC, std::string(8, '\0')) + Record(0x0207, U16(4) + U8(0) + "abcd") +
           Record(0x0006, Cell(2, 3, 0) + U8(1) + U8(0) + U8(1) + std::string(3, '\0') + U16(0xFFFF) + std::string(8, '\0')) +
           Record(0x0006, Cell(2, 4, 0) + U8(2) + U8(0) + U8(0x2A) + std::string(3, '\0') + U16(0xFFFF) + std::string(8, '\0')) +
           Record(0x0006, Cell(2, 5, 0) + U8(3) + std::string(5, '\0') + U16(0xFFFF) + std::string(8, '\0')) +
           Record(0x0207, U16(1) + U8(0) + "z"),  // a STRING without its formula: no cell
       {Line(2, 0, "number", "42"), Line(2, 1, "date", "45351"), Line(2, 2, "text", "abcd"), Line(2, 3, "bool", "1"),
        Line(2, 4, "text", "#N/A")}},
      {"shared strings switching width in a CONTINUE", globals + Sst(2, U16(6) + U8(0) + "abc") +
           Continue(U8(1) + Wide(u"d\u0394f") + U16(3) + U8(0) + "xyz"),
       LabelSst(0, 0, 0) + LabelSst(0, 1, 1), {Line(0, 0, "text", Escape("abcdΔf")), Line(0, 1, "text", "xyz")}},
      {"rich text runs and extension across records", globals +
           Sst(2, U16(2) + U8(0x0C) + U16(2) + U32(3) + "hi" + U32(0)) + Continue(U32(0) + "ext" + U16(1) + U8(0) + "k"),
       LabelSst(0, 0, 0) + LabelSst(0, 1, 1), {Line(0, 0, "text", "hi"), Line(0, 1, "text", "k")}},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    std::string path = dir.Write("w.xls", CompoundFile(Workbook(c.globals, c.sheet)));
    EXPECT_EQ(CellLines(path), c.expected) << c.what;
  }
  // The first worksheet comes after a chart sheet; the reader stops at its EOF.
  std::string chartFirst = Bof(0x0005) + globals + Eof() + Bof(0x0020) + Number(9, 9, 0, 9) + Eof() + Bof(0x0010) +
                           Number(0, 0, 0, 1) + Eof() + Bof(0x0010) + Number(0, 0, 0, 2) + Eof();
  // The chart's 9 at (9, 9) is reported as well; reading ends at the first worksheet's EOF, so the
  // second worksheet's 2 never appears.
  EXPECT_EQ(CellLines(dir.Write("c.xls", CompoundFile(chartFirst))),
            (std::vector<std::string>{Line(9, 9, "number", "9"), Line(0, 0, "number", "1")}));
}

TEST(XLSRead, FailuresOfDamagedWorkbooks) {
  std::string globals = Xf(0);
  struct Case {
    const char* what;
    std::string stream;
    std::string message;
  };
  // In "string without CONTINUE", the entry claims 10 characters but holds 3, and the next record
  // is an XF. In "unknown string width", the CONTINUE's first byte, 5, names neither width.
  const std::vector<Case> cases = {
      {"encrypted", Bof(5) + Record(0x002F, U16(0)) + globals + Eof(), "Can not read, file is encrypted"},
      {"string without CONTINUE", Workbook(globals + Sst(1, U16(10) + U8(0) + "abc") + Xf(0), ""),
       "CONTINUE record missing"},
      {"unknown string width", Workbook(globals + Sst(1, U16(6) + U8(0) + "abc") + Continue(U8(5) + "def"), ""),
       "Unknown string [05] in SST"},
      {"empty string table", Workbook(globals + Record(0x00FC, ""), ""), "SST Buffer owerflow (8)"},
      {"shared string index", Workbook(globals + Sst(1, U16(1) + U8(0) + "a"), LabelSst(0, 0, 5)),
       "List index out of bounds (5)"},
      {"cell format index", Workbook(globals, Number(0, 0, 7, 1)), "List index out of bounds (7)"},
      {"short record", Workbook(globals, Record(0x0203, Cell(0, 0, 0))), "Workbook is damaged: record 0x0203 is too short"},
      {"label longer than its record", Workbook(globals, Record(0x0204, Cell(0, 0, 0) + U16(50) + U8(0) + "abc")),
       "Workbook is damaged: record 0x0204 is too short"},
      {"stream ends inside a record", Bof(5) + globals + U16(0x0204) + U16(4000) + "abc",
       "Workbook is damaged: the stream ends inside record 0x0204"},
      {"no BOF", std::string(600, 'x'), "Cannot find the BOF of file"},
  };
  TScratchDir dir;
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(dir.Write("d.xls", CompoundFile(c.stream))), c.message) << c.what;
  // A workbook stream under another name is not taken, whatever it holds.
  const std::string workbook = Workbook(globals, Number(0, 0, 0, 1));
  // Only a root stream named Workbook, in any letter case, is read; a Book stream gets its own
  // message.
  EXPECT_EQ(ErrorOf(dir.Write("b.xls", CompoundFile(workbook, {.streamName = "Book"}))),
            "The file holds a \"Book\" stream, an older MS Excel format that is not read");
  EXPECT_EQ(ErrorOf(dir.Write("o.xls", CompoundFile(workbook, {.streamName = "Other"}))),
            "The compound file holds no \"Workbook\" stream");
  EXPECT_EQ(CellLines(dir.Write("w.xls", CompoundFile(workbook, {.streamName = "WORKBOOK"}))),
            std::vector<std::string>{Line(0, 0, "number", "1")});
  EXPECT_EQ(ErrorOf(dir.File("absent.xls")), "File " + dir.File("absent.xls") + " not found");
}

// Cells reported before a failure stay reported.
TEST(XLSRead, CellsBeforeAFailureAreReported) {
  TScratchDir dir;
  // Record 0x002F after the first cell makes the read fail once the number has already been
  // reported.
  std::string path = dir.Write("f.xls", CompoundFile(Workbook(Xf(0), Number(0, 0, 0, 1) + Record(0x002F, ""))));
  std::vector<double> values;
  TXLSRead reader(path);
  reader.OnNumberCell = [&values](TXLSRead*, int, int, double v) { values.push_back(v); };
  EXPECT_THROW(reader.ReadSheet(), Exception);
  EXPECT_EQ(values, std::vector<double>{1});
}

TEST(XLSRead, CompoundFileLayouts) {
  std::string filler;
  // 300 labels spread the stream over many sectors, so the last number lies far from the first.
  for (int i = 0; i < 300; ++i) filler += Label(i, 1, "row " + std::to_string(i));
  std::string stream = Workbook(Xf(0), Number(0, 0, 0, 7) + filler + Number(400, 0, 0, 8));
  struct Case {
    const char* what;
    TCompoundOptions options;
  };
  // 109 header entries of 128 sector numbers each cover 13952 sectors, so 14200 free sectors
  // before the data force the table to extend past the header.
  const Case cases[] = {
      {"sectors in file order", {}},
      {"sectors last to first", {.reverseSectors = true}},
      {"table beyond the header's 109 sectors", {.reverseSectors = true, .freeSectorsBefore = 14200}},
      {"4096-byte sectors", {.sectorShift = 12}},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    std::vector<std::string> lines = CellLines(dir.Write("l.xls", CompoundFile(stream, c.options)));
    // 302 lines: the numbers at rows 0 and 400 plus 300 labels. lines[150] is the label of row
    // 149, because the labels follow the first number in report order.
    ASSERT_EQ(lines.size(), 302u) << c.what;
    EXPECT_EQ(lines.front(), Line(0, 0, "number", "7")) << c.what;
    EXPECT_EQ(lines[150], Line(149, 1, "text", "row 149")) << c.what;
    EXPECT_EQ(lines.back(), Line(400, 0, "number", "8")) << c.what;
  }
}

TEST(XLSRead, DamagedCompoundFiles) {
  // Without a worksheet EOF the reader follows the chain to its end.
  std::string stream = Bof(5) + Xf(0) + Eof() + Bof(0x10);
  for (int i = 0; i < 100; ++i) stream += Label(i, 0, "some text");
  std::string good = CompoundFile(stream);
  // Copies the good file and overwrites the four bytes at offset with value, so each case damages
  // one field.
  auto patched = [&good](size_t offset, uint32_t value) {
    std::string file = good;
    std::string bytes = U32(value);
    file.replace(offset, 4, bytes);
    return file;
  };
  struct Case {
    const char* what;
    std::string file;
    std::string message;
  };
  // Header fields at fixed offsets: 30 holds the sector shift, 44 the count of table sectors, and
  // 76 the first table sector number. The 300-byte cut ends inside the 512-byte header.
  const std::vector<Case> cases = {
      {"chain loops", patched(TableEntryOffset(good, 2), 0), "Compound file is damaged: the stream's sector chain runs in a loop"},
      {"chain leaves the file", patched(TableEntryOffset(good, 1), 100000),
       "Compound file is damaged: the stream's sector chain leaves the file"},
      {"table larger than the file", patched(44, 0x7FFFFFFF), "Compound file is damaged: the sector table is larger than the file"},
      {"table sector outside the file", patched(76, 5000), "Compound file is damaged: a sector number lies outside the file"},
      {"unknown sector size", patched(30, 0x00FFFF10), "Compound file is damaged: unknown sector size"},
      {"header cut short", good.substr(0, 300), "Compound file is damaged: the header is cut short"},
  };
  TScratchDir dir;
  // The unpatched file must read without error, so every message below comes from its one change.
  EXPECT_EQ(ErrorOf(dir.Write("ok.xls", good)), "no error");
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(dir.Write("d.xls", c.file)), c.message) << c.what;
}

// A file that is only a BIFF8 stream, without the compound file around it, is read up to the end of
// its first 512-byte block.
TEST(XLSRead, PlainStreamIsReadToItsFirstBlockEnd) {
  std::string head = Workbook(Xf(0), Number(0, 0, 0, 1));
  head.resize(head.size() - 4);  // without the worksheet EOF
  // The record's four header bytes plus its body end the stream exactly at byte 512, so the number
  // after it lies in the next block and is not read.
  std::string fill = Record(0x00FF, std::string(512 - head.size() - 4, '\0'));  // ends exactly at 512
  TScratchDir dir;
  EXPECT_EQ(CellLines(dir.Write("p.xls", head + fill + Number(0, 1, 0, 2))),
            std::vector<std::string>{Line(0, 0, "number", "1")});
  // A 600-character label starts before byte 512 and ends after it, so the read fails inside that
  // record.
  EXPECT_EQ(ErrorOf(dir.Write("p.xls", head + Label(0, 1, std::string(600, 'a')))),
            "Workbook is damaged: the stream ends inside record 0x0204");
}

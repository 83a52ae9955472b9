// The one conversion of both roads: each value for its column, and what a NULL or a failure says.
#include "import/engine/value_conversion.h"

#include <gtest/gtest.h>

#include "import/engine/value_store.h"
#include "tests/support/memory_dataset.h"

namespace {

// Pairs the conversion kind with its text, so each case compares in a single EXPECT_EQ.
struct Outcome {
  TConversion Kind;
  std::string Text;  // the server's form, or the failure
  bool operator==(const Outcome&) const = default;
};

// Looks the kind up by index, so kinds must follow the enum's order: Value, Null, Failed.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  const char* kinds[] = {"Value", "Null", "Failed"};
  return out << kinds[static_cast<int>(o.Kind)] << " «" << o.Text << "»";
}

// These helpers name an expected outcome. Null carries empty text, which matches what Convert
// returns for a NULL.
Outcome Value(std::string text) { return {TConversion::Value, std::move(text)}; }
Outcome Null() { return {TConversion::Null, ""}; }
Outcome Failed(std::string text) { return {TConversion::Failed, std::move(text)}; }

// The run's formats: ISO (0, false), European (1, true: "," decimals, "." thousands, dd.mm.yyyy), or
// European with the date separator left at "-".
constexpr int kEuropeanDashes = 2;
// In every form, "yes" and "no" are the only boolean words and ":" separates time fields.
TQImportFormats Formats(int forms) {
  const bool european = forms != 0;
  TQImportFormats formats;
  formats.DecimalSeparator = european ? ',' : '.';
  formats.ThousandSeparator = european ? '.' : ',';
  formats.ShortDateFormat = european ? "dd.mm.yyyy" : "yyyy-mm-dd";
  // Only form 1 uses "." between date fields. Forms 0 and 2 keep "-", which is all that sets
  // kEuropeanDashes apart from 1.
  formats.DateSeparator = forms == 1 ? '.' : '-';
  formats.TimeSeparator = ':';
  formats.BooleanTrue = TStringList{"yes"};
  formats.BooleanFalse = TStringList{"no"};
  return formats;
}

// Converts one text as a run would. The run's formats become the process formats around the call
// and are restored afterwards, so no case leaks separators into the next.
Outcome Convert(const TDestinationColumn& column, const char* text, int forms = 0, bool logical = false) {
  TQImportFormats formats = Formats(forms);
  formats.SaveProcessFormats();
  formats.ApplyProcessFormats();
  TQImportCol col;
  col.Value = text;
  col.LogicalLetters = logical;
  std::string out;
  TConversion kind;
  std::string_view result = TValueConverter(formats).Convert(column, col, out, kind);
  formats.RestoreProcessFormats();
  // A Null outcome carries empty text, whatever the returned view holds.
  return {kind, kind == TConversion::Null ? "" : std::string(result)};
}

// Builds a column named "c", nullable unless stated, with no auto-increment.
TDestinationColumn Column(const char* type, bool nullable = true, const char* defaultText = "") {
  return DescribeColumn("c", type, nullable, defaultText, false);
}

}  // namespace

// The cases pass false and true as forms, which convert to 0 (ISO) and 1 (European with "."
// between date fields).
TEST(ValueConversion, EachKindInTheServersForm) {
  struct Case {
    const char* type;
    const char* text;
    int forms;
    Outcome expected;
  };
  const Case cases[] = {
      {"int(11)", "42", false, Value("42")},
      {"int(11)", "-007", false, Value("-7")},
      {"int(11)", "12.7", false, Value("12")},  // cut toward zero
      {"int(11)", "1.234,5", true, Value("1234")},
      {"int(11)", "1,234", false, Value("1234")},
      {"int(11)", "yes", false, Value("1")},
      {"int(11)", "NO", false, Value("0")},
      {"int(11)", "2147483647", false, Value("2147483647")},
      {"int(11)", "2147483648", false, Failed("'2147483648' is out of the column's range")},
      {"tinyint(3) unsigned", "255", false, Value("255")},
      {"tinyint(3) unsigned", "-1", false, Failed("'-1' is out of the column's range")},
      {"bigint(20)", "-9,223,372,036,854,775,808", false, Value("-9223372036854775808")},
      {"bigint(20) unsigned", "18446744073709551615", false, Value("18446744073709551615")},
      {"bigint(20) unsigned", "18446744073709551616", false, Failed("'18446744073709551616' is out of the column's range")},
      {"bigint(20)", "9223372036854775808", false, Failed("'9223372036854775808' is out of the column's range")},
      {"int(11)", "notanumber", false, Failed("'notanumber' is not a number")},
      {"int(11)", "", false, Null()},
      {"int(11)", "Null", false, Null()},
      {"decimal(12,2)", "1.234,50", true, Value("1234.50")},
      {"decimal(12,2)", "1,234.5", false, Value("1234.50")},
      {"decimal(12,2)", "0.005", false, Value("0.01")},  // rounded half away from zero
      {"decimal(12,2)", "-0.004", false, Value("0.00")},
      {"decimal(5,2)", "999.99", false, Value("999.99")},
      {"decimal(5,2)", "999.995", false, Failed("'999.995' is out of the column's range")},
      {"decimal(30,10)", "12345678901234567890.0123456789", false, Value("12345678901234567890.0123456789")},
      {"decimal(10,0) unsigned", "-3", false, Failed("'-3' is out of the column's range")},
      {"double", "1,5", true, Value("1.5")},
      {"double", "1.5", true, Value("1.5")},  // a "." without the decimal separator is the point
      {"double", "1e350", false, Failed("'1e350' is out of the column's range")},
      {"float", "1e39", false, Failed("'1e39' is out of the column's range")},
      {"double(5,2)", "1000", false, Failed("'1000' is out of the column's range")},
      {"date", "14.03.1985", true, Value("1985-03-14")},
      {"date", "14/03/1985", true, Failed("'14/03/1985' is not a date in the form dd.mm.yyyy (ShortDate, DateSeparator)")},
      {"date", "31.02.1985", true, Failed("'31.02.1985' is not a date in the form dd.mm.yyyy (ShortDate, DateSeparator)")},
      {"date", "01.10.2024", kEuropeanDashes, Failed("'01.10.2024' is not a date in the form dd-mm-yyyy (ShortDate, DateSeparator)")},
      {"date", "01-10-2024", kEuropeanDashes, Value("2024-10-01")},
      {"date", "1985-03-14 10:30", false, Failed("'1985-03-14 10:30' has a time of day, which the date column does not keep")},
      {"date", "10:30", false, Failed("'10:30' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"datetime", "2024-03-05 10:30", false, Value("2024-03-05 10:30:00")},
      {"datetime", "2024-03-05", false, Value("2024-03-05")},  // the server's form already
      {"datetime", "2024-03-05 10:30:00", false, Value("2024-03-05 10:30:00")},
      {"datetime", "2024-02-30 10:30:00", false, Failed("'2024-02-30 10:30:00' is not a date in the form yyyy-mm-dd hh:nn:ss (ShortDate, DateSeparator, TimeSeparator)")},
      {"date", "2024-13-01", false, Failed("'2024-13-01' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"decimal(12,2)", "1234.5", false, Value("1234.5")},
      {"decimal(12,2)", "-0.5", false, Value("-0.5")},
      {"decimal(3,2)", "10.5", false, Failed("'10.5' is out of the column's range")},
      {"decimal(12,2)", "007.5", false, Value("7.50")},
      {"timestamp", "05.03.2024 23:59:59", true, Value("2024-03-05 23:59:59")},
      {"time", "10:30:15", false, Value("10:30:15")},
      {"time", "1899-12-30 10:30:15", false, Value("10:30:15")},  // a sheet's time cell
      {"time", "2024-03-05 10:30", false, Failed("'2024-03-05 10:30' is not a time in the form hh:nn:ss (TimeSeparator)")},
      {"varchar(5)", "abcde", false, Value("abcde")},
      {"varchar(5)", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false, Value("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")},
      {"varchar(5)", "toolongname", false, Failed("'toolongname' is longer than the column's 5 characters")},
      {"varchar(5)", "", false, Value("")},
      {"varchar(5)", "Null", false, Null()},
      {"varbinary(2)", "\xC3\xA9\xC3\xA9", false, Failed("'\xC3\xA9\xC3\xA9' is longer than the column's 2 bytes")},
  };
  // Worked example: European "1.234,5" in int(11) reads as 1234.5, with "." grouping thousands and
  // "," as the point, then is cut to 1234. "0.005" in decimal(12,2) rounds half away from zero to
  // 0.01. "1234.5" comes back unpadded because it is in the server's form already, while "1,234.5"
  // is read and written with both decimals.
  for (const Case& c : cases)
    EXPECT_EQ(Convert(Column(c.type), c.text, c.forms), c.expected) << c.type << " " << c.text;
}

// Integers and ISO dates that are in the server's form already are recognised without reading
// them: short numbers are taken by digit count, dates a field at a time. At each edge of those
// checks the outcome is the one the full reading gives.
TEST(ValueConversion, ValuesInTheServersFormAtTheEdgesOfTheShortWay) {
  // Each case converts with the ISO formats, the default of Convert.
  struct Case {
    const char* type;
    const char* text;
    Outcome expected;
  };
  const Case cases[] = {
      {"int(11)", "0", Value("0")},
      {"int(11)", "-0", Value("0")},
      {"int(11)", "00", Value("0")},
      {"int(11)", "7", Value("7")},
      {"int(11)", "-7", Value("-7")},
      {"int(11)", "12", Value("12")},
      {"int(11)", "123", Value("123")},
      {"int(11)", "99999999", Value("99999999")},
      {"int(11)", "-99999999", Value("-99999999")},
      {"int(11)", "999999999", Value("999999999")},
      {"int(11)", "-2147483648", Value("-2147483648")},
      {"int(11)", "-2147483649", Failed("'-2147483649' is out of the column's range")},
      {"int(11)", "+5", Value("5")},
      {"int(11)", "1a", Failed("'1a' is not a number")},
      {"int(11)", "12:4", Failed("'12:4' is not a number")},
      {"int(11)", "1/34567", Failed("'1/34567' is not a number")},
      {"int(11)", "-", Failed("'-' is not a number")},
      {"int(11)", "--5", Failed("'--5' is not a number")},
      {"tinyint(4)", "127", Value("127")},
      {"tinyint(4)", "128", Failed("'128' is out of the column's range")},
      {"tinyint(4)", "-128", Value("-128")},
      {"tinyint(4)", "-129", Failed("'-129' is out of the column's range")},
      {"tinyint(3) unsigned", "99", Value("99")},
      {"tinyint(3) unsigned", "256", Failed("'256' is out of the column's range")},
      {"tinyint(3) unsigned", "-5", Failed("'-5' is out of the column's range")},
      {"mediumint(9)", "8388607", Value("8388607")},
      {"mediumint(9)", "9999999", Failed("'9999999' is out of the column's range")},
      {"year", "2155", Value("2155")},
      {"year", "2156", Failed("'2156' is outside the YEAR range 1901 to 2155")},
      {"date", "2024-02-29", Value("2024-02-29")},
      {"date", "2023-02-29", Failed("'2023-02-29' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"date", "0000-01-01", Failed("'0000-01-01' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"date", "9999-12-31", Value("9999-12-31")},
      {"date", "2024-04-31", Failed("'2024-04-31' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"date", "2024-00-10", Failed("'2024-00-10' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"date", "2024-1a-01", Failed("'2024-1a-01' is not a date in the form yyyy-mm-dd (ShortDate, DateSeparator)")},
      {"datetime", "2024-03-05 23:59:59", Value("2024-03-05 23:59:59")},
      {"datetime", "2024-03-05 24:00:00", Failed("'2024-03-05 24:00:00' is not a date in the form yyyy-mm-dd hh:nn:ss (ShortDate, DateSeparator, TimeSeparator)")},
      {"datetime", "2024-03-05 10:60:00", Failed("'2024-03-05 10:60:00' is not a date in the form yyyy-mm-dd hh:nn:ss (ShortDate, DateSeparator, TimeSeparator)")},
      {"datetime", "2024-03-05T10:30:00", Failed("'2024-03-05T10:30:00' is not a date in the form yyyy-mm-dd hh:nn:ss (ShortDate, DateSeparator, TimeSeparator)")},
  };
  // The cases sit on the edges of the short way: eight digits against nine, the int ends at
  // 2147483647 and -2147483648, tinyint at 127 and 128, and a leap day valid in 2024 but not in
  // 2023. "-0" and "00" become "0" and "+5" becomes "5". A lone "-", "--5", ":" and "/" fail as no
  // number.
  for (const Case& c : cases) EXPECT_EQ(Convert(Column(c.type), c.text), c.expected) << c.type << " " << c.text;
}

// A thousand separator stands only between groups of three digits of the integer part; anywhere
// else the text is no number. Where a float or DECIMAL text holds no decimal separator, its first
// "." is the point.
TEST(ValueConversion, NumbersAsWritten) {
  struct Case {
    const char* type;
    const char* text;
    bool european;
    Outcome expected;
  };
  const Case cases[] = {
      // The European amounts of a file read with the default separators fail.
      {"decimal(12,2)", "1.234,56", false, Failed("'1.234,56' is not a number")},
      {"decimal(12,2)", "-0,50", false, Failed("'-0,50' is not a number")},
      {"decimal(12,2)", "0,07", false, Failed("'0,07' is not a number")},
      {"decimal(12,2)", "1,234.5", false, Value("1234.50")},
      {"decimal(12,2)", "1,234,567.5", false, Value("1234567.50")},
      {"double", "1,5", false, Failed("'1,5' is not a number")},
      {"double", "3,14", false, Failed("'3,14' is not a number")},
      {"int(11)", "1,2,3", false, Failed("'1,2,3' is not a number")},
      {"int(11)", "1234,567", false, Failed("'1234,567' is not a number")},
      {"int(11)", ",123", false, Failed("',123' is not a number")},
      {"int(11)", "1,23,456", false, Failed("'1,23,456' is not a number")},
      {"int(11)", "-12,345", false, Value("-12345")},
      {"double", "1,234.5,6", false, Failed("'1,234.5,6' is not a number")},
      // European separators: the same rule. A text without "," has its "." between groups of three
      // digits as thousand separators, and otherwise its "." as the point: one number in every column.
      {"decimal(12,2)", "1.234,56", true, Value("1234.56")},
      {"decimal(12,2)", "-0,50", true, Value("-0.50")},
      {"decimal(12,2)", "0,07", true, Value("0.07")},
      {"int(11)", "1.500", true, Value("1500")},
      {"decimal(12,2)", "1.500", true, Value("1500.00")},
      {"double", "1.500", true, Value("1500")},
      {"double", "12.000", true, Value("12000")},
      {"double", "-1.234.567", true, Value("-1234567")},
      {"double", "1.234,5", true, Value("1234.5")},
      {"double", "1.2.3", true, Failed("'1.2.3' is not a number")},
      {"decimal(12,4)", "1.5", true, Value("1.5000")},
      {"decimal(12,2)", "1.50", true, Value("1.50")},
      {"double", "1.5e3", true, Value("1500")},
      {"int(11)", "1.5", true, Value("1")},  // cut toward zero
      {"int(11)", "1.234,5", true, Value("1234")},
      {"int(11)", "12.34.567", true, Failed("'12.34.567' is not a number")},
  };
  // Worked example: "1,23,456" fails because 23 is no group of three. European "1.500" has no ",",
  // and its "." stands before exactly three digits, so it is a thousand separator: 1500 in every
  // column. "1.5" and "1.50" take "." as the point, and "12.34.567" fails.
  for (const Case& c : cases)
    EXPECT_EQ(Convert(Column(c.type), c.text, c.european), c.expected) << c.type << " " << c.text;
}

// Each column type's own limits, checked before the server sees the value, so that both roads
// store it alike or fail its row.
TEST(ValueConversion, EachTypesLimits) {
  // 70,000 one-byte characters, past the 65535 bytes a text column holds.
  const std::string longText(70000, 'x');
  const std::string longAccents = [] {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "\xC3\xA9";  // 40,000 characters, 80,000 bytes
    return text;
  }();
  // With SingleByteCharset set, the 40,000 accented characters fit. The same value fails a plain
  // text column on its 80,000 UTF-8 bytes.
  TDestinationColumn latin1Text = Column("text");
  latin1Text.SingleByteCharset = true;
  // Json makes the column check its value as JSON; a valid value comes back exactly as written.
  TDestinationColumn json = Column("longtext");
  json.Json = true;
  struct Case {
    TDestinationColumn column;
    std::string text;
    Outcome expected;
  };
  const Case cases[] = {
      {Column("time(6)"), "10:30:15.123456", Value("10:30:15.123456")},
      {Column("time(6)"), ".123456", Value("00:00:00.123456")},
      {Column("time"), "24:00:00", Value("24:00:00")},
      {Column("time"), "-01:00:00", Value("-01:00:00")},
      {Column("time"), "838:59:59", Value("838:59:59")},
      {Column("time"), "839:00:00", Failed("'839:00:00' is outside the TIME range -838:59:59 to 838:59:59")},
      {Column("time"), "10:60", Failed("'10:60' is not a time in the form hh:nn:ss (TimeSeparator)")},
      {Column("datetime(6)"), "2024-03-05 10:30:15.5", Value("2024-03-05 10:30:15.5")},
      // Digits beyond the column's fraction are cut, not rounded.
      {Column("datetime(6)"), "2024-03-05 10:30:15.1234567", Value("2024-03-05 10:30:15.123456")},
      {Column("datetime(2)"), "2024-03-05 10:30:15.999", Value("2024-03-05 10:30:15.99")},
      {Column("datetime"), "2024-03-05 10:30:15.5", Value("2024-03-05 10:30:15")},
      {Column("time(6)"), "10:30:15.9999999", Value("10:30:15.999999")},
      {Column("time"), ".5", Value("00:00:00")},
      {Column("timestamp"), "2038-01-19 03:14:07.9", Value("2038-01-19 03:14:07")},
      {Column("timestamp"), "1970-01-01 00:00:01", Value("1970-01-01 00:00:01")},
      {Column("timestamp"), "1960-01-01", Failed("'1960-01-01' is outside the TIMESTAMP range 1970-01-01 00:00:01 to 2038-01-19 03:14:07")},
      {Column("timestamp(6)"), "2038-01-19 03:14:07.5", Failed("'2038-01-19 03:14:07.5' is outside the TIMESTAMP range 1970-01-01 00:00:01 to 2038-01-19 03:14:07")},
      {Column("bit(8)"), "5", Value("5")},
      {Column("bit(8)"), "255", Value("255")},
      {Column("bit(8)"), "256", Failed("'256' is out of the column's range")},
      {Column("bit(64)"), "18446744073709551615", Value("18446744073709551615")},
      {Column("bit(8)"), "b'101'", Failed("'b'101'' is not a number")},
      {Column("bit(8)"), "-1", Failed("'-1' is not a number")},
      {Column("enum('a','B c')"), "b C", Value("B c")},
      {Column("enum('a','B c')"), "2", Value("B c")},
      {Column("enum('a','B c')"), "c", Failed("'c' is not one of the column's values")},
      {Column("enum('a','B c')"), "", Failed("'' is not one of the column's values")},
      {Column("enum('a','B c')"), "3", Failed("'3' is not one of the column's values")},
      {Column("set('x','y','z')"), "z,X", Value("x,z")},
      {Column("set('x','y','z')"), "", Value("")},
      {Column("set('x','y','z')"), "6", Value("y,z")},
      {Column("set('x','y','z')"), "x,w", Failed("'x,w' is not a set of the column's values")},
      {Column("set('x','y','z')"), "8", Failed("'8' is not a set of the column's values")},
      {Column("year"), "1901", Value("1901")},
      {Column("year"), "5", Value("2005")},
      {Column("year"), "70", Value("1970")},
      {Column("year"), "0", Value("0000")},
      {Column("year"), "1900", Failed("'1900' is outside the YEAR range 1901 to 2155")},
      {Column("text"), longText, Failed("'" + std::string(60, 'x') + "...' is longer than the column's 65535 bytes")},
      {Column("text"), longAccents, Failed("'" + longAccents.substr(0, 60) + "...' is longer than the column's 65535 bytes")},
      {latin1Text, longAccents, Value(longAccents)},
      {json, "{\"a\": [1, 2.5e3, true, null, \"\\u00e9\"]}", Value("{\"a\": [1, 2.5e3, true, null, \"\\u00e9\"]}")},
      {json, "[]", Value("[]")},
      {json, "{a: 1}", Failed("'{a: 1}' is not valid JSON")},
      {json, "[1,]", Failed("'[1,]' is not valid JSON")},
      {json, "", Failed("'' is not valid JSON")},
  };
  // Worked example: set "6" is bits 2 and 4, the second and third members, giving "y,z". Named
  // members come back in the column's order and case, so "z,X" becomes "x,z". Enum "2" is the
  // second value, "B c", and "3" names none. YEAR "5" and "70" become 2005 and 1970. timestamp
  // "…03:14:07.9" passes because the fraction is cut before the range check, while timestamp(6)
  // keeps ".5" and lands past the end.
  for (const Case& c : cases) EXPECT_EQ(Convert(c.column, c.text.c_str()), c.expected) << c.text.substr(0, 40);
}

// qaRemove strips the surrounding quotation, here both pairs around a; a lone quote is no pair and
// stays. qaAdd wraps the text unless the column is AsIs, which also keeps its spaces. Empty
// quotation strings add nothing.
TEST(ValueConversion, TextTakesTheRunsQuotationUnlessAsIs) {
  struct Case {
    TQuotationAction action;
    const char* left;
    const char* right;
    const char* text;
    bool asIs;
    const char* expected;
  };
  const Case cases[] = {
      {qaRemove, "\"", "\"", "\"\"a\"\"", false, "a"},
      {qaRemove, "\"", "\"", "\"", false, "\""},
      {qaAdd, "[", "]", "a", false, "[a]"},
      {qaAdd, "[", "]", " a ", true, " a "},
      {qaAdd, "", "", "a", false, "a"},
  };
  for (const Case& c : cases) {
    TQImportFormats formats;
    formats.QuotationAction = c.action;
    formats.LeftQuotation = c.left;
    formats.RightQuotation = c.right;
    TQImportCol col;
    col.Value = c.text;
    col.AsIs = c.asIs;
    std::string out;
    TConversion kind;
    EXPECT_EQ(TValueConverter(formats).Convert(Column("text"), col, out, kind), c.expected) << c.text;
    EXPECT_EQ(kind, TConversion::Value);
  }
}

TEST(ValueConversion, MessagesQuoteTheValueOnOneShortLine) {
  // Line breaks and tabs are escaped, so the message stays on one line.
  EXPECT_EQ(QuotedValue("a\nb\tc"), "'a\\nb\\tc'");
  std::string longText(58, 'x');
  longText += "\xC3\xA9\xC3\xA9";  // the cut falls inside the second é
  // Values are cut after at most 60 bytes without splitting a character. 58 x's plus one é make 60
  // bytes, so the second é drops before "...".
  EXPECT_EQ(QuotedValue(longText), "'" + std::string(58, 'x') + "\xC3\xA9...'");
  EXPECT_EQ(ColumnFailure("qty", "'x' is not a number"), "Column 'qty': 'x' is not a number");
  EXPECT_EQ(NullFailure("qty"), "Column 'qty' cannot be null");
}

// For a NOT NULL column, NullFill says what a NULL becomes. None means there is no default.
// Literal takes a quoted default unquoted, with doubled quotes halved. Server covers a function
// default, an auto-increment column, and a timestamp under the default table facts.
TEST(DestinationColumn, NullFillOfNotNullColumns) {
  struct Case {
    const char* type;
    const char* defaultText;
    bool autoIncrement;
    TNullFill fill;
    const char* value;
  };
  const Case cases[] = {
      {"int(11)", "", false, TNullFill::None, ""},
      {"int(11)", "'5'", false, TNullFill::Literal, "5"},
      {"varchar(9)", "'it''s'", false, TNullFill::Literal, "it's"},
      {"datetime", "current_timestamp()", false, TNullFill::Server, ""},
      {"int(11)", "", true, TNullFill::Server, ""},
      {"timestamp", "", false, TNullFill::Server, ""},
  };
  for (const Case& c : cases) {
    TDestinationColumn column = DescribeColumn("c", c.type, false, c.defaultText, c.autoIncrement);
    EXPECT_TRUE(column.NotNull);
    EXPECT_EQ(column.NullFill, c.fill) << c.type << c.defaultText;
    EXPECT_EQ(column.DefaultValue, c.value) << c.type << c.defaultText;
  }
}

// What the server says of a table decides what a NULL does, and what an import must fill.
TEST(DestinationColumn, TableFactsAndColumnsTheImportMustFill) {
  // id is auto-increment, stamp a timestamp without default, must NOT NULL without default, empty
  // NOT NULL with default '', and g nullable but generated.
  auto table = [] {
    TDestinationColumns columns = {DescribeColumn("id", "int(11)", false, "", true),
                                   DescribeColumn("stamp", "timestamp", false, "", false),
                                   DescribeColumn("must", "varchar(5)", false, "", false),
                                   DescribeColumn("empty", "varchar(5)", false, "''", false),
                                   DescribeColumn("g", "int(11)", true, "", false)};
    columns[4].Generated = true;
    return columns;
  };
  TTableFacts explicitDefaults;
  explicitDefaults.NullStampIsNow = false;
  TDestinationColumns columns = table();
  // With NullStampIsNow false, a NULL timestamp no longer takes the time, so stamp needs a value.
  // The '' default of empty becomes a Literal fill of "".
  ApplyTableFacts(columns, explicitDefaults);
  EXPECT_EQ(columns[1].NullFill, TNullFill::None);
  EXPECT_EQ(columns[3].NullFill, TNullFill::Literal);
  EXPECT_EQ(columns[3].DefaultValue, "");
  struct Case {
    std::vector<std::string> filled;
    bool inserts;
    std::string expected;
  };
  const Case cases[] = {
      {{"stamp", "must"}, true, ""},
      {{"must"}, true, "Column 'stamp' cannot be null and has no default, and the import gives it no value"},
      {{"stamp"}, false, ""},  // an update inserts nothing
      {{"stamp", "must", "G"}, false, "Column 'g' is a generated column: the server computes its values"},
  };
  // An insert needs every column whose NullFill is None. id (Server) and empty (Literal) need
  // nothing, but stamp and must do. Updates skip that rule, yet naming a generated column fails
  // either way, matched regardless of case ("G" finds g).
  for (const Case& c : cases) EXPECT_EQ(UnfillableColumn(columns, c.filled, c.inserts), c.expected);

  TTableFacts trigger;
  trigger.NullStampIsNow = false;
  trigger.BeforeInsertTrigger = true;
  columns = table();
  ApplyTableFacts(columns, trigger);
  EXPECT_EQ(UnfillableColumn(columns, {}, true), "");  // the trigger may fill them
  columns = table();
  ApplyTableFacts(columns, TTableFacts());
  EXPECT_EQ(columns[1].NullFill, TNullFill::Server);  // the old rule: a NULL stores the time
}

// Row by row, the converted text goes into the field and comes back as the same value.
TEST(ValueStore, StoresTheServersFormByKind) {
  // Each field is given the server-form text of a column of a matching kind.
  TMemoryDataSet table;
  table.FieldDefs.Add("i", ftLargeint);
  table.FieldDefs.Add("d", ftBCD);
  table.FieldDefs.Add("f", ftFloat);
  table.FieldDefs.Add("t", ftDateTime);
  table.FieldDefs.Add("s", ftString, 20);
  table.Open();
  // Append opens the one row that all five values are stored into.
  table.Append();
  StoreConvertedValue(table.FieldByName("i"), Column("bigint(20) unsigned"), "18446744073709551615");
  StoreConvertedValue(table.FieldByName("d"), Column("decimal(30,10)"), "12345678901234567890.0123456789");
  StoreConvertedValue(table.FieldByName("f"), Column("double"), "0.1");
  StoreConvertedValue(table.FieldByName("t"), Column("datetime"), "2024-03-05 10:30:15");
  StoreConvertedValue(table.FieldByName("s"), Column("varchar(20)"), "a b");
  // The unsigned maximum comes back as a UInt64, and the 30-digit decimal keeps every digit.
  EXPECT_EQ(table.FieldByName("i").AsVariant(), TVariant::UInt64(UINT64_MAX));
  EXPECT_EQ(table.FieldByName("d").AsVariant(), TVariant::Decimal("12345678901234567890.0123456789"));
  EXPECT_EQ(table.FieldByName("f").AsFloat(), 0.1);
  EXPECT_EQ(table.FieldByName("t").AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 15, 0));
  EXPECT_EQ(table.FieldByName("s").AsString(), "a b");
}

// Each kind of column, its text stored into the field its table gives it: the field keeps the
// value the text means, in the field's own kind; a field that takes nothing stays as it was.
TEST(ValueStore, EachKindReachesItsField) {
  struct Case {
    const char* type;  // the column's
    TFieldType field;
    const char* text;
    TVariant stored;
  };
  const Case cases[] = {
      {"varchar(9)", ftString, "it's", TVariant::String("it's")},
      {"text", ftMemo, "a\nb", TVariant::String("a\nb")},
      {"varbinary(4)", ftBlob, "\x01\xff", TVariant::String("\x01\xff")},
      {"int(11)", ftInteger, "-5", TVariant::Integer(-5)},
      {"smallint(6)", ftSmallint, "32767", TVariant::Integer(32767)},
      {"bigint(20)", ftLargeint, "5", TVariant::Int64(5)},
      // Integers of every length up to the eight digits that are read at once, and beyond.
      {"int(11)", ftInteger, "-123", TVariant::Integer(-123)},
      {"int(11)", ftInteger, "1000", TVariant::Integer(1000)},
      {"int(11)", ftInteger, "-9876543", TVariant::Integer(-9876543)},
      {"int(11)", ftInteger, "90817263", TVariant::Integer(90817263)},
      {"int(11)", ftInteger, "-0070", TVariant::Integer(-70)},
      {"bigint(20)", ftLargeint, "123456789", TVariant::Int64(123456789)},
      {"bigint(20)", ftLargeint, "-9223372036854775808", TVariant::Int64(INT64_MIN)},
      {"decimal(6,2)", ftBCD, "12.50", TVariant::Decimal("12.50")},
      {"decimal(6,2)", ftBCD, "-0.05", TVariant::Decimal("-0.05")},
      {"decimal(6,2)", ftFloat, "-0.05", TVariant::Double(-0.05)},
      {"decimal(6,2)", ftString, "12.50", TVariant::String("12.50")},
      {"int(11)", ftLargeint, "-5", TVariant::Int64(-5)},
      {"bigint(20)", ftInteger, "5", TVariant::Integer(5)},
      {"double", ftFloat, "-2.5", TVariant::Double(-2.5)},
      {"date", ftDate, "2024-03-05", TVariant::Date(EncodeDate(2024, 3, 5))},
      {"time", ftTime, "10:30:15", TVariant::Date(EncodeTime(10, 30, 15, 0))},
      {"datetime", ftDateTime, "1899-12-29 06:00:00", TVariant::Date(-1.25)},
      {"time(6)", ftString, "-838:59:59.5", TVariant::String("-838:59:59.5")},
      {"bit(12)", ftBlob, "2049", TVariant::String(std::string("\x08\x01", 2))},
      {"bit(1)", ftBlob, "1", TVariant::String(std::string("\x01", 1))},
      {"year", ftSmallint, "0000", TVariant::Integer(0)},
      {"set('x','y')", ftString, "x,y", TVariant::String("x,y")},
      {"geometry", ftString, "POINT(1 2)", TVariant::String("POINT(1 2)")},
      {"geometry", ftInteger, "POINT(1 2)", TVariant()},
  };
  // Each case gets a fresh one-field table. String fields get size 20; other kinds get 0.
  for (const Case& c : cases) {
    TMemoryDataSet table;
    table.FieldDefs.Add("f", c.field, c.field == ftString ? 20 : 0);
    table.Open();
    table.Append();
    StoreConvertedValue(table.FieldByName("f"), Column(c.type), c.text);
    // Worked example: bit(12) "2049" is 0x801, stored as the two bytes 08 01, high byte first.
    // Datetime "1899-12-29 06:00:00" is one day before the zero date (-1) plus six hours (0.25) on
    // the same side of zero, so -1.25. Geometry text into an integer field leaves it an empty
    // TVariant.
    EXPECT_EQ(table.FieldByName("f").AsVariant(), c.stored) << c.type << " " << c.text;
  }
  TMemoryDataSet table;
  table.FieldDefs.Add("b", ftBoolean);
  table.Open();
  table.Append();
  TField& flag = table.FieldByName("b");
  for (const char* text : {"Y", "N"}) {
    // DescribeField derives the column from the boolean field itself, and "Y" and "N" store true
    // and false.
    StoreConvertedValue(flag, DescribeField(flag), text);
    EXPECT_EQ(flag.AsVariant(), TVariant::Boolean(text[0] == 'Y')) << text;
  }
}

// A DBF logical field's letters in every number and BIT column, besides the run's words; other
// sources' letters are no numbers, and a text column keeps the letter.
TEST(ValueConversion, LogicalLettersFromADbf) {
  struct Case {
    const char* type;
    const char* text;
    bool logical;
    Outcome outcome;
  };
  const Case cases[] = {
      {"tinyint(1)", "T", true, Value("1")},  {"tinyint(1)", "t", true, Value("1")},
      {"tinyint(1)", "Y", true, Value("1")},  {"int(11)", "y", true, Value("1")},
      {"int(11)", "F", true, Value("0")},     {"int(11)", "f", true, Value("0")},
      {"tinyint(1)", "N", true, Value("0")},  {"tinyint(1)", "n", true, Value("0")},
      {"int(11)", "?", true, Null()},         {"int(11)", "", true, Null()},
      {"int(11)", "yes", true, Value("1")},   {"int(11)", "X", true, Failed("'X' is not a number")},
      {"int(11)", "T", false, Failed("'T' is not a number")},
      {"bit(1)", "T", true, Value("1")},      {"bit(1)", "n", true, Value("0")},
      {"bit(1)", "?", true, Null()},          {"bit(1)", "T", false, Failed("'T' is not a number")},
      {"decimal(5,2)", "y", true, Value("1.00")}, {"decimal(5,2)", "F", true, Value("0.00")},
      {"float", "t", true, Value("1")},       {"double", "N", true, Value("0")},
      {"double", "?", true, Null()},          {"double", "T", false, Failed("'T' is not a number")},
      {"varchar(5)", "T", true, Value("T")}, {"varchar(5)", "?", true, Value("?")},
  };
  // Only with LogicalLetters set, T/t/Y/y give 1 and F/f/N/n give 0 in numeric and bit columns,
  // scaled to "1.00" in decimal(5,2); "?" and empty give NULL. The run's word "yes" still works,
  // and any other letter fails as no number. A varchar keeps the letter as text.
  for (const Case& c : cases)
    EXPECT_EQ(Convert(Column(c.type), c.text, false, c.logical), c.outcome) << c.type << " " << c.text;
}

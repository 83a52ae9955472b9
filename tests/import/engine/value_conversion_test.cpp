// The one conversion of both roads: each value for its column, and what a NULL or a failure says.
#include "import/engine/value_conversion.h"

#include <gtest/gtest.h>

#include "import/engine/value_store.h"
#include "tests/support/memory_dataset.h"

namespace {

struct Outcome {
  TConversion Kind;
  std::string Text;  // the server's form, or the failure
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  const char* kinds[] = {"Value", "Null", "Failed"};
  return out << kinds[static_cast<int>(o.Kind)] << " «" << o.Text << "»";
}

Outcome Value(std::string text) { return {TConversion::Value, std::move(text)}; }
Outcome Null() { return {TConversion::Null, ""}; }
Outcome Failed(std::string text) { return {TConversion::Failed, std::move(text)}; }

// The run's formats: ISO by default, or European ("," decimals, "." thousands, dd.mm.yyyy).
TQImportFormats Formats(bool european) {
  TQImportFormats formats;
  formats.DecimalSeparator = european ? ',' : '.';
  formats.ThousandSeparator = european ? '.' : ',';
  formats.ShortDateFormat = european ? "dd.mm.yyyy" : "yyyy-mm-dd";
  formats.DateSeparator = european ? '.' : '-';
  formats.TimeSeparator = ':';
  formats.BooleanTrue = TStringList{"yes"};
  formats.BooleanFalse = TStringList{"no"};
  return formats;
}

Outcome Convert(const TDestinationColumn& column, const char* text, bool european = false) {
  TQImportFormats formats = Formats(european);
  formats.SaveProcessFormats();
  formats.ApplyProcessFormats();
  TQImportCol col;
  col.Value = text;
  std::string out;
  TConversion kind;
  std::string_view result = TValueConverter(formats).Convert(column, col, out, kind);
  formats.RestoreProcessFormats();
  return {kind, kind == TConversion::Null ? "" : std::string(result)};
}

TDestinationColumn Column(const char* type, bool nullable = true, const char* defaultText = "") {
  return DescribeColumn("c", type, nullable, defaultText, false);
}

}  // namespace

TEST(ValueConversion, EachKindInTheServersForm) {
  struct Case {
    const char* type;
    const char* text;
    bool european;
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
      {"double", "1.5", true, Value("15")},  // "." is the thousand separator there
      {"double", "1e350", false, Failed("'1e350' is out of the column's range")},
      {"float", "1e39", false, Failed("'1e39' is out of the column's range")},
      {"double(5,2)", "1000", false, Failed("'1000' is out of the column's range")},
      {"date", "14.03.1985", true, Value("1985-03-14")},
      {"date", "14/03/1985", true, Failed("'14/03/1985' is not a date")},
      {"date", "31.02.1985", true, Failed("'31.02.1985' is not a date")},
      {"date", "1985-03-14 10:30", false, Failed("'1985-03-14 10:30' has a time of day, which the date column does not keep")},
      {"date", "10:30", false, Failed("'10:30' is not a date")},
      {"datetime", "2024-03-05 10:30", false, Value("2024-03-05 10:30:00")},
      {"datetime", "2024-03-05", false, Value("2024-03-05")},  // the server's form already
      {"datetime", "2024-03-05 10:30:00", false, Value("2024-03-05 10:30:00")},
      {"datetime", "2024-02-30 10:30:00", false, Failed("'2024-02-30 10:30:00' is not a date")},
      {"date", "2024-13-01", false, Failed("'2024-13-01' is not a date")},
      {"decimal(12,2)", "1234.5", false, Value("1234.5")},
      {"decimal(12,2)", "-0.5", false, Value("-0.5")},
      {"decimal(3,2)", "10.5", false, Failed("'10.5' is out of the column's range")},
      {"decimal(12,2)", "007.5", false, Value("7.50")},
      {"timestamp", "05.03.2024 23:59:59", true, Value("2024-03-05 23:59:59")},
      {"time", "10:30:15", false, Value("10:30:15")},
      {"time", "1899-12-30 10:30:15", false, Value("10:30:15")},  // a sheet's time cell
      {"time", "2024-03-05 10:30", false, Failed("'2024-03-05 10:30' is not a time")},
      {"varchar(5)", "abcde", false, Value("abcde")},
      {"varchar(5)", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false, Value("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")},
      {"varchar(5)", "toolongname", false, Failed("'toolongname' is longer than the column's 5 characters")},
      {"varchar(5)", "", false, Value("")},
      {"varchar(5)", "Null", false, Null()},
      {"varbinary(2)", "\xC3\xA9\xC3\xA9", false, Failed("'\xC3\xA9\xC3\xA9' is longer than the column's 2 bytes")},
      {"enum('a','b')", "c", false, Value("c")},  // the server's to refuse
  };
  for (const Case& c : cases)
    EXPECT_EQ(Convert(Column(c.type), c.text, c.european), c.expected) << c.type << " " << c.text;
}

// Integers and ISO dates that are in the server's form already are recognised without reading
// them: short numbers are taken by digit count, dates a field at a time. At each edge of those
// checks the outcome is the one the full reading gives.
TEST(ValueConversion, ValuesInTheServersFormAtTheEdgesOfTheShortWay) {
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
      {"year", "999", Value("999")},
      {"year", "2155", Value("2155")},
      {"year", "2156", Failed("'2156' is out of the column's range")},
      {"date", "2024-02-29", Value("2024-02-29")},
      {"date", "2023-02-29", Failed("'2023-02-29' is not a date")},
      {"date", "0000-01-01", Failed("'0000-01-01' is not a date")},
      {"date", "9999-12-31", Value("9999-12-31")},
      {"date", "2024-04-31", Failed("'2024-04-31' is not a date")},
      {"date", "2024-00-10", Failed("'2024-00-10' is not a date")},
      {"date", "2024-1a-01", Failed("'2024-1a-01' is not a date")},
      {"datetime", "2024-03-05 23:59:59", Value("2024-03-05 23:59:59")},
      {"datetime", "2024-03-05 24:00:00", Failed("'2024-03-05 24:00:00' is not a date")},
      {"datetime", "2024-03-05 10:60:00", Failed("'2024-03-05 10:60:00' is not a date")},
      {"datetime", "2024-03-05T10:30:00", Failed("'2024-03-05T10:30:00' is not a date")},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(Column(c.type), c.text), c.expected) << c.type << " " << c.text;
}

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
  EXPECT_EQ(QuotedValue("a\nb\tc"), "'a\\nb\\tc'");
  std::string longText(58, 'x');
  longText += "\xC3\xA9\xC3\xA9";  // the cut falls inside the second é
  EXPECT_EQ(QuotedValue(longText), "'" + std::string(58, 'x') + "\xC3\xA9...'");
  EXPECT_EQ(ColumnFailure("qty", "'x' is not a number"), "Column 'qty': 'x' is not a number");
  EXPECT_EQ(NullFailure("qty"), "Column 'qty' cannot be null");
}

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

// Row by row, the converted text goes into the field and comes back as the same value.
TEST(ValueStore, StoresTheServersFormByKind) {
  TMemoryDataSet table;
  table.FieldDefs.Add("i", ftLargeint);
  table.FieldDefs.Add("d", ftBCD);
  table.FieldDefs.Add("f", ftFloat);
  table.FieldDefs.Add("t", ftDateTime);
  table.FieldDefs.Add("s", ftString, 20);
  table.Open();
  table.Append();
  StoreConvertedValue(table.FieldByName("i"), Column("bigint(20) unsigned"), "18446744073709551615");
  StoreConvertedValue(table.FieldByName("d"), Column("decimal(30,10)"), "12345678901234567890.0123456789");
  StoreConvertedValue(table.FieldByName("f"), Column("double"), "0.1");
  StoreConvertedValue(table.FieldByName("t"), Column("datetime"), "2024-03-05 10:30:15");
  StoreConvertedValue(table.FieldByName("s"), Column("varchar(20)"), "a b");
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
      {"geometry", ftString, "POINT(1 2)", TVariant::String("POINT(1 2)")},
      {"geometry", ftInteger, "POINT(1 2)", TVariant()},
  };
  for (const Case& c : cases) {
    TMemoryDataSet table;
    table.FieldDefs.Add("f", c.field, c.field == ftString ? 20 : 0);
    table.Open();
    table.Append();
    StoreConvertedValue(table.FieldByName("f"), Column(c.type), c.text);
    EXPECT_EQ(table.FieldByName("f").AsVariant(), c.stored) << c.type << " " << c.text;
  }
  TMemoryDataSet table;
  table.FieldDefs.Add("b", ftBoolean);
  table.Open();
  table.Append();
  TField& flag = table.FieldByName("b");
  for (const char* text : {"Y", "N"}) {
    StoreConvertedValue(flag, DescribeField(flag), text);
    EXPECT_EQ(flag.AsVariant(), TVariant::Boolean(text[0] == 'Y')) << text;
  }
}

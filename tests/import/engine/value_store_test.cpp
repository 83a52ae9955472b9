/*
 * Checks how StoreColumnValue turns import text into a field value for each field category, and
 * how the run's quotation setting reshapes text. Store builds a one-field in-memory table, seeds
 * the field with a prior value, applies the run's separators to the process, stores the text, and
 * restores the process formats before answering. The table cases compare the resulting value and
 * the success flag; a refused text is expected to leave the prior value in place.
 */
#include "import/engine/value_store.h"

#include <gtest/gtest.h>

#include "tests/support/memory_dataset.h"

namespace {

// The defaults are a point for decimals and a comma for thousands; the European cases swap the
// two.
struct Separators {
  char decimal = '.';
  char thousand = ',';
};

// Stores `text` into a field of `type` that held `before`, with the run's formats applied to the
// process as an import run does; answers the stored value.
TVariant Store(TFieldType type, const char* text, TVariant before, Separators separators = {},
               bool* stored = nullptr, bool asIs = false, TQImportFormats formats = TQImportFormats()) {
  formats.DecimalSeparator = separators.decimal;
  formats.ThousandSeparator = separators.thousand;
  // Saving before applying lets the restore at the end put the process formats back, so one case's
  // separators do not carry into the next.
  formats.SaveProcessFormats();
  formats.ApplyProcessFormats();
  TMemoryDataSet table;
  table.FieldDefs.Add("f", type);
  table.Open();
  table.Append();
  TField& field = table.FieldByName("f");
  // Seeding a prior value lets a case tell a refused text, which keeps it, from a stored null
  // word, which clears it.
  field.SetAsVariant(before);
  bool ok = StoreColumnValue(&field, text, asIs, formats);
  if (stored) *stored = ok;
  TVariant value = field.AsVariant();
  formats.RestoreProcessFormats();
  return value;
}

}  // namespace

TEST(ValueStore, ConvertsByFieldCategory) {
  // The empty variant serves both as a prior value and as the expected result when nothing is
  // stored.
  const TVariant old = TVariant();
  const Separators european{',', '.'};
  struct Case {
    const char* name;
    TFieldType type;
    const char* text;
    Separators separators;
    TVariant before;
    TVariant after;
    bool stored;
  };
  // With European separators, "1.234,5" loses its point as the thousands sign and reads as 1234.5,
  // which an integer field cuts to 1234. A currency field expects 1234.56789 to be scaled by 10000
  // and rounded, giving 12345679.
  const Case cases[] = {
      {"integer cut toward zero", ftInteger, "12.7", {}, old, TVariant::Integer(12), true},
      {"negative cut toward zero", ftInteger, "-3.9", {}, old, TVariant::Integer(-3), true},
      {"thousands go first", ftInteger, "1.234,5", european, old, TVariant::Integer(1234), true},
      {"true word", ftInteger, "yes", {}, TVariant::Integer(5), TVariant::Integer(5), false},
      {"true word counts as 1", ftInteger, "TRUE", {}, old, TVariant::Integer(1), true},
      {"false word counts as 0", ftSmallint, "false", {}, old, TVariant::Integer(0), true},
      {"not a number stays", ftInteger, "abc", {}, TVariant::Integer(5), TVariant::Integer(5), false},
      {"32-bit overflow stays", ftInteger, "2147483648", {}, TVariant::Integer(5), TVariant::Integer(5), false},
      {"smallint range", ftSmallint, "40000", {}, TVariant::Integer(5), TVariant::Integer(5), false},
      {"64-bit exact", ftLargeint, "9007199254740993", {}, old, TVariant::Int64(9007199254740993LL), true},
      {"64-bit minimum", ftLargeint, "-9,223,372,036,854,775,808", {}, old, TVariant::Int64(INT64_MIN), true},
      {"unsigned 64-bit", ftLargeint, "18446744073709551615", {}, old, TVariant::UInt64(UINT64_MAX), true},
      {"beyond 64 bits stays", ftLargeint, "18446744073709551616", {}, old, old, false},
      {"float with comma separator", ftFloat, "1.5", european, old, TVariant::Double(1.5), true},
      {"float first point becomes the separator", ftFloat, "1.234,5", european, old, old, false},
      {"float with thousands", ftFloat, "1,234.5", {}, old, TVariant::Double(1234.5), true},
      {"float beyond the double range stays", ftFloat, "1e350", {}, TVariant::Double(2), TVariant::Double(2), false},
      {"decimal keeps every digit", ftBCD, "12,345,678,901,234,567,890.0123456789", {}, old,
       TVariant::Decimal("12345678901234567890.0123456789"), true},
      {"currency", ftCurrency, "1,234.56789", {}, old, TVariant::Currency(12345679), true},
      {"boolean true word", ftBoolean, "TRUE", {}, old, TVariant::Boolean(true), true},
      {"boolean other word", ftBoolean, "No", {}, old, TVariant::Boolean(false), true},
      {"date", ftDate, "2024-03-05", {}, old, TVariant::Date(EncodeDate(2024, 3, 5)), true},
      {"date and time", ftDateTime, "2024-03-05 10:30", {}, old,
       TVariant::Date(EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0)), true},
      {"time", ftTime, "10:30:15", {}, old, TVariant::Date(EncodeTime(10, 30, 15, 0)), true},
      {"null word in a date field", ftDate, "Null", {}, TVariant::Date(1), old, true},
      {"null word is case-sensitive", ftDate, "null", {}, TVariant::Date(1), TVariant::Date(1), false},
      {"text trimmed", ftString, "  a b  ", {}, old, TVariant::String("a b"), true},
      {"auto-increment takes nothing", ftAutoInc, "5", {}, old, old, false},
      {"fixed char takes nothing", ftFixedChar, "x", {}, old, old, false},
  };
  // Each case runs through its own table and its own format save and restore, and any failure
  // names its case.
  for (const auto& c : cases) {
    bool stored = false;
    EXPECT_EQ(Store(c.type, c.text, c.before, c.separators, &stored), c.after) << c.name;
    EXPECT_EQ(stored, c.stored) << c.name;
  }
}

TEST(ValueStore, TextQuotationOfTheRun) {
  TQImportFormats remove;
  remove.QuotationAction = qaRemove;
  // With qaRemove, the doubled quotes around a are expected to go; a lone quote is kept as it is.
  EXPECT_EQ(Store(ftString, "\"\"a\"\"", TVariant(), {}, nullptr, false, remove), TVariant::String("a"));
  EXPECT_EQ(Store(ftString, "\"", TVariant(), {}, nullptr, false, remove), TVariant::String("\""));
  TQImportFormats add;
  add.QuotationAction = qaAdd;
  add.LeftQuotation = "[";
  add.RightQuotation = "]";
  EXPECT_EQ(Store(ftMemo, " a ", TVariant(), {}, nullptr, false, add), TVariant::String("[a]"));
  // Passing true as asIs skips both the trimming and the added quotation.
  EXPECT_EQ(Store(ftMemo, " a ", TVariant(), {}, nullptr, true, add), TVariant::String(" a "));  // as is
  TQImportFormats none;
  none.QuotationAction = qaAdd;
  // Empty quotation strings add nothing, so qaAdd leaves the text unchanged.
  none.LeftQuotation = none.RightQuotation = "";
  EXPECT_EQ(Store(ftString, "a", TVariant(), {}, nullptr, false, none), TVariant::String("a"));
  // A null field is expected to answer true, so having no field to store into counts as success.
  EXPECT_TRUE(StoreColumnValue(nullptr, "x", false, none));
}

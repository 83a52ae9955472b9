/*
 * Checks how a field format rewrites one value in place (null word to default, constant,
 * whole-value replacements, quotation and letter case), when a format counts as default, how the
 * format list finds and keeps its items, and how the row buffer and generators behave. Each format
 * case starts from a default-constructed format, sets only the fields it needs, and compares the
 * value after ApplyFieldFormat.
 */
#include "import/engine/field_format.h"

#include <gtest/gtest.h>

#include "import/engine/import_error.h"
#include "import/engine/import_row.h"

// Order shown by the cases: a constant beats everything; a default applies only when NullValue is
// set and matches the value ignoring case ("n/a" against "N/A"); "''" as a null word matches both
// an empty value and two apostrophes; a value set from the default skips the replacements.
TEST(FieldFormat, AppliesItsStepsInOrder) {
  struct Case {
    const char* name;
    TQImportFieldFormat format;
    const char* value;
    const char* result;
  };
  auto format = [](auto setup) {
    TQImportFieldFormat f;
    setup(f);
    return f;
  };
  // Replacements compare the whole value with exact case, the first matching line wins
  // ({"x=1","X=2","x=3"} turns "X" into "2"), and each result is matched again, so "A" goes to "B"
  // and then to "C".
  const Case cases[] = {
      {"null word to default", format([](auto& f) { f.NullValue = "n/a"; f.DefaultValue = "0"; }), "N/A", "0"},
      {"empty to default", format([](auto& f) { f.NullValue = "''"; f.DefaultValue = "0"; }), "", "0"},
      {"apostrophes to default", format([](auto& f) { f.NullValue = "''"; f.DefaultValue = "0"; }), "''", "0"},
      {"default needs a null value", format([](auto& f) { f.DefaultValue = "0"; }), "", ""},
      {"constant wins", format([](auto& f) { f.NullValue = "''"; f.DefaultValue = "0"; f.ConstantValue = "C"; }), "", "C"},
      {"empty constant", format([](auto& f) { f.ConstantValue = "''"; }), "x", ""},
      {"empty constant quoted",
       format([](auto& f) { f.ConstantValue = "''"; f.QuotationAction = qaAdd; f.QuotationLeft = "("; f.QuotationRight = ")"; }),
       "x", "()"},
      {"replacements chain", format([](auto& f) { f.Replacements = {"A=B", "B=C"}; }), "A", "C"},
      {"replacements match whole values", format([](auto& f) { f.Replacements = {"A=B", "B=C"}; }), "xA", "xA"},
      {"replacements are case-sensitive", format([](auto& f) { f.Replacements = {"A=B"}; }), "a", "a"},
      // Each line gives its own new text, also where old texts differ only in case.
      {"lines differing in case, upper", format([](auto& f) { f.Replacements = {"a=lower", "A=upper"}; }), "A", "upper"},
      {"lines differing in case, lower", format([](auto& f) { f.Replacements = {"a=lower", "A=upper"}; }), "a", "lower"},
      {"a later line with the case of an earlier one",
       format([](auto& f) { f.Replacements = {"x=1", "X=2", "x=3"}; }), "X", "2"},
      {"no replacement after a default",
       format([](auto& f) { f.NullValue = "''"; f.DefaultValue = "A"; f.Replacements = {"A=B"}; }), "", "A"},
      {"remove quotation independently",
       format([](auto& f) { f.QuotationAction = qaRemove; f.QuotationLeft = "<"; f.QuotationRight = ">"; }), "<a", "a"},
      {"upper", format([](auto& f) { f.CharCase = iccUpper; }), "\u00e9t\u00e9 \u03b1\u03c9 \u0436", "\u00c9T\u00c9 \u0391\u03a9 \u0416"},
      {"lower", format([](auto& f) { f.CharCase = iccLower; }), "\u00c9T\u00c9 \u0391\u03a9 \u0416 \u6771", "\u00e9t\u00e9 \u03b1\u03c9 \u0436 \u6771"},
      {"upper first", format([](auto& f) { f.CharCase = iccUpperFirst; }), "mcDONALD", "Mcdonald"},
      {"upper first of a two-byte letter", format([](auto& f) { f.CharCase = iccUpperFirst; }), "\u00e9COLE", "\u00c9cole"},
      {"upper first after an emoji", format([](auto& f) { f.CharCase = iccUpperFirst; }), "\U0001F600AB", "\U0001F600ab"},
      {"upper first word, Cyrillic", format([](auto& f) { f.CharCase = iccUpperFirstWord; }),
       "\u043c\u041e\u0421\u041a\u0412\u0410 \u0436\u0416 x", "\u041c\u043e\u0441\u043a\u0432\u0430 \u0416\u0436 x"},
      {"upper first of empty", format([](auto& f) { f.CharCase = iccUpperFirst; }), "", ""},
      {"upper first word", format([](auto& f) { f.CharCase = iccUpperFirstWord; }), "ab cD ef", "Ab Cd ef"},
      {"upper first word, one word", format([](auto& f) { f.CharCase = iccUpperFirstWord; }), "abC", "abC"},
      {"upper first word, double space", format([](auto& f) { f.CharCase = iccUpperFirstWord; }), "ab  cd", "Ab  cd"},
      {"charset changes nothing", format([](auto& f) { f.CharSet = icsOem; }), "x", "x"},
  };
  // The value is copied first because ApplyFieldFormat rewrites its argument.
  for (const auto& c : cases) {
    std::string value = c.value;
    ApplyFieldFormat(c.format, value);
    EXPECT_EQ(value, c.result) << c.name;
  }
}

TEST(FieldFormat, SaysNothingOnlyAtItsDefaults) {
  TQImportFieldFormat format;
  format.FieldName = "id";  // the name alone says nothing
  // FieldName is left out of IsDefault, while a single replacement line makes the format
  // non-default.
  EXPECT_TRUE(format.IsDefault());
  format.Replacements.Add("a=b");
  EXPECT_FALSE(format.IsDefault());

  TQImportFieldFormats formats;
  formats.Add().FieldName = "Id";
  formats.Add().FieldName = "ID";
  // Names are compared ignoring case and the first match is returned, so "iD" finds "Id" at index
  // 0 ahead of "ID"; an absent name gives -1.
  EXPECT_EQ(formats.IndexByName("iD"), 0);
  EXPECT_EQ(formats.IndexByName("name"), -1);
}

TEST(FieldFormat, AddingKeepsEarlierItemsInPlace) {
  TQImportFieldFormats formats;
  TQImportFieldFormat& first = formats.Add();
  first.FieldName = "first";
  for (int i = 0; i < 100; ++i) formats.Add().FieldName = "more";
  // The reference returned by the first Add must still point at item 0 after a hundred more adds,
  // so the list never moves its items.
  EXPECT_EQ(&first, &formats[0]);
  EXPECT_EQ(first.FieldName, "first");
}

TEST(RowBuffer, SetsValuesByMapName) {
  TQImportRow row;
  row.Add(" id ", 0);
  row.Add("name", 1);
  // " id " comes back as "id", so the column name is trimmed, and "Name=2" links to the column
  // added as "name".
  row.BuildNameList(TStringList{"id=1", "Name=2"});
  EXPECT_EQ(row[0].Name, "id");
  // SetValue finds the column ignoring case and trims the value unless its third argument is true,
  // which also sets AsIs; an unknown name like "other" changes nothing.
  row.SetValue("NAME", "  Ann \t");
  row.SetValue("id", " 7 ", true);
  row.SetValue("other", "x");
  EXPECT_EQ(row[1].Value, "Ann");
  EXPECT_EQ(row[0].Value, " 7 ");
  EXPECT_TRUE(row[0].AsIs);
  row.ClearValues();
  EXPECT_EQ(row[0].Value, "");
  EXPECT_TRUE(row[0].AsIs);  // the flag stays for the column's life
  EXPECT_EQ(row.ColByName("ID"), &row[0]);

  TQImportGenerators generators;
  // The generator is found by trimmed name ignoring case, and Next adds the step before returning:
  // 100 + 10 gives 110, then 120.
  TQImportGenerator& g = generators.Add(" id ", 100, 10);
  EXPECT_EQ(generators.Find("ID"), &g);
  EXPECT_EQ(g.Next(), 110);
  EXPECT_EQ(g.Next(), 120);

  // Counted in 64 bits, past the 32-bit range either way; the 64-bit range's end fails.
  TQImportGenerator& up = generators.Add("up", INT32_MAX - 1, 1);
  EXPECT_EQ(up.Next(), int64_t{INT32_MAX});
  EXPECT_EQ(up.Next(), int64_t{INT32_MAX} + 1);
  TQImportGenerator& down = generators.Add("down", INT32_MIN, INT32_MIN);
  // INT32_MIN plus a step of INT32_MIN gives -4294967296 with no wrap.
  EXPECT_EQ(down.Next(), 2 * int64_t{INT32_MIN});
  TQImportGenerator& end = generators.Add("end", 0, INT32_MAX);
  end.Value = INT64_MAX - 1;
  // INT64_MAX - 1 plus INT32_MAX would overflow, so Next throws EQImportError and leaves Value as
  // it was.
  EXPECT_THROW(end.Next(), EQImportError);
  EXPECT_EQ(end.Value, INT64_MAX - 1);
}

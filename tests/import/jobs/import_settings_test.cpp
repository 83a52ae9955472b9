/*
 * Checks that an importer's settings, saved into an INI object, load back into a fresh importer.
 * Fill sets one value of each kind the settings carry, and the round trip is checked once with the
 * destination dataset and once without, because per-field formats are kept only for columns the
 * destination has. The other tests check that grid keys are neither written nor read, that each
 * reader keeps its own section, and that out-of-range values stop the load with a message naming
 * the section and key. Each INI path is under /nonexistent, so each file starts empty and is never
 * written to disk here.
 */
#include <gtest/gtest.h>

#include "import/readers/import_ascii.h"
#include "import/readers/import_xls.h"
#include "platform/ini_file.h"
#include "tests/support/memory_dataset.h"

namespace {

// Sets values that a plain round trip could lose, such as a tab delimiter, list-valued formats and
// a generator value above 32 bits, so that each can be compared after loading.
void Fill(TQImportASCII& source) {
  source.Delimiter = '\t';
  source.SkipFirstRows = 3;
  source.SetMap({"id=1", "name=2"});
  source.Formats().DecimalSeparator = ',';
  source.Formats().ThousandSeparator = ' ';  // a blank, which a line's trimming would lose
  source.Formats().ShortDateFormat = "dd.mm.yyyy";
  source.Formats().QuotationAction = qaRemove;
  source.Formats().BooleanTrue = {"ja", "yes"};
  source.Formats().NullValues = {"-"};
  source.SetKeyColumns({"id"});
  source.ImportMode = qimUpdate;
  source.CommitRecCount = 7;
  source.CommitAfterDone = false;
  // The format for a column that exists, which the load should keep when the destination is given.
  TQImportFieldFormat& name = source.FieldFormats().Add();
  name.FieldName = "name";
  name.DefaultValue = "none";
  name.CharCase = iccUpper;
  name.GeneratorStep = 2;
  name.GeneratorValue = 3000000000;  // counters count in 64 bits
  source.FieldFormats().Add().FieldName = "gone";  // no such column in the destination
}

}  // namespace

TEST(ImportSettings, SavedSettingsLoadBackForTheSameDestination) {
  TMemoryDataSet table;
  table.FieldDefs.Add("id", ftInteger);
  table.FieldDefs.Add("name", ftString, 20);
  table.Open();
  TQImportASCII saved;
  saved.SetFileName("/data/in.txt");
  saved.SetDataSet(&table);
  Fill(saved);
  // The file does not exist, so the object starts with no sections; everything stays in memory
  // because UpdateFile is never called.
  TIniFile ini("/nonexistent/settings.ini");
  saved.SaveSettings(ini);

  for (bool withDestination : {true, false}) {
    SCOPED_TRACE(withDestination);
    TQImportASCII loaded;
    if (withDestination) loaded.SetDataSet(&table);
    // A format already present before loading must be replaced by the saved ones, not kept
    // alongside them.
    loaded.FieldFormats().Add().FieldName = "stale";
    loaded.LoadSettings(ini);
    EXPECT_EQ(loaded.FileName(), "/data/in.txt");
    EXPECT_EQ(loaded.Delimiter, '\t');
    EXPECT_EQ(loaded.SkipFirstRows, 3);
    EXPECT_EQ(loaded.Map(), saved.Map());
    EXPECT_EQ(loaded.Formats().DecimalSeparator, ',');
    EXPECT_EQ(loaded.Formats().ThousandSeparator, ' ');
    EXPECT_EQ(loaded.Formats().ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(loaded.Formats().QuotationAction, qaRemove);
    EXPECT_EQ(loaded.Formats().BooleanTrue, saved.Formats().BooleanTrue);
    EXPECT_EQ(loaded.Formats().NullValues, saved.Formats().NullValues);
    EXPECT_EQ(loaded.KeyColumns(), saved.KeyColumns());
    EXPECT_EQ(loaded.ImportMode, qimUpdate);
    EXPECT_EQ(loaded.CommitRecCount, 7);
    EXPECT_FALSE(loaded.CommitAfterDone);
    // With the table as destination, "gone" is dropped and "stale" is cleared, leaving exactly
    // "name"; without a destination no field format survives.
    if (withDestination) {
      ASSERT_EQ(loaded.FieldFormats().Count(), 1);
      EXPECT_EQ(loaded.FieldFormats()[0].FieldName, "name");
      EXPECT_EQ(loaded.FieldFormats()[0].DefaultValue, "none");
      EXPECT_EQ(loaded.FieldFormats()[0].CharCase, iccUpper);
      EXPECT_EQ(loaded.FieldFormats()[0].GeneratorStep, 2);
      EXPECT_EQ(loaded.FieldFormats()[0].GeneratorValue, 3000000000);
    } else {
      EXPECT_EQ(loaded.FieldFormats().Count(), 0);
    }
  }
}

// A plain importer, outside the wizard, neither saves its grid rows nor reads them back.
TEST(ImportSettings, WithoutTheWizardTheFileHasNoGridKeys) {
  TQImportASCII saved;
  saved.GridCaptionRow = 0;
  saved.GridStartRow = 2;
  TIniFile ini("/nonexistent/settings.ini");
  // A key already in the file is left untouched by SaveSettings and ignored by LoadSettings, so
  // GridStartRow keeps the fresh importer's -1 instead of becoming 7.
  ini.WriteInteger("BASE", "GridStartRow", 7);  // not read either
  saved.SaveSettings(ini);
  EXPECT_FALSE(ini.ValueExists("BASE", "GridCaptionRow"));
  EXPECT_EQ(ini.ReadInteger("BASE", "GridStartRow", 0), 7);
  TQImportASCII loaded;
  loaded.LoadSettings(ini);
  EXPECT_EQ(loaded.GridStartRow, -1);
}

TEST(ImportSettings, SourcesKeepTheirOwnSections) {
  TQImportXLS xls;
  xls.SkipFirstCols = 2;
  xls.SkipFirstRows = 1;
  TIniFile ini("/nonexistent/settings.ini");
  xls.SaveSettings(ini);
  // The XLS reader writes under its own section and key names, not the ASCII ones.
  EXPECT_EQ(ini.ReadInteger("XLS_OPTIONS", "SkipCols", 0), 2);
  TQImportXLS back;
  back.LoadSettings(ini);
  EXPECT_EQ(back.SkipFirstCols, 2);
  EXPECT_EQ(back.SkipFirstRows, 1);

  TQImportASCII fixed;
  // A NUL delimiter is stored as "#0", '#' followed by the character code (the form "#44" is
  // accepted for a separator below), and it loads back as NUL.
  fixed.Delimiter = '\0';
  fixed.SaveSettings(ini);
  EXPECT_EQ(ini.ReadString("ASCII_OPTIONS", "Delimiter", ""), "#0");
  TQImportASCII fixedBack;
  fixedBack.LoadSettings(ini);
  EXPECT_EQ(fixedBack.Delimiter, '\0');
}

// The settings file is read as strictly as a template: a value outside its range stops the read with a
// message naming its section and key (the import settings file once imported nothing as a success with
// a mode outside 0-5).
TEST(ImportSettings, EnumeratedAndNumericKeysAreReadStrictly) {
  // A table with only "id", so that the DATA_FORMATS_id and MAP id keys refer to a column the
  // destination has.
  TMemoryDataSet table;
  table.FieldDefs.Add("id", ftInteger);
  table.Open();
  struct Case {
    std::string Section, Key, Value;
    const char* What;  // nullptr: the value is good
  };
  // Each case writes one key into an empty file. Examples: ImportMode 5 passes and 6 fails; a
  // GeneratorValue of -9223372036854775808 (the 64-bit minimum) passes, but 9223372036854775808
  // (one above the maximum) fails; a separator given as two characters or as a non-numeric "#abc"
  // fails; a map position of 0 fails and 2 passes.
  const Case cases[] = {
      {"BASE", "ImportMode", "5", nullptr},
      {"BASE", "ImportMode", "6", "Unknown import mode"},
      {"BASE", "ImportMode", "x", "Unknown import mode"},
      {"BASE", "ImportDestination", "4", "Unknown import destination"},
      {"BASE", "CommitRecCount", "-1", "Bad commit count"},
      {"BASE", "ImportRecCount", "1.5", "Bad record count"},
      {"BASE_FORMATS", "QuotationAction", "3", "Unknown quotation action"},
      {"BASE_FORMATS", "DecimalSeparator", "#44", nullptr},
      {"BASE_FORMATS", "DecimalSeparator", "#abc", "Bad separator"},
      {"BASE_FORMATS", "ThousandSeparator", ".,", "Bad separator"},
      {"DATA_FORMATS_id", "GeneratorValue", "-9223372036854775808", nullptr},
      {"DATA_FORMATS_id", "GeneratorValue", "9223372036854775808", "Bad generator value"},
      {"DATA_FORMATS_id", "CharCase", "-1", "Unknown char case"},
      {"DATA_FORMATS_id", "QuotationAction", "1", nullptr},
      {"ASCII_OPTIONS", "SkipLines", "-3", "Bad number of lines to skip"},
      {"MAP", "id", "2", nullptr},
      {"MAP", "id", "0", "Bad map value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Section + " " + c.Key + "=" + c.Value);
    TIniFile ini("/nonexistent/settings.ini");
    ini.WriteString(c.Section, c.Key, c.Value);
    TQImportASCII loaded;
    loaded.SetDataSet(&table);
    // Good values must load without an exception; the other checks are skipped for them.
    if (!c.What) {
      EXPECT_NO_THROW(loaded.LoadSettings(ini));
      continue;
    }
    try {
      loaded.LoadSettings(ini);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& error) {
      // The message is the case's text, the value in double quotes, then the section and key, e.g.
      // Unknown import mode "6" in section BASE, key ImportMode.
      EXPECT_EQ(error.Message(), std::string(c.What) + " \"" + c.Value + "\" in section " + c.Section + ", key " + c.Key);
    }
  }
}

/*
 * Tests how an import job is read from and written to an INI template. Numbered FILE_nn sections
 * each add one file, and their subsections set the reader's formats, CSV options, map, key columns
 * and import options. Sections named after a database hold its before and after scripts. A bad
 * value stops the read with an Exception naming value, section and key, and the files read before
 * it stay. Written jobs are read back and compared, and two free functions report unknown keys and
 * whether a template may be written back.
 */
#include <gtest/gtest.h>

#include "import/jobs/import_file.h"
#include "import/readers/import_ascii.h"
#include "import/readers/import_dbf.h"
#include "import/readers/import_xls.h"
#include "platform/format_settings.h"
#include "tests/import/jobs/temp_dir.h"

namespace {

// Files keeps a pointer to Databases, so both live in one object and the pointer is set before any
// template is read.
struct TJob {
  TkvImportDatabases Databases;
  TkvImportFiles Files;
  TJob() { Files.Databases = &Databases; }
  void Read(const TIniFile& ini) { Files.ReadTemplate(ini); }
  // Casts the importer of a file to the text reader; the tests call it only for files of the
  // delimited or fixed-width text types.
  TQImportASCII& Text(int index) { return static_cast<TQImportASCII&>(Files.GetItem(index).Importer()); }
};

// Writes the text as t.itm in dir and opens it; a second call in the same dir overwrites the file.
TIniFile IniOf(const TTempDir& dir, const std::string& text) { return TIniFile(dir.Write("t.itm", text)); }

// Builds the main section of file n, e.g. n=1 and type 2 give [FILE_01] with Database, Table=t1,
// FileName=/data/f1.txt and ImportType=2.
std::string FileSection(int n, const std::string& database, int type) {
  return "[" + FileSectionName(n) + "]\nDatabase=" + database + "\nTable=t" + std::to_string(n) +
         "\nFileName=/data/f" + std::to_string(n) + ".txt\nImportType=" + std::to_string(type) + "\n";
}

}  // namespace

// Section numbers have two digits. FILE_02 is missing, so FILE_03 is never read and only two files
// result.
TEST(Template, FileSectionNamesAndReadingStopsAtTheFirstGap) {
  EXPECT_EQ(FileSectionName(0), "FILE_00");
  EXPECT_EQ(FileSectionName(9), "FILE_09");
  EXPECT_EQ(FileSectionName(10), "FILE_10");
  TTempDir dir;
  TJob job;
  job.Read(IniOf(dir, FileSection(0, "a", 3) + FileSection(1, "a", 2) + FileSection(3, "a", 3)));
  EXPECT_EQ(job.Files.Count(), 2);
  EXPECT_EQ(job.Files.GetItem(1).TableName, "t1");
  // Type 2 is text without a delimiter.
  EXPECT_EQ(job.Text(1).Delimiter, '\0');  // fixed width
}

// Database names are compared as written, as a server with lower_case_table_names=0 compares them:
// Shop and shop are two databases, each with the script sections of its own name (the ending in any
// case), read once however many files name it.
TEST(Template, DatabasesAreSharedByTheirExactNameAndReadTheirScriptsOnce) {
  TTempDir dir;
  TJob job;
  // The files name Shop, shop and Shop, so Shop becomes database 0 with two files and shop
  // database 1 with one.
  job.Read(IniOf(dir, FileSection(0, "Shop", 3) + FileSection(1, "shop", 3) + FileSection(2, "Shop", 3) +
                          "[Shop_before_import_script]\nline0=  create table x (i int);\nline1=insert into x values (1);\n"
                          "[Shop_AFTER_IMPORT_SCRIPT]\nline0=drop table x\n[shop_BEFORE_IMPORT_SCRIPT]\nline0=select 2\n"
                          "[SHOP_BEFORE_IMPORT_SCRIPT]\nline0=select 3\n"));
  ASSERT_EQ(job.Databases.Count(), 2);
  TkvImportDatabase& shop = job.Databases.GetItem(0);
  EXPECT_EQ(shop.Name, "Shop");
  EXPECT_EQ(shop.FileCount, 2);
  // The blanks before create are trimmed. Only the section whose database part is exactly Shop
  // feeds it, so SHOP_BEFORE_IMPORT_SCRIPT belongs to neither database.
  EXPECT_EQ(shop.BeforeScript, (TStringList{"create table x (i int);", "insert into x values (1);"}));
  EXPECT_EQ(shop.AfterScript, (TStringList{"drop table x"}));
  TkvImportDatabase& lower = job.Databases.GetItem(1);
  EXPECT_EQ(lower.Name, "shop");
  EXPECT_EQ(lower.FileCount, 1);
  EXPECT_EQ(lower.BeforeScript, (TStringList{"select 2"}));
  EXPECT_EQ(lower.AfterScript.Count(), 0);
  // Files refer to their database by its index in Databases, in order of first appearance.
  EXPECT_EQ(job.Files.GetItem(1).DatabaseIndex, 1);
  EXPECT_EQ(job.Files.GetItem(2).DatabaseIndex, 0);
}

TEST(Template, ValueFormsAndTheirDefaults) {
  // The global default that an empty DateSeparator falls back to, as the second case checks.
  FormatSettings().DateSeparator = '/';
  struct Case {
    std::string Lines;  // extra sections of file 0, a delimited text file
    std::function<void(TJob&)> Check;
  };
  // Each case adds sections to file 0 and checks what the reader made of them. #n is a character
  // code (#32 a blank, #9 a tab, #171 the quote the check names), a lone # is the character
  // itself, and an empty value keeps the default.
  const Case cases[] = {
      {"[FILE_00_BASE_FORMATS]\nDateSeparator=#32\n", [](TJob& j) { EXPECT_EQ(j.Text(0).Formats().DateSeparator, ' '); }},
      {"[FILE_00_BASE_FORMATS]\nDateSeparator=\nTimeSeparator=#\n", [](TJob& j) {
         EXPECT_EQ(j.Text(0).Formats().DateSeparator, '/');
         EXPECT_EQ(j.Text(0).Formats().TimeSeparator, '#');
       }},
      {"[FILE_00_BASE_FORMATS]\nDecimalSeparator=,\nThousandSeparator=#32\n",
       [](TJob& j) { EXPECT_EQ(j.Text(0).Formats().ThousandSeparator, ' '); }},
      {"[FILE_00_DATA_FORMATS_ID]\nGeneratorValue=3000000000\nGeneratorStep=-0x7fffffffffffffff\n", [](TJob& j) {
         // 3000000000 exceeds 32 bits and the step is near the int64 minimum, so both are read as
         // 64-bit integers.
         EXPECT_EQ(j.Text(0).FieldFormats()[0].GeneratorValue, 3000000000);
         EXPECT_EQ(j.Text(0).FieldFormats()[0].GeneratorStep, -0x7fffffffffffffff);
       }},
      {"[FILE_00_CSV]\nCSVDelimiter=#9\n", [](TJob& j) { EXPECT_EQ(j.Text(0).Delimiter, '\t'); }},
      {"[FILE_00_CSV]\nCSVDelimiter=\u00a7\nCSVQuote=#171\n", [](TJob& j) {
         EXPECT_EQ(j.Text(0).Delimiter, U'\u00a7');
         EXPECT_EQ(j.Text(0).Quote, U'\u00ab');
       }},
      {"[FILE_00_CSV]\nCSVDelimiter=\nCSVQuote=#0\n", [](TJob& j) {
         EXPECT_EQ(j.Text(0).Delimiter, ',');
         EXPECT_EQ(j.Text(0).Quote, '\0');
       }},
      {"[FILE_00_CSV]\nCSVDelimiter=;\nSkipRows=2\n", [](TJob& j) {
         EXPECT_EQ(j.Text(0).Delimiter, ';');
         EXPECT_EQ(j.Text(0).SkipFirstRows, 2);
       }},
      {"[FILE_00_IMPORT_OPTIONS]\nEnableSQLLog=yes\nCommitRecCount=0x10\n", [](TJob& j) {
         // EnableSQLLog is read as a number, so yes gives false and 2 gives true; CommitRecCount
         // takes hexadecimal, 0x10 = 16.
         EXPECT_FALSE(j.Files.GetItem(0).EnableSQLLog);
         EXPECT_EQ(j.Text(0).CommitRecCount, 16);
       }},
      {"[FILE_00_IMPORT_OPTIONS]\nEnableSQLLog=2\nImportMode=3\nImportKind=1\nDuplicateSolution=1\nDeleteTempCSV=0\n",
       [](TJob& j) {
         TkvImportFile& f = j.Files.GetItem(0);
         EXPECT_TRUE(f.EnableSQLLog);
         // ImportMode 3 reads as update-or-insert, ImportKind 1 as native and DuplicateSolution 1
         // as replace.
         EXPECT_EQ(j.Text(0).ImportMode, qimUpdateOrInsert);
         EXPECT_EQ(f.ImportKind, ikNative);
         EXPECT_EQ(f.DuplicateSolution, dsReplace);
         EXPECT_FALSE(f.DeleteTempCSV);
       }},
      {"", [](TJob& j) {
         TkvImportFile& f = j.Files.GetItem(0);
         // Without options, the log and temp CSV names join database, table and the file's base
         // name with its dot turned into _: db, t0 and /data/f0.txt give db_t0_f0_txt.
         EXPECT_EQ(f.SQLLogFileName, "db_t0_f0_txt.sql");
         EXPECT_EQ(f.TempCSV, "db_t0_f0_txt.csv");
         // BooleanTrue defaults to the single word True, and AddType to insert.
         EXPECT_EQ(j.Text(0).Formats().BooleanTrue, TStringList{"True"});
         EXPECT_EQ(j.Text(0).AddType, qatInsert);
       }},
      {"[FILE_00_BOOLEAN_TRUE]\nBoolTrue_00=yes\nanything=ja\n[FILE_00_KEY_COLUMNS]\nItem_1=b\nItem_0=a\n", [](TJob& j) {
         // List sections keep their values in file order whatever their keys are called, so Item_1
         // before Item_0 gives b, then a.
         EXPECT_EQ(j.Text(0).Formats().BooleanTrue, (TStringList{"yes", "ja"}));
         EXPECT_EQ(j.Text(0).KeyColumns(), (TStringList{"b", "a"}));
       }},
      {"[FILE_00_MAP]\nid = 1\nname=2\n", [](TJob& j) { EXPECT_EQ(j.Text(0).Map(), (TStringList{"id=1", "name=2"})); }},
  };
  for (const Case& c : cases) {
    TTempDir dir;
    TJob job;
    job.Read(IniOf(dir, FileSection(0, "db", 3) + c.Lines));
    // The assert message and the trace carry the case's lines, so that a failure shows which case
    // it was.
    ASSERT_EQ(job.Files.Count(), 1) << c.Lines;
    SCOPED_TRACE(c.Lines);
    c.Check(job);
  }
  // Restores the global format settings for the tests that follow.
  FormatSettings() = TFormatSettings();
}

// The type's low eight bits count: 256 is a spreadsheet, 259 delimited text.
TEST(Template, ImportTypeIsItsLowEightBits) {
  struct Case {
    const char* type;
    unsigned char read;
  };
  // 0x101 is 257, whose low byte 1 is DBF. 514 is 512 + 2, which is text. 256 leaves 0, a
  // spreadsheet.
  const Case cases[] = {{"256", iftXLS}, {"0x101", iftDBF}, {"514", iftTXT}, {"259", iftCSV}, {"3", iftCSV}};
  for (const Case& c : cases) {
    TTempDir dir;
    TJob job;
    // Only Database and ImportType are given; everything else keeps its default.
    job.Read(IniOf(dir, "[FILE_00]\nDatabase=db\nImportType=" + std::string(c.type) + "\n"));
    ASSERT_EQ(job.Files.Count(), 1) << c.type;
    EXPECT_EQ(job.Files.GetItem(0).ImportType(), c.read) << c.type;
  }
}

// An unknown type stops the read before its file is added; the files before it stay.
TEST(Template, UnknownImportTypesStopTheRead) {
  // 7 is no type, and 263 is 256 + 7 with the same low byte. -1, a word and an empty value are
  // refused too.
  for (const char* type : {"7", "263", "-1", "abc", ""}) {
    SCOPED_TRACE(type);
    TTempDir dir;
    TJob job;
    // File 0 is a DBF (type 1), file 1 holds the bad type, and file 2 would be valid but is never
    // reached.
    std::string text = FileSection(0, "db", 1) + "[FILE_01]\nDatabase=db\nImportType=" + type + "\n" + FileSection(2, "db", 3);
    try {
      job.Read(IniOf(dir, text));
      // Reached only when the read did not throw.
      ADD_FAILURE() << "read";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Unknown import type \"" + std::string(type) + "\" in section FILE_01, key ImportType");
    }
    ASSERT_EQ(job.Files.Count(), 1);
    // The one file left is the DBF of FILE_00.
    EXPECT_NE(dynamic_cast<TQImportDBF*>(&job.Files.GetItem(0).Importer()), nullptr);
  }
}

// Values outside their range would load states that no code path knows (a mode that applies no row, a
// bulk load nobody chose, a quotation action or letter case without a meaning, a column that is always
// empty); each stops the read with a message naming its section and key.
TEST(Template, EnumeratedAndNumericKeysAreReadStrictly) {
  struct Case {
    int Type;
    std::string Section, Key, Value;
    const char* What;  // nullptr: the value is good
  };
  // Each case writes one key into one subsection of file 0, whose type is given. It expects either
  // a clean read or a message that starts with What and names the value, section and key.
  const Case cases[] = {
      {3, "IMPORT_OPTIONS", "ImportMode", "5", nullptr},
      {3, "IMPORT_OPTIONS", "ImportMode", "0x3", nullptr},  // hexadecimal is an integer form of INI files
      {3, "IMPORT_OPTIONS", "ImportMode", "6", "Unknown import mode"},
      {3, "IMPORT_OPTIONS", "ImportMode", "-1", "Unknown import mode"},
      {3, "IMPORT_OPTIONS", "ImportKind", "1", nullptr},
      {3, "IMPORT_OPTIONS", "ImportKind", "2", "Unknown import kind"},
      {3, "IMPORT_OPTIONS", "ImportKind", "bulk", "Unknown import kind"},
      {3, "IMPORT_OPTIONS", "ImportAddType", "2", "Unknown add type"},
      {3, "IMPORT_OPTIONS", "DuplicateSolution", "1", nullptr},
      {3, "IMPORT_OPTIONS", "DuplicateSolution", "3", "Unknown duplicate solution"},
      {3, "IMPORT_OPTIONS", "CommitRecCount", "0", nullptr},
      {3, "IMPORT_OPTIONS", "CommitRecCount", "-5", "Bad commit count"},
      {3, "IMPORT_OPTIONS", "CommitRecCount", "", "Bad commit count"},
      {3, "IMPORT_OPTIONS", "ImportRecCount", "ten", "Bad record count"},
      {3, "BASE_FORMATS", "QuotationAction", "2", nullptr},
      {3, "BASE_FORMATS", "QuotationAction", "3", "Unknown quotation action"},
      {3, "BASE_FORMATS", "ShortDate", "dd.mm.yyyy", nullptr},
      {3, "BASE_FORMATS", "ShortDate", "TT.MM.JJJJ", "Date format that lacks d, m or y"},
      {3, "BASE_FORMATS", "ShortDate", "mm/yyyy", "Date format that lacks d, m or y"},
      {3, "BASE_FORMATS", "LongDate", "dddd, d mmmm yyyy", nullptr},
      {3, "BASE_FORMATS", "ShortDate", "hh:mm dd.yy", "Date format that lacks d, m or y"},  // mm: minutes
      {3, "BASE_FORMATS", "ShortDate", "M/d/yy", nullptr},
      // The formats that only write texts take any letters.
      {3, "BASE_FORMATS", "LongDate", "mmmm yyyy", nullptr},
      {3, "BASE_FORMATS", "LongDate", "", nullptr},
      {3, "BASE_FORMATS", "ShortTime", "HH:NN", nullptr},
      {3, "BASE_FORMATS", "ShortTime", "hh:mm", nullptr},
      {3, "BASE_FORMATS", "ShortTime", "h:mm AMPM", nullptr},
      {3, "BASE_FORMATS", "ShortTime", "", nullptr},
      {3, "BASE_FORMATS", "LongTime", "h:mm:ss am/pm", nullptr},
      {3, "BASE_FORMATS", "DecimalSeparator", ",", "Decimal separator equal to the thousand separator"},
      {3, "BASE_FORMATS", "ThousandSeparator", ".", "Decimal separator equal to the thousand separator"},
      {3, "BASE_FORMATS", "DecimalSeparator", "#abc", "Bad separator"},
      {3, "BASE_FORMATS", "ThousandSeparator", "#", nullptr},
      {3, "BASE_FORMATS", "ThousandSeparator", "#300", "Bad separator"},
      {3, "BASE_FORMATS", "DateSeparator", "ab", "Bad separator"},
      {3, "BASE_FORMATS", "TimeSeparator", "\u00b7", "Bad separator"},
      {3, "DATA_FORMATS_ID", "QuotationAction", "9", "Unknown quotation action"},
      {3, "DATA_FORMATS_ID", "CharCase", "4", nullptr},
      {3, "DATA_FORMATS_ID", "CharCase", "5", "Unknown char case"},
      {3, "DATA_FORMATS_ID", "CharSet", "3", "Unknown char set"},
      {3, "DATA_FORMATS_ID", "GeneratorStep", "1x", "Bad generator step"},
      {3, "DATA_FORMATS_ID", "GeneratorValue", "9223372036854775807", nullptr},
      {3, "DATA_FORMATS_ID", "GeneratorValue", "9223372036854775808", "Bad generator value"},
      {3, "CSV", "SkipRows", "-1", "Bad number of lines to skip"},
      {3, "CSV", "CSVDelimiter", "\u00a7", nullptr},
      {3, "CSV", "CSVDelimiter", "#8364", nullptr},
      {3, "CSV", "CSVDelimiter", "\u00a7\u00a7", "Bad delimiter"},
      {3, "CSV", "CSVDelimiter", "#x", "Bad delimiter"},
      {3, "CSV", "CSVQuote", "''", "Bad quote character"},
      {3, "CSV", "CSVDelimiter", "#0", "Delimited text without a delimiter"},
      {3, "CSV", "CSVQuote", "#0", nullptr},
      {0, "XLS", "SkipCols", "-2", "Bad number of columns to skip"},
      {3, "MAP", "id", "1", nullptr},
      {3, "MAP", "id", "0", "Bad map value"},
      {3, "MAP", "id", "-1", "Bad map value"},
      {2, "MAP", "id", "0;4", nullptr},
      {2, "MAP", "id", "-1;4", "Bad map value"},
      {2, "MAP", "id", "3;0", "Bad map value"},
      {1, "MAP", "id", "0", nullptr},  // a DBF field name: checked against the table when it is read
  };
  for (const Case& c : cases) {
    std::string section = "FILE_00_" + c.Section;
    SCOPED_TRACE(section + " " + c.Key + "=" + c.Value);
    TTempDir dir;
    TJob job;
    // The file's type decides how its map is read. Type 2 takes two numbers joined by ;, the first
    // at least 0 and the second at least 1. Types 0 and 3 take one number of at least 1.
    TIniFile ini = IniOf(dir, FileSection(0, "db", c.Type) + "[" + section + "]\n" + c.Key + "=" + c.Value + "\n");
    // A null What means the read must succeed, and the loop moves to the next case.
    if (!c.What) {
      EXPECT_NO_THROW(job.Read(ini));
      continue;
    }
    try {
      job.Read(ini);
      ADD_FAILURE() << "read";
    } catch (const Exception& error) {
      // The message is What, the value in double quotes, then the section and the key.
      EXPECT_EQ(error.Message(), std::string(c.What) + " \"" + c.Value + "\" in section " + section + ", key " + c.Key);
    }
  }
}

// A blank that the line's trimming takes away leaves its separator key empty, which keeps its
// default: where that default meets the other separator, the message names the empty key.
TEST(Template, AnEmptySeparatorKeyIsNamedWhenItMeetsTheOther) {
  const std::string empty = "Separator left empty (a blank is written #32) keeps its default, equal to the other separator: ";
  struct Case {
    std::string Lines, Message;
  };
  // Case one: the blank is trimmed away, so ThousandSeparator keeps its default ',', which meets
  // the decimal comma. Case two: an empty DecimalSeparator keeps '.', which meets the set thousand
  // separator. Case three: the default ',' meets a decimal comma that was written, so the plain
  // message names DecimalSeparator.
  const Case cases[] = {
      {"DecimalSeparator=,\nThousandSeparator= \n", empty + "\",\" in section FILE_00_BASE_FORMATS, key ThousandSeparator"},
      {"DecimalSeparator=\nThousandSeparator=.\n", empty + "\".\" in section FILE_00_BASE_FORMATS, key DecimalSeparator"},
      {"DecimalSeparator=,\n",
       "Decimal separator equal to the thousand separator \",\" in section FILE_00_BASE_FORMATS, key DecimalSeparator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lines);
    TTempDir dir;
    TJob job;
    try {
      job.Read(IniOf(dir, FileSection(0, "db", 3) + "[FILE_00_BASE_FORMATS]\n" + c.Lines));
      ADD_FAILURE() << "read";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
}

// Default names keep only the file's base name. Slashes in the database and table become _, and
// the file's dots become _. So ../x/, t/../../etc and a.csv give .._x__t_.._.._etc_a_csv, a name
// without a slash.
TEST(Template, DefaultNamesKeepFilesInTheDataDirectory) {
  TJob job;
  job.Databases.Add().Name = "shop";
  EXPECT_EQ(job.Files.AddFile(iftXLS, 0, "/data/stock.2003.xls", "items").DefaultSQLLogName(),
            "shop_items_stock_2003_xls.sql");
  job.Databases.Add().Name = "../x/";
  // The second argument is the index of the second database, ../x/.
  EXPECT_EQ(job.Files.AddFile(iftCSV, 1, "a.csv", "t/../../etc").DefaultTempCSVName(), ".._x__t_.._.._etc_a_csv.csv");
}

TEST(Template, WrittenJobsReadBackWhole) {
  TJob job;
  job.Databases.Add().Name = "db";
  job.Databases.GetItem(0).SetBeforeScript({"create table x (i int);"});
  // Eleven CSV files, so that FILE_10 checks a two-digit section number.
  for (int n = 0; n < 11; ++n) job.Files.AddFile(iftCSV, 0, "/d/f" + std::to_string(n) + ".csv", "t" + std::to_string(n));
  TkvImportFile& first = job.Files.GetItem(0);
  auto& text = job.Text(0);
  text.Delimiter = '\t';
  text.SetMap({"id=1", "Price=2"});
  text.Formats().ThousandSeparator = ' ';
  text.Formats().BooleanFalse = {"no", "nein"};
  text.SetKeyColumns({"id"});
  // A field format for the Price column, with a null word and two replacements.
  TQImportFieldFormat& price = text.FieldFormats().Add();
  price.FieldName = "Price";
  price.NullValue = "-";
  price.Replacements = {"a=b", "c="};
  TQImportFieldFormat& unknown = text.FieldFormats().Add();
  unknown.FieldName = "missing";  // not a column of the table: not written
  // The table's column names: the unknown field format is absent from them and is not written.
  first.FieldNames = {"id", "Price"};
  first.ImportKind = ikNative;
  first.EnableSQLLog = true;
  first.SQLLogFileName = "log.sql";
  job.Files.AddFile(iftXLS, 0, "/d/b.xls", "x");
  // Index 11 is the spreadsheet added after the eleven CSV files.
  static_cast<TQImportXLS&>(job.Files.GetItem(11).Importer()).SkipFirstCols = 2;
  job.Files.AddFile(iftDBF, 0, "/d/c.dbf", "y");
  static_cast<TQImportDBF&>(job.Files.GetItem(12).Importer()).SkipDeleted = false;

  TTempDir dir;
  {
    // The block closes the INI object after UpdateFile, before the file is read as text.
    TIniFile ini(dir.File("t.itm"));
    job.Files.WriteTemplate(ini);
    job.Databases.GetItem(0).WriteScripts(ini);
    ini.UpdateFile();
  }
  std::string text_ = dir.Read("t.itm");
  EXPECT_NE(text_.find("[FILE_10]\n"), std::string::npos);
  // Field format section names are upper-cased, so Price is written as PRICE.
  EXPECT_NE(text_.find("[FILE_00_DATA_FORMATS_PRICE]\n"), std::string::npos);
  // Values that hold = are written after Item_n= as they are.
  EXPECT_NE(text_.find("[FILE_00_DATA_FORMATS_PRICE_REPLACEMENTS]\nItem_0=a=b\nItem_1=c=\n"), std::string::npos);
  // A tab and a blank are written as #9 and #32, so that the trimming of lines cannot lose them.
  EXPECT_NE(text_.find("CSVDelimiter=#9\n"), std::string::npos);
  EXPECT_NE(text_.find("ThousandSeparator=#32\n"), std::string::npos);
  EXPECT_NE(text_.find("[FILE_00_BOOLEAN_FALSE]\nBoolFalse_00=no\nBoolFalse_01=nein\n"), std::string::npos);
  EXPECT_NE(text_.find("[db_BEFORE_IMPORT_SCRIPT]\nline0=create table x (i int);\n"), std::string::npos);
  // The unknown field format would have appeared as MISSING in a section name.
  EXPECT_EQ(text_.find("MISSING"), std::string::npos);

  TJob back;
  back.Read(TIniFile(dir.File("t.itm")));
  ASSERT_EQ(back.Files.Count(), 13);
  EXPECT_EQ(back.Databases.GetItem(0).BeforeScript, TStringList{"create table x (i int);"});
  // All 13 files name db, so its file count is 13.
  EXPECT_EQ(back.Databases.GetItem(0).FileCount, 13);
  auto& readText = back.Text(0);
  EXPECT_EQ(readText.Delimiter, '\t');
  EXPECT_EQ(readText.Map(), text.Map());
  EXPECT_EQ(readText.Formats().ThousandSeparator, ' ');
  EXPECT_EQ(readText.Formats().BooleanFalse, text.Formats().BooleanFalse);
  EXPECT_EQ(readText.KeyColumns(), TStringList{"id"});
  ASSERT_EQ(readText.FieldFormats().Count(), 1);
  // Only the one field format comes back, under its upper-cased name.
  EXPECT_EQ(readText.FieldFormats()[0].FieldName, "PRICE");
  EXPECT_EQ(readText.FieldFormats()[0].NullValue, "-");
  EXPECT_EQ(readText.FieldFormats()[0].Replacements, price.Replacements);
  EXPECT_EQ(back.Files.GetItem(0).ImportKind, ikNative);
  EXPECT_TRUE(back.Files.GetItem(0).EnableSQLLog);
  EXPECT_EQ(back.Files.GetItem(0).SQLLogFileName, "log.sql");
  EXPECT_EQ(back.Files.GetItem(10).TableName, "t10");
  EXPECT_EQ(static_cast<TQImportXLS&>(back.Files.GetItem(11).Importer()).SkipFirstCols, 2);
  EXPECT_FALSE(static_cast<TQImportDBF&>(back.Files.GetItem(12).Importer()).SkipDeleted);
}

// A template read as Windows-1252 whose FileName holds a Latin-1 name: the decoded name is tried
// first, then the value's own bytes; such a template must not be written back in UTF-8.
TEST(Template, Windows1252FileNamesKeepTheirBytes) {
  TTempDir dir;
  // Two names for one file: latin1 holds the single byte as the template writes it, utf8 the UTF-8
  // form of the same letter.
  const std::string latin1 = dir.File("caf\xE9.csv"), utf8 = dir.File("caf\u00e9.csv");
  struct Case {
    const char* what;
    std::string bytes;              // of the template
    std::vector<std::string> files;  // that exist
    std::string fileName;            // the file the job reads
    bool refused;                    // not written back
  };
  const Case cases[] = {
      {"only the file's own bytes name a file", "[FILE_00]\nFileName=" + latin1 + "\nImportType=3\n", {latin1}, latin1, true},
      {"the decoded name exists", "[FILE_00]\nFileName=" + latin1 + "\nImportType=3\n", {latin1, utf8}, utf8, true},
      {"neither exists", "[FILE_00]\nFileName=" + latin1 + "\nImportType=3\n", {}, utf8, true},
      {"UTF-8 template", "[FILE_00]\nFileName=" + utf8 + "\nImportType=3\n", {latin1}, utf8, false},
      {"Windows-1252 elsewhere only", "[FILE_00]\nTable=t\xE9\nFileName=/data/a.csv\nImportType=3\n", {}, "/data/a.csv",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both candidates are removed first, so each case starts with only its own files.
    std::filesystem::remove(latin1);
    std::filesystem::remove(utf8);
    // Writes each listed file under its name relative to dir.
    for (const std::string& file : c.files) dir.Write(file.substr(dir.Path.size() + 1), "id\n");
    TIniFile ini(dir.Write("t.itm", c.bytes));
    TJob job;
    job.Read(ini);
    // When only the raw-byte name exists, that name is read; otherwise the decoded UTF-8 name is
    // read, even when no file has it.
    EXPECT_EQ(job.Files.GetItem(0).Importer().FileName(), c.fileName);
    // An empty refusal means the template may be written back; otherwise the refusal text is
    // printed on failure.
    EXPECT_EQ(TemplateRewriteRefusal(ini).empty(), !c.refused) << TemplateRewriteRefusal(ini);
  }
}

// Keys that the reader does not know are listed in the sections whose keys are fixed; the map, the
// word lists, key columns, replacements and scripts have keys of their own choosing. A script section
// whose database no file names exactly never runs, and says so.
TEST(Template, UnknownKeysOfFixedSections) {
  TTempDir dir;
  // Holds misspelt keys in fixed sections, free keys in list sections, replacements for a field
  // without its format section, a script section of DB, which no file names exactly, and FILE_02
  // after the missing FILE_01.
  TIniFile ini(dir.Write(
      "t.itm",
      "[CONNECTION]\nHost=h\nPasswort=x\n[FILE_00]\nDatabase=db\nImportType=3\nfilename=a\n[FILE_00_CSV]\nSkipRows=1\n"
      "CSVDelimiter=;\n[FILE_00_XLS]\nSkipRow=1\n[FILE_00_MAP]\nanything=1\n[FILE_00_BASE_FORMATS]\n"
      "DecimalSeperator=,\nShortDate=dd.mm.yyyy\n[FILE_00_BOOLEAN_TRUE]\nwhatever=ja\n[FILE_00_DATA_FORMATS_PRICE]\n"
      "NullValue=-\nNulValue=x\n[FILE_00_DATA_FORMATS_PRICE_REPLACEMENTS]\nItem_0=a=b\nfree=c\n"
      "[FILE_00_DATA_FORMATS_QTY_REPLACEMENTS]\nItem_0=1=one\n[FILE_00_DATA_FORMATS_NOTE_REPLACEMENTS]\nNullValue=-\n"
      "[FILE_00_IMPORT_OPTIONS]\nImportMode=0\nCommitAfterDon=1\n[FILE_00_KEY_COLUMNS]\nkey=id\n"
      "[db_BEFORE_IMPORT_SCRIPT]\nfirst=SELECT 1\n[DB_after_import_script]\nline0=SELECT 2\n[FILE_02]\n"
      "TableName=never read\n"));
  // Listed in section order. Keys are compared with regard to case, so filename is not FileName.
  // The free keys of the map, the word lists, key columns, replacements and scripts are not
  // listed.
  EXPECT_EQ(UnknownTemplateKeys(ini), (std::vector<std::string>{
                                          "unknown key Passwort in section CONNECTION",
                                          "unknown key filename in section FILE_00",
                                          "unknown key SkipRow in section FILE_00_XLS",
                                          "unknown key DecimalSeperator in section FILE_00_BASE_FORMATS",
                                          "unknown key NulValue in section FILE_00_DATA_FORMATS_PRICE",
                                          "replacements without their format section FILE_00_DATA_FORMATS_QTY in "
                                          "section FILE_00_DATA_FORMATS_QTY_REPLACEMENTS",
                                          "unknown key CommitAfterDon in section FILE_00_IMPORT_OPTIONS",
                                          "section DB_after_import_script names no database of the files (names are "
                                          "compared with regard to case)",
                                      }));
}

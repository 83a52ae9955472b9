// The files of an import template: reading and writing their sections. Every enumerated or numeric
// key is read strictly (ReadIntegerInRange): a value outside its range stops the read with a message
// naming the section and the key.
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>

#include "import/engine/field_format_ini.h"
#include "import/engine/ini_checked.h"
#include "import/jobs/import_file.h"
#include "import/readers/import_ascii.h"
#include "import/readers/import_common.h"
#include "import/readers/import_dbf.h"
#include "import/readers/import_xls.h"
#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/string_utils.h"
#include "platform/text_encoding.h"

namespace {

// "BoolTrue_00" .. "BoolTrue_09", "BoolTrue_10", ...
std::string NumberedKey(const char* prefix, int index) {
  // Indexes below 10 get a leading zero: index 3 gives "BoolTrue_03" and index 12 gives
  // "BoolTrue_12". ReadWords takes the values back in file order and ignores these key names.
  return prefix + std::string(index < 10 ? "_0" : "_") + std::to_string(index);
}

// No zero padding here, so "Item_10" follows "Item_9". Readers that walk these keys stop at the
// first missing index, so a gap ends the list.
std::string ItemKey(int index) { return "Item_" + std::to_string(index); }

// Keys are dropped and values kept in file order: entries "a=x" and "b=y" give x, y.
TStringList SectionValues(const TIniFile& ini, const std::string& section) {
  TStringList entries, values;
  ini.ReadSectionValues(section, entries);
  for (int i = 0; i < entries.Count(); ++i) values.Add(entries.ValueFromIndex(i));
  return values;
}

// Bounds a count or skip number to the range 0 to INT_MAX. `what` is the refusal's message, and
// `def` goes to ReadIntegerInRange as the default.
int ReadCount(const TIniFile& ini, const std::string& section, const char* key, int def, const char* what) {
  return ReadIntegerInRange(ini, section, key, def, 0, INT_MAX, what);
}

// The static_casts require file.Importer() to be the reader class of file.ImportType(). Each type
// reads only its own section, named base plus the type's suffix.
void ReadTypeSection(const TIniFile& ini, const std::string& base, TkvImportFile& file) {
  TQImport& importer = file.Importer();
  switch (file.ImportType()) {
    case iftXLS: {
      auto& xls = static_cast<TQImportXLS&>(importer);
      xls.SkipFirstRows = ReadCount(ini, base + "_XLS", "SkipRows", xls.SkipFirstRows, "Bad number of rows to skip");
      xls.SkipFirstCols = ReadCount(ini, base + "_XLS", "SkipCols", xls.SkipFirstCols, "Bad number of columns to skip");
      break;
    }
    case iftDBF: {
      auto& dbf = static_cast<TQImportDBF&>(importer);
      // Unlike the other keys, an absent SkipDeleted gives true and not the importer's current
      // value.
      dbf.SkipDeleted = ini.ReadBool(base + "_DBF", "SkipDeleted", true);
      break;
    }
    case iftTXT:
      // Plain text uses the SkipFirstRows of the base importer, because no subclass field is
      // needed.
      importer.SkipFirstRows =
          ReadCount(ini, base + "_TXT", "SkipRows", importer.SkipFirstRows, "Bad number of lines to skip");
      break;
    case iftCSV: {
      auto& csv = static_cast<TQImportASCII&>(importer);
      std::string section = base + "_CSV";
      csv.SkipFirstRows = ReadCount(ini, section, "SkipRows", csv.SkipFirstRows, "Bad number of lines to skip");
      csv.Delimiter = ReadCodePoint(ini, section, "CSVDelimiter", ",", csv.Delimiter, "Bad delimiter");
      // #0 is the delimiter of fixed-width text, which its map would be read as.
      if (csv.Delimiter == U'\0')
        throw Exception(BadValueMessage("Delimited text without a delimiter", ini.ReadString(section, "CSVDelimiter", ""),
                                        section, "CSVDelimiter"));
      // The quote is read only after the delimiter passed the #0 check.
      csv.Quote = ReadCodePoint(ini, section, "CSVQuote", "\"", csv.Quote, "Bad quote character");
      break;
    }
  }
}

// Writes exactly the keys that ReadTypeSection reads for each type, so a written template reads
// back to the same settings. TemplateReadRefusal depends on that round trip.
void WriteTypeSection(TIniFile& ini, const std::string& base, const TkvImportFile& file) {
  const TQImport& importer = file.Importer();
  switch (file.ImportType()) {
    case iftXLS: {
      const auto& xls = static_cast<const TQImportXLS&>(importer);
      ini.WriteInteger(base + "_XLS", "SkipRows", xls.SkipFirstRows);
      ini.WriteInteger(base + "_XLS", "SkipCols", xls.SkipFirstCols);
      break;
    }
    case iftDBF:
      ini.WriteBool(base + "_DBF", "SkipDeleted", static_cast<const TQImportDBF&>(importer).SkipDeleted);
      break;
    case iftTXT:
      ini.WriteInteger(base + "_TXT", "SkipRows", importer.SkipFirstRows);
      break;
    case iftCSV: {
      const auto& csv = static_cast<const TQImportASCII&>(importer);
      ini.WriteInteger(base + "_CSV", "SkipRows", csv.SkipFirstRows);
      ini.WriteString(base + "_CSV", "CSVDelimiter", CodePointToText(csv.Delimiter));
      ini.WriteString(base + "_CSV", "CSVQuote", CodePointToText(csv.Quote));
      break;
    }
  }
}

// Formats that no value can be read with stop the read, as values out of range do: a short date
// format without its day, month or year reads every date in another order, and equal separators read
// "1,5" as 15. The other formats only write texts (a sheet date into a text column, the logs' stamps),
// which any format can.
void CheckFormats(const TIniFile& ini, const std::string& section, const TQImportFormats& formats) {
  // Throws at once, so only the first failing check of a section is reported.
  auto refuse = [&section](const char* what, const std::string& value, const char* key) {
    throw Exception(BadValueMessage(what, value, section, key));
  };
  // DateOrderOf must find all three parts. Going by the message, a format of "dd/mm" lacks the
  // year and is refused.
  if (DateOrderOf(formats.ShortDateFormat).size() != 3)
    refuse("Date format that lacks d, m or y", formats.ShortDateFormat, "ShortDate");
  if (formats.DecimalSeparator == formats.ThousandSeparator) {
    // A blank that the line's trimming took away leaves a key empty, which keeps its default: that
    // key is the one to mend.
    auto leftEmpty = [&ini, &section](const char* key) {
      // True when the key is written in the section but reads as empty text. ReadSeparator then
      // kept the previous value, which is how the separators became equal.
      return ini.ValueExists(section, key) && ini.ReadString(section, key, "").empty();
    };
    // ThousandSeparator is checked first, so it is the key named when both keys were left empty.
    if (leftEmpty("ThousandSeparator") || leftEmpty("DecimalSeparator"))
      refuse("Separator left empty (a blank is written #32) keeps its default, equal to the other separator:",
             CharToText(formats.DecimalSeparator), leftEmpty("ThousandSeparator") ? "ThousandSeparator" : "DecimalSeparator");
    // Neither key was left empty. The message names DecimalSeparator when the section holds that
    // key, else ThousandSeparator.
    refuse("Decimal separator equal to the thousand separator", CharToText(formats.DecimalSeparator),
           ini.ValueExists(section, "DecimalSeparator") ? "DecimalSeparator" : "ThousandSeparator");
  }
}

// A key missing from the section keeps the value already in `formats`, and each separator also
// passes the process's own separator to ReadSeparator. CheckFormats runs only after every key is
// read because it judges the combination: two separators that are each valid can still be refused
// together.
void ReadFormats(const TIniFile& ini, const std::string& section, TQImportFormats& formats) {
  const TFormatSettings& process = FormatSettings();
  formats.DecimalSeparator =
      ReadSeparator(ini, section, "DecimalSeparator", formats.DecimalSeparator, process.DecimalSeparator);
  formats.ThousandSeparator =
      ReadSeparator(ini, section, "ThousandSeparator", formats.ThousandSeparator, process.ThousandSeparator);
  formats.ShortDateFormat = ini.ReadString(section, "ShortDate", formats.ShortDateFormat);
  formats.LongDateFormat = ini.ReadString(section, "LongDate", formats.LongDateFormat);
  formats.DateSeparator = ReadSeparator(ini, section, "DateSeparator", formats.DateSeparator, process.DateSeparator);
  formats.ShortTimeFormat = ini.ReadString(section, "ShortTime", formats.ShortTimeFormat);
  formats.LongTimeFormat = ini.ReadString(section, "LongTime", formats.LongTimeFormat);
  formats.TimeSeparator = ReadSeparator(ini, section, "TimeSeparator", formats.TimeSeparator, process.TimeSeparator);
  formats.LeftQuotation = ini.ReadString(section, "LeftQuotation", formats.LeftQuotation);
  formats.RightQuotation = ini.ReadString(section, "RightQuotation", formats.RightQuotation);
  formats.QuotationAction = ReadQuotationAction(ini, section, formats.QuotationAction);
  CheckFormats(ini, section, formats);
}

// Writes the same keys that ReadFormats reads. Separators go through CharToText and
// QuotationAction is written as its number.
void WriteFormats(TIniFile& ini, const std::string& section, const TQImportFormats& formats) {
  ini.WriteString(section, "DecimalSeparator", CharToText(formats.DecimalSeparator));
  ini.WriteString(section, "ThousandSeparator", CharToText(formats.ThousandSeparator));
  ini.WriteString(section, "ShortDate", formats.ShortDateFormat);
  ini.WriteString(section, "LongDate", formats.LongDateFormat);
  ini.WriteString(section, "DateSeparator", CharToText(formats.DateSeparator));
  ini.WriteString(section, "ShortTime", formats.ShortTimeFormat);
  ini.WriteString(section, "LongTime", formats.LongTimeFormat);
  ini.WriteString(section, "TimeSeparator", CharToText(formats.TimeSeparator));
  ini.WriteString(section, "LeftQuotation", formats.LeftQuotation);
  ini.WriteString(section, "RightQuotation", formats.RightQuotation);
  ini.WriteInteger(section, "QuotationAction", formats.QuotationAction);
}

// An absent or empty section keeps the importer's current words. A section with values replaces
// the list whole and never merges with it.
void ReadWords(const TIniFile& ini, const std::string& section, TStringList& words) {
  TStringList values = SectionValues(ini, section);
  if (values.Count() > 0) words = values;
}

// Keys are numbered from 0 in list order. ReadWords reads them back by position, not by key name.
void WriteWords(TIniFile& ini, const std::string& section, const char* prefix, const TStringList& words) {
  for (int i = 0; i < words.Count(); ++i) ini.WriteString(section, NumberedKey(prefix, i), words[i]);
}

// The quotation key names of a template's field-format sections. They are handed to the shared
// ReadFieldFormat and WriteFieldFormat, and UnknownTemplateKeys accepts the same two names.
constexpr TQuotationKeys QuotationKeys = {"QuotationLeft", "QuotationRight"};

// A template's field format: the shared keys and the replacement list in a section of its own.
void ReadTemplateFieldFormat(const TIniFile& ini, const std::string& section, TQImportFieldFormat& format) {
  ReadFieldFormat(ini, section, QuotationKeys, format);
  // Replacements are appended to whatever `format` already holds. They are read as Item_0, Item_1
  // and so on until the first index that has no key.
  std::string replacements = section + "_REPLACEMENTS";
  for (int i = 0; ini.ValueExists(replacements, ItemKey(i)); ++i)
    format.Replacements.Add(ini.ReadString(replacements, ItemKey(i), ""));
}

void WriteTemplateFieldFormat(TIniFile& ini, const std::string& section, const TQImportFieldFormat& format) {
  // An empty replacement list writes no "_REPLACEMENTS" section at all, and that reads back as an
  // empty list.
  WriteFieldFormat(ini, section, QuotationKeys, format);
  for (int i = 0; i < format.Replacements.Count(); ++i)
    ini.WriteString(section + "_REPLACEMENTS", ItemKey(i), format.Replacements[i]);
}

// A field format's section name is the file's base, this infix and the column name, as in
// "<base>_DATA_FORMATS_PRICE".
const char DataFormatsInfix[] = "_DATA_FORMATS_";

// The data-format section whose replacement list `section` would be; empty when its name does not
// end in "_REPLACEMENTS".
std::string ReplacementsOwner(std::string_view section) {
  constexpr std::string_view suffix = "_REPLACEMENTS";
  // The owner must be non-empty, so a section named just "_REPLACEMENTS" has none. For example,
  // "<base>_DATA_FORMATS_PRICE_REPLACEMENTS" gives "<base>_DATA_FORMATS_PRICE".
  if (section.size() <= suffix.size() || !section.ends_with(suffix)) return "";
  return std::string(section.substr(0, section.size() - suffix.size()));
}

// The data-format sections of one file, in file order, without the replacement lists of others.
std::vector<std::string> DataFormatSections(const TIniFile& ini, const std::string& base) {
  const std::string prefix = base + DataFormatsInfix;
  TStringList sections;
  ini.ReadSections(sections);
  std::vector<std::string> found;
  for (const std::string& section : sections) {
    // Only sections that have a column name after the prefix are kept, so the bare prefix is
    // skipped.
    if (section.size() <= prefix.size() || section.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string owner = ReplacementsOwner(section);
    // A section is skipped as a replacement list only when its owner is an existing data-format
    // section of this file, meaning it is longer than the prefix. A column whose name ends in
    // "_REPLACEMENTS" and has no such owner stays a format section of its own.
    if (owner.size() > prefix.size() && ini.SectionExists(owner)) continue;
    found.push_back(section);
  }
  return found;
}

void ReadFieldFormats(const TIniFile& ini, const std::string& base, TQImportFieldFormats& formats) {
  for (const std::string& section : DataFormatSections(ini, base)) {
    TQImportFieldFormat& format = formats.Add();
    // The field name is the section name after the infix, exactly as written. WriteTemplate
    // upper-cases it, so its templates read back with upper-case field names.
    format.FieldName = section.substr(base.size() + std::strlen(DataFormatsInfix));
    ReadTemplateFieldFormat(ini, section, format);
  }
}

// The low eight bits of the number count ("256" is a spreadsheet); a value that is no number, or
// whose low bits name no type, is refused.
unsigned char ReadImportType(const TIniFile& ini, const std::string& base) {
  // When the key is absent the type is iftXLS.
  if (!ini.ValueExists(base, "ImportType")) return iftXLS;
  const std::string text = ini.ReadString(base, "ImportType", "");
  int value = 0;
  // The text must parse as an integer, and only its low byte is checked against iftCSV, the
  // highest type accepted. A value of 256 plus t therefore reads as type t.
  if (!ParseIniInteger(text, value) || (value & 0xFF) > iftCSV)
    throw Exception(BadValueMessage("Unknown import type", text, base, "ImportType"));
  return static_cast<unsigned char>(value & 0xFF);
}

// The source file: the value's text, or, in a template read as Windows-1252, the value's own bytes when
// only those name a file (a name written in the file system's bytes, not in UTF-8).
std::string ReadSourceFileName(const TIniFile& ini, const std::string& base) {
  std::string fileName = ini.ReadString(base, "FileName", "");
  if (!ini.ReadAsWindows1252()) return fileName;
  const std::string raw = ini.ReadRawString(base, "FileName", "");
  std::error_code error;
  // The raw bytes are used only when they differ from the converted text, the converted name does
  // not exist and the raw one does. The error_code overloads answer false on a file-system error,
  // so such an error counts as not existing.
  if (raw != fileName && !std::filesystem::exists(fileName, error) && std::filesystem::exists(raw, error)) return raw;
  return fileName;
}

// A mode outside the known ones would apply no row yet report the file as imported; a kind or a
// duplicate solution outside them would load in bulk or replace rows that the user never chose to.
void ReadImportOptions(const TIniFile& ini, const std::string& section, TkvImportFile& file) {
  // Most keys fall back to the importer's or file's current value. EnableSQLLog falls back to
  // false, DeleteTempCSV to true, and the two file names to the file's default names.
  TQImport& importer = file.Importer();
  importer.CommitAfterDone = ini.ReadBool(section, "CommitAfterDone", importer.CommitAfterDone);
  importer.CommitRecCount = ReadCount(ini, section, "CommitRecCount", importer.CommitRecCount, "Bad commit count");
  importer.ImportRecCount = ReadCount(ini, section, "ImportRecCount", importer.ImportRecCount, "Bad record count");
  file.EnableSQLLog = ini.ReadBool(section, "EnableSQLLog", false);
  // The name is read even when EnableSQLLog is false, so a disabled log keeps its path for when it
  // is turned on.
  file.SQLLogFileName = ini.ReadString(section, "SQLLogFileName", file.DefaultSQLLogName());
  file.ImportKind = static_cast<unsigned char>(
      ReadIntegerInRange(ini, section, "ImportKind", ikUniversal, ikUniversal, ikNative, "Unknown import kind"));
  importer.ImportMode = static_cast<TQImportMode>(ReadIntegerInRange(ini, section, "ImportMode", qimInsertAll,
                                                                    qimInsertAll, qimDeleteOrInsert, "Unknown import mode"));
  // The add type's range runs from qatAppend up to qatInsert, which is also its default.
  importer.AddType = static_cast<TQImportAddType>(
      ReadIntegerInRange(ini, section, "ImportAddType", qatInsert, qatAppend, qatInsert, "Unknown add type"));
  file.DuplicateSolution = static_cast<unsigned char>(ReadIntegerInRange(
      ini, section, "DuplicateSolution", dsIgnore, dsIgnore, dsReplace, "Unknown duplicate solution"));
  file.TempCSV = ini.ReadString(section, "TempCSV", file.DefaultTempCSVName());
  file.DeleteTempCSV = ini.ReadBool(section, "DeleteTempCSV", true);
}

// Writes exactly the keys that ReadImportOptions reads, with the enumerations written as their
// numbers.
void WriteImportOptions(TIniFile& ini, const std::string& section, const TkvImportFile& file) {
  const TQImport& importer = file.Importer();
  ini.WriteBool(section, "CommitAfterDone", importer.CommitAfterDone);
  ini.WriteInteger(section, "CommitRecCount", importer.CommitRecCount);
  ini.WriteInteger(section, "ImportRecCount", importer.ImportRecCount);
  ini.WriteBool(section, "EnableSQLLog", file.EnableSQLLog);
  ini.WriteString(section, "SQLLogFileName", file.SQLLogFileName);
  ini.WriteInteger(section, "ImportKind", file.ImportKind);
  ini.WriteInteger(section, "ImportMode", importer.ImportMode);
  ini.WriteInteger(section, "ImportAddType", importer.AddType);
  ini.WriteInteger(section, "DuplicateSolution", file.DuplicateSolution);
  ini.WriteString(section, "TempCSV", file.TempCSV);
  ini.WriteBool(section, "DeleteTempCSV", file.DeleteTempCSV);
}

}  // namespace

// File sections are read from number 0 until the first missing one, so a gap in the numbering ends
// the list. Files that name the same database share one database entry, which is added with its
// scripts when the name is first seen. Because each file is added before its other sections are
// read, a refusal thrown partway leaves that file and every earlier one in this object.
void TkvImportFiles::ReadTemplate(const TIniFile& ini) {
  for (int n = 0;; ++n) {
    const std::string base = FileSectionName(n);
    if (!ini.SectionExists(base)) break;
    std::string databaseName = ini.ReadString(base, "Database", "");
    int databaseIndex = Databases->IndexByName(databaseName);
    // -1 means no database of this name has been added yet, so its scripts are read only once per
    // name.
    if (databaseIndex == -1) {
      TkvImportDatabase& database = Databases->Add();
      database.Name = databaseName;
      database.ReadScripts(ini);
      databaseIndex = Databases->Count() - 1;
    }
    std::string table = ini.ReadString(base, "Table", "");
    std::string fileName = ReadSourceFileName(ini, base);
    // The type is checked before the file is added: another type must never pass as a spreadsheet.
    const unsigned char type = ReadImportType(ini, base);
    TkvImportFile& file = AddFile(type, databaseIndex, fileName, table);
    // FileCount counts the files of each database as they are added.
    Databases->GetItem(databaseIndex).FileCount++;
    // Runs after AddFile has made the importer of the checked type, which the casts in
    // ReadTypeSection require.
    ReadTypeSection(ini, base, file);

    TQImport& importer = file.Importer();
    TStringList map;
    ini.ReadSectionValues(base + "_MAP", map);
    importer.SetMap(map);
    // The map is set before it is checked, and a refusal names the "_MAP" section.
    CheckMapSources(importer, base + "_MAP");
    ReadFormats(ini, base + "_BASE_FORMATS", importer.Formats());
    ReadWords(ini, base + "_BOOLEAN_TRUE", importer.Formats().BooleanTrue);
    ReadWords(ini, base + "_BOOLEAN_FALSE", importer.Formats().BooleanFalse);
    ReadFieldFormats(ini, base, importer.FieldFormats());
    ReadImportOptions(ini, base + "_IMPORT_OPTIONS", file);
    // Key columns are the section's values in file order, with key names ignored. An absent or
    // empty section passes an empty list.
    importer.SetKeyColumns(SectionValues(ini, base + "_KEY_COLUMNS"));
  }
}

namespace {

void AddUnknownKeys(const TIniFile& ini, const std::string& section, std::initializer_list<const char*> known,
                    std::vector<std::string>& lines) {
  // Each key is compared with `known` exactly, case included.
  TStringList keys;
  ini.ReadSection(section, keys);
  for (const std::string& key : keys)
    if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; }))
      lines.push_back("unknown key " + key + " in section " + section);
}

// A script section runs for the files' database of exactly its name: one spelt otherwise never runs.
void AddOrphanScriptSections(const TIniFile& ini, std::vector<std::string>& lines) {
  std::set<std::string> databases;
  // Collects the database names of the file sections in the same numbered walk as ReadTemplate,
  // ending at the first gap.
  for (int n = 0; ini.SectionExists(FileSectionName(n)); ++n)
    databases.insert(ini.ReadString(FileSectionName(n), "Database", ""));
  TStringList sections;
  ini.ReadSections(sections);
  for (const std::string& section : sections) {
    const std::string database = ScriptSectionDatabase(section);
    // ScriptSectionDatabase gives empty for sections that are not script sections. The set lookup
    // is exact, case included.
    if (!database.empty() && databases.count(database) == 0)
      lines.push_back("section " + section + " names no database of the files (names are compared with regard to case)");
  }
}

}  // namespace

// Collects one line of text for each unexpected key or section and refuses nothing, unlike
// ReadTemplate. The key lists mirror what the readers look up, so a key added to a reader must be
// added here too, or templates that hold it will be reported.
std::vector<std::string> UnknownTemplateKeys(const TIniFile& ini) {
  std::vector<std::string> lines;
  AddUnknownKeys(ini, "CONNECTION", {"Host", "Port", "Login", "Password"}, lines);
  for (int n = 0;; ++n) {
    const std::string base = FileSectionName(n);
    if (!ini.SectionExists(base)) break;
    AddUnknownKeys(ini, base, {"Database", "Table", "FileName", "ImportType"}, lines);
    // All four type sections are checked whatever the file's type, and each only against its own
    // keys.
    AddUnknownKeys(ini, base + "_XLS", {"SkipRows", "SkipCols"}, lines);
    AddUnknownKeys(ini, base + "_DBF", {"SkipDeleted"}, lines);
    AddUnknownKeys(ini, base + "_TXT", {"SkipRows"}, lines);
    AddUnknownKeys(ini, base + "_CSV", {"SkipRows", "CSVDelimiter", "CSVQuote"}, lines);
    AddUnknownKeys(ini, base + "_BASE_FORMATS",
                   {"DecimalSeparator", "ThousandSeparator", "ShortDate", "LongDate", "DateSeparator", "ShortTime",
                    "LongTime", "TimeSeparator", "LeftQuotation", "RightQuotation", "QuotationAction"},
                   lines);
    for (const std::string& section : DataFormatSections(ini, base)) {
      // A replacement list listed here has no format section to belong to (a column's name may end in
      // "_REPLACEMENTS" too, but its format section holds no items).
      const std::string owner = ReplacementsOwner(section);
      // DataFormatSections kept this section even though its name ends in "_REPLACEMENTS", so its
      // owner is not an existing format section. It is reported only when it holds Item_0, the
      // first key of a replacement list.
      if (!owner.empty() && ini.ValueExists(section, ItemKey(0))) {
        lines.push_back("replacements without their format section " + owner + " in section " + section);
        continue;
      }
      AddUnknownKeys(ini, section,
                     {"GeneratorValue", "GeneratorStep", "ConstantValue", "NullValue", "DefaultValue", "QuotationLeft",
                      "QuotationRight", "QuotationAction", "CharCase", "CharSet"},
                     lines);
    }
    AddUnknownKeys(ini, base + "_IMPORT_OPTIONS",
                   {"CommitAfterDone", "CommitRecCount", "ImportRecCount", "EnableSQLLog", "SQLLogFileName",
                    "ImportKind", "ImportMode", "ImportAddType", "DuplicateSolution", "TempCSV", "DeleteTempCSV"},
                   lines);
  }
  // Orphan script sections are checked once, after every file section.
  AddOrphanScriptSections(ini, lines);
  return lines;
}

// Answers why a template written from `files` would not read back. It writes into an empty
// in-memory ini, reads that into fresh databases and files, and returns the first exception's
// message, or empty when the read succeeds. `files` stays untouched, because ReadTemplate adds
// databases and files to the throwaway objects.
std::string TemplateReadRefusal(const TkvImportFiles& files) {
  TIniFile written("");
  files.WriteTemplate(written);
  TIniFile read("");
  // The read goes through Text and SetText, so it parses the written text itself.
  read.SetText(written.Text());
  TkvImportDatabases databases;
  TkvImportFiles readFiles;
  readFiles.Databases = &databases;
  try {
    readFiles.ReadTemplate(read);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

std::string TemplateRewriteRefusal(const TIniFile& ini) {
  // Only a template read as Windows-1252 can change when it is written back.
  if (!ini.ReadAsWindows1252()) return "";
  for (int n = 0; ini.SectionExists(FileSectionName(n)); ++n) {
    const std::string raw = ini.ReadRawString(FileSectionName(n), "FileName", "");
    // The first FileName that holds bytes above 127 is refused, since WriteTemplate writes
    // importer.FileName() in UTF-8. Other keys are not checked here.
    if (!IsAscii(raw))
      return "it is read as Windows-1252 and the FileName of section " + FileSectionName(n) +
             " holds bytes above 127, which writing it back in UTF-8 would change";
  }
  return "";
}

// Sections are written for files 0 through Count()-1 in list order, so the numbering has no gaps
// and ReadTemplate reads every file back. Existing keys are overwritten; only the key-column
// section is erased first.
void TkvImportFiles::WriteTemplate(TIniFile& ini) const {
  for (int n = 0; n < Count(); ++n) {
    const TkvImportFile& file = GetItem(n);
    const TQImport& importer = file.Importer();
    const std::string base = FileSectionName(n);
    TkvImportDatabase* database = file.GetDatabase();
    // A file without a database writes an empty name, and ReadTemplate then puts it under a
    // database with that empty name.
    ini.WriteString(base, "Database", database ? database->Name : "");
    ini.WriteString(base, "Table", file.TableName);
    ini.WriteString(base, "FileName", importer.FileName());
    ini.WriteInteger(base, "ImportType", file.ImportType());
    WriteTypeSection(ini, base, file);
    for (int i = 0; i < importer.Map().Count(); ++i)
      ini.WriteString(base + "_MAP", importer.Map().Names(i), importer.Map().ValueFromIndex(i));
    WriteFormats(ini, base + "_BASE_FORMATS", importer.Formats());
    WriteWords(ini, base + "_BOOLEAN_TRUE", "BoolTrue", importer.Formats().BooleanTrue);
    WriteWords(ini, base + "_BOOLEAN_FALSE", "BoolFalse", importer.Formats().BooleanFalse);
    // Formats are written only for columns that are in FieldNames and have a format.
    for (const std::string& field : file.FieldNames) {
      int index = importer.FieldFormats().IndexByName(field);
      if (index >= 0)
        WriteTemplateFieldFormat(ini, base + "_DATA_FORMATS_" + AnsiUpperCase(field), importer.FieldFormats()[index]);
    }
    WriteImportOptions(ini, base + "_IMPORT_OPTIONS", file);
    // Erased first so that a shorter key list leaves no old Item_ keys behind, which ReadTemplate
    // would read back as extra key columns.
    ini.EraseSection(base + "_KEY_COLUMNS");
    for (int i = 0; i < importer.KeyColumns().Count(); ++i)
      ini.WriteString(base + "_KEY_COLUMNS", ItemKey(i), importer.KeyColumns()[i]);
  }
}

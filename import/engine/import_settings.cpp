// The import component's own settings file.
#include "import/engine/char_text.h"
#include "import/engine/field_format_ini.h"
#include "import/engine/import.h"
#include "import/engine/ini_checked.h"

#include <climits>
#include "platform/string_utils.h"

namespace {

// Each word becomes a key with an empty value. The section is erased first so that words removed
// since the last save do not linger.
void WriteWords(TIniFile& ini, const char* section, const TStringList& words) {
  ini.EraseSection(section);
  for (const std::string& word : words) ini.WriteString(section, word, "");
}

// The counterpart of WriteWords: the words are the section's key names, and their values are never
// read.
void ReadWords(const TIniFile& ini, const char* section, TStringList& words) {
  ini.ReadSection(section, words);
}

// Key names for the quotation strings inside each DATA_FORMATS_ section, the same names that
// BASE_FORMATS uses.
constexpr TQuotationKeys QuotationKeys = {"LeftQuotation", "RightQuotation"};

}  // namespace

void TQImport::SaveSettings(TIniFile& ini) const {
  ini.WriteString("BASE", "FileName", fileName_);
  // Erased before writing so that lines dropped from the map do not survive in the file.
  ini.EraseSection("MAP");
  for (int i = 0; i < map_.Count(); ++i) ini.WriteString("MAP", map_.Names(i), map_.ValueFromIndex(i));
  // Separators go out in CharToText form, which ReadSeparator parses back.
  ini.WriteString("BASE_FORMATS", "DecimalSeparator", CharToText(formats_.DecimalSeparator));
  ini.WriteString("BASE_FORMATS", "ThousandSeparator", CharToText(formats_.ThousandSeparator));
  ini.WriteString("BASE_FORMATS", "ShortDateFormat", formats_.ShortDateFormat);
  ini.WriteString("BASE_FORMATS", "LongDateFormat", formats_.LongDateFormat);
  ini.WriteString("BASE_FORMATS", "ShortTimeFormat", formats_.ShortTimeFormat);
  ini.WriteString("BASE_FORMATS", "LongTimeFormat", formats_.LongTimeFormat);
  ini.WriteString("BASE_FORMATS", "LeftQuotation", formats_.LeftQuotation);
  ini.WriteString("BASE_FORMATS", "RightQuotation", formats_.RightQuotation);
  // Stored as the enum's integer; LoadSettings reads it back through ReadQuotationAction.
  ini.WriteInteger("BASE_FORMATS", "QuotationAction", formats_.QuotationAction);
  WriteWords(ini, "BOOLEAN_TRUE", formats_.BooleanTrue);
  WriteWords(ini, "BOOLEAN_FALSE", formats_.BooleanFalse);
  WriteWords(ini, "NULL_VALUES", formats_.NullValues);
  for (int i = 0; i < fieldFormats_.Count(); ++i) {
    const TQImportFieldFormat& format = fieldFormats_[i];
    // Formats whose name is blank are skipped. The section name uses the field name untrimmed,
    // which LoadSettings matches against the destination's column names.
    if (!Trim(format.FieldName).empty()) WriteFieldFormat(ini, "DATA_FORMATS_" + format.FieldName, QuotationKeys, format);
  }
  ini.WriteBool("BASE", "CommitAfterDone", CommitAfterDone);
  ini.WriteInteger("BASE", "CommitRecCount", CommitRecCount);
  ini.WriteInteger("BASE", "ImportRecCount", ImportRecCount);
  ini.WriteBool("BASE", "EnableErrorLog", ErrorLog);
  ini.WriteString("BASE", "ErrorLogFileName", ErrorLogFileName);
  ini.WriteBool("BASE", "RewriteErrorLogFile", RewriteErrorLogFile);
  ini.WriteBool("BASE", "ShowErrorLog", ShowErrorLog);
  ini.WriteInteger("BASE", "ImportDestination", ImportDestination);
  ini.WriteInteger("BASE", "ImportMode", ImportMode);
  WriteWords(ini, "KeyColumns", keyColumns_);
  if (gridSettings_ != nullptr) gridSettings_->Save(*this, ini);
}

void TQImport::LoadSettings(TIniFile& ini) {
  // Each read defaults to the current value, so a missing key keeps what the importer already has.
  SetFileName(ini.ReadString("BASE", "FileName", fileName_));
  TStringList mapLines;
  ini.ReadSectionValues("MAP", mapLines);
  // The whole map is replaced, so a file without a MAP section leaves the map empty.
  map_ = mapLines;
  // The current separator is both the default for a missing key and the fallback for an empty one,
  // so either way the separator stays as it was.
  formats_.DecimalSeparator =
      ReadSeparator(ini, "BASE_FORMATS", "DecimalSeparator", formats_.DecimalSeparator, formats_.DecimalSeparator);
  formats_.ThousandSeparator =
      ReadSeparator(ini, "BASE_FORMATS", "ThousandSeparator", formats_.ThousandSeparator, formats_.ThousandSeparator);
  formats_.ShortDateFormat = ini.ReadString("BASE_FORMATS", "ShortDateFormat", formats_.ShortDateFormat);
  formats_.LongDateFormat = ini.ReadString("BASE_FORMATS", "LongDateFormat", formats_.LongDateFormat);
  formats_.ShortTimeFormat = ini.ReadString("BASE_FORMATS", "ShortTimeFormat", formats_.ShortTimeFormat);
  formats_.LongTimeFormat = ini.ReadString("BASE_FORMATS", "LongTimeFormat", formats_.LongTimeFormat);
  formats_.LeftQuotation = ini.ReadString("BASE_FORMATS", "LeftQuotation", formats_.LeftQuotation);
  formats_.RightQuotation = ini.ReadString("BASE_FORMATS", "RightQuotation", formats_.RightQuotation);
  formats_.QuotationAction = ReadQuotationAction(ini, "BASE_FORMATS", formats_.QuotationAction);
  ReadWords(ini, "BOOLEAN_TRUE", formats_.BooleanTrue);
  ReadWords(ini, "BOOLEAN_FALSE", formats_.BooleanFalse);
  ReadWords(ini, "NULL_VALUES", formats_.NullValues);
  CommitAfterDone = ini.ReadBool("BASE", "CommitAfterDone", CommitAfterDone);
  // A value that is not a whole number from 0 to INT_MAX throws here. Fields assigned above keep
  // their new values, so a failed load can leave the settings half read.
  CommitRecCount = ReadIntegerInRange(ini, "BASE", "CommitRecCount", CommitRecCount, 0, INT_MAX, "Bad commit count");
  ImportRecCount = ReadIntegerInRange(ini, "BASE", "ImportRecCount", ImportRecCount, 0, INT_MAX, "Bad record count");
  ErrorLog = ini.ReadBool("BASE", "EnableErrorLog", ErrorLog);
  ErrorLogFileName = ini.ReadString("BASE", "ErrorLogFileName", ErrorLogFileName);
  RewriteErrorLogFile = ini.ReadBool("BASE", "RewriteErrorLogFile", RewriteErrorLogFile);
  ShowErrorLog = ini.ReadBool("BASE", "ShowErrorLog", ShowErrorLog);
  // The limits are the enum's first and last values, so a stored number outside the enum fails
  // instead of being cast into an unknown state.
  ImportDestination = static_cast<TQImportDestination>(ReadIntegerInRange(
      ini, "BASE", "ImportDestination", ImportDestination, qidDataSet, qidStringGrid, "Unknown import destination"));
  ImportMode = static_cast<TQImportMode>(ReadIntegerInRange(ini, "BASE", "ImportMode", ImportMode, qimInsertAll,
                                                            qimDeleteOrInsert, "Unknown import mode"));
  ReadWords(ini, "KeyColumns", keyColumns_);
  if (gridSettings_ != nullptr) gridSettings_->Load(*this, ini);
  // Last: the file's own destination and caption row name the columns whose formats it holds.
  fieldFormats_.Clear();
  // Sections are looked up only for columns the destination has now. A DATA_FORMATS_ section for
  // any other column is not loaded, and any field format not in the file is lost to the Clear
  // above.
  for (const std::string& column : DestinationColumnNames()) {
    if (Trim(column).empty()) continue;
    std::string section = "DATA_FORMATS_" + column;
    if (!ini.SectionExists(section)) continue;
    TQImportFieldFormat& format = fieldFormats_.Add();
    format.FieldName = column;
    ReadFieldFormat(ini, section, QuotationKeys, format);
  }
}

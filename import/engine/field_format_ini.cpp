/*
 * Reads and writes one field format's keys in an INI section, with the quotation keys named by the
 * caller's TQuotationKeys. Each read passes the format's current value as the default, so a key
 * that is absent leaves that member unchanged. WriteFieldFormat writes the same ten keys that
 * ReadFieldFormat reads; neither touches FieldName or Replacements.
 */
#include "import/engine/field_format_ini.h"

#include "import/engine/ini_checked.h"

void ReadFieldFormat(const TIniFile& ini, const std::string& section, const TQuotationKeys& keys,
                     TQImportFieldFormat& format) {
  format.GeneratorValue = ReadInt64(ini, section, "GeneratorValue", format.GeneratorValue, "Bad generator value");
  // A step of 0 read here turns the field's generator off.
  format.GeneratorStep = ReadInt64(ini, section, "GeneratorStep", format.GeneratorStep, "Bad generator step");
  format.ConstantValue = ini.ReadString(section, "ConstantValue", format.ConstantValue);
  format.NullValue = ini.ReadString(section, "NullValue", format.NullValue);
  format.DefaultValue = ini.ReadString(section, "DefaultValue", format.DefaultValue);
  format.QuotationLeft = ini.ReadString(section, keys.Left, format.QuotationLeft);
  format.QuotationRight = ini.ReadString(section, keys.Right, format.QuotationRight);
  format.QuotationAction = ReadQuotationAction(ini, section, format.QuotationAction);
  // The integer must lie from iccNone to iccUpperFirstWord before the cast, so CharCase never
  // holds a value outside its enumeration.
  format.CharCase = static_cast<TQImportCharCase>(
      ReadIntegerInRange(ini, section, "CharCase", format.CharCase, iccNone, iccUpperFirstWord, "Unknown char case"));
  format.CharSet = static_cast<TQImportCharSet>(
      ReadIntegerInRange(ini, section, "CharSet", format.CharSet, icsNone, icsOem, "Unknown char set"));
}

TQuotationAction ReadQuotationAction(const TIniFile& ini, const std::string& section, TQuotationAction def) {
  return static_cast<TQuotationAction>(
      ReadIntegerInRange(ini, section, "QuotationAction", def, qaNone, qaRemove, "Unknown quotation action"));
}

void WriteFieldFormat(TIniFile& ini, const std::string& section, const TQuotationKeys& keys,
                      const TQImportFieldFormat& format) {
  ini.WriteString(section, "GeneratorValue", std::to_string(format.GeneratorValue));
  ini.WriteString(section, "GeneratorStep", std::to_string(format.GeneratorStep));
  ini.WriteString(section, "ConstantValue", format.ConstantValue);
  ini.WriteString(section, "NullValue", format.NullValue);
  ini.WriteString(section, "DefaultValue", format.DefaultValue);
  ini.WriteString(section, keys.Left, format.QuotationLeft);
  ini.WriteString(section, keys.Right, format.QuotationRight);
  // Enumerations are written as their integer values, which the reads check against the same
  // ranges.
  ini.WriteInteger(section, "QuotationAction", format.QuotationAction);
  ini.WriteInteger(section, "CharCase", format.CharCase);
  ini.WriteInteger(section, "CharSet", format.CharSet);
}

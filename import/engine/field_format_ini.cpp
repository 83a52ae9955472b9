#include "import/engine/field_format_ini.h"

void ReadFieldFormat(const TIniFile& ini, const std::string& section, const TQuotationKeys& keys,
                     TQImportFieldFormat& format) {
  format.GeneratorValue = ini.ReadInteger(section, "GeneratorValue", format.GeneratorValue);
  format.GeneratorStep = ini.ReadInteger(section, "GeneratorStep", format.GeneratorStep);
  format.ConstantValue = ini.ReadString(section, "ConstantValue", format.ConstantValue);
  format.NullValue = ini.ReadString(section, "NullValue", format.NullValue);
  format.DefaultValue = ini.ReadString(section, "DefaultValue", format.DefaultValue);
  format.QuotationLeft = ini.ReadString(section, keys.Left, format.QuotationLeft);
  format.QuotationRight = ini.ReadString(section, keys.Right, format.QuotationRight);
  format.QuotationAction =
      static_cast<TQuotationAction>(ini.ReadInteger(section, "QuotationAction", format.QuotationAction));
  format.CharCase = static_cast<TQImportCharCase>(ini.ReadInteger(section, "CharCase", format.CharCase));
  format.CharSet = static_cast<TQImportCharSet>(ini.ReadInteger(section, "CharSet", format.CharSet));
}

void WriteFieldFormat(TIniFile& ini, const std::string& section, const TQuotationKeys& keys,
                      const TQImportFieldFormat& format) {
  ini.WriteInteger(section, "GeneratorValue", format.GeneratorValue);
  ini.WriteInteger(section, "GeneratorStep", format.GeneratorStep);
  ini.WriteString(section, "ConstantValue", format.ConstantValue);
  ini.WriteString(section, "NullValue", format.NullValue);
  ini.WriteString(section, "DefaultValue", format.DefaultValue);
  ini.WriteString(section, keys.Left, format.QuotationLeft);
  ini.WriteString(section, keys.Right, format.QuotationRight);
  ini.WriteInteger(section, "QuotationAction", format.QuotationAction);
  ini.WriteInteger(section, "CharCase", format.CharCase);
  ini.WriteInteger(section, "CharSet", format.CharSet);
}

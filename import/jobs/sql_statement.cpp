// The SQL-log text of one applied row.
#include "import/jobs/import_file.h"
#include "import/jobs/server_operations.h"
#include "platform/date_time_text.h"
#include "platform/format_settings.h"
#include "platform/string_utils.h"

namespace {

std::string QuotedText(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + '\'';
}

std::string NumberText(const std::string& value) {
  const TFormatSettings& settings = FormatSettings();
  std::string number;
  for (char c : value) {
    if (c == settings.ThousandSeparator) continue;
    number += c == settings.DecimalSeparator ? '.' : c;
  }
  return number;
}

std::string SqlValue(const TQImport& importer, const std::string& name, const std::string& value) {
  for (const std::string& word : importer.Formats().NullValues)
    if (word == value) return "Null";
  TField* field = importer.DataSet() ? importer.DataSet()->FindField(name) : nullptr;
  if (!field) return value;
  switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
      return QuotedText(value);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return NumberText(value);
    case ftDate:
    case ftTime:
    case ftDateTime:
      return FormatDateTime("yyyy-mm-dd", StrToDate(value));
    default:
      return value;
  }
}

}  // namespace

std::string TkvImportFile::SQLStatement(const TQImportRow& row) const {
  const TQImport& importer = Importer();
  TRowAction action = importer.LastAction();
  if (action == raNone) return "";
  const std::string table = QuoteName(TableName);
  const int assignmentCount = row.Count() - importer.KeyColumns().Count();
  std::string names, values, assignments, conditions;
  int assigned = 0;
  for (int i = 0; i < row.Count(); ++i) {
    const std::string& name = row[i].Name;
    std::string value = SqlValue(importer, name, row[i].Value);
    if (action == raInsert) {
      if (i > 0) {
        names += ", ";
        values += ", ";
      }
      names += QuoteName(name);
      values += value;
    } else if (importer.KeyColumns().IndexOf(name) >= 0) {
      if (!conditions.empty()) conditions += "\nAND    ";
      conditions += QuoteName(name) + " = " + value;
    } else if (action == raUpdate) {
      if (assigned > 0) assignments += "       ";
      assignments += QuoteName(name) + " = " + value;
      if (++assigned < assignmentCount) assignments += ",\n";
    }
  }
  std::string statement;
  if (action == raInsert) statement = "INSERT INTO " + table + " (" + names + ")\n  VALUES (" + values + ");";
  else if (action == raUpdate) statement = "UPDATE " + table + "\nSET    " + assignments + " \nWHERE  " + conditions + ";";
  else statement = "DELETE\nFROM   " + table + "\nWHERE  " + conditions + ";";
  return statement + "\n\n";
}

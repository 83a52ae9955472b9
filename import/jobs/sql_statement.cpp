// The SQL-log text of one applied row.
#include "import/jobs/import_file.h"
#include "import/jobs/server_operations.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/sql_values.h"
#include "platform/date_time_text.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

// A value's SQL text as a literal of its field type: a number bare (with "." for the process's
// decimal separator), anything else quoted and escaped as the connection escapes it.
std::string Literal(std::string text, TFieldType type) {
  if (IsNumericFieldType(type)) {
    size_t separator = text.find(FormatSettings().DecimalSeparator);
    if (separator != std::string::npos) text[separator] = '.';
    if (IsSqlNumberText(text)) return text;
  }
  return QuoteLiteral(text);
}

// A number text of the run's formats as the fields read it: thousand separators taken out where
// they stand between digit groups.
std::string WithoutThousandSeparators(std::string text) {
  const TFormatSettings& settings = FormatSettings();
  RemoveThousandSeparators(text, settings.ThousandSeparator, settings.DecimalSeparator);
  return text;
}

// The literal of the column's value. After an insert or an update the destination's record holds
// what was written, converted and formatted: the log takes the value from there, so that it writes
// what the table got. A deleted record is gone: its key columns' texts are read by their field types.
std::string SqlValue(const TQImport& importer, const std::string& name, const std::string& value) {
  TField* field = importer.DataSet() ? importer.DataSet()->FindField(name) : nullptr;
  if (field && importer.LastAction() != raDelete) {
    if (field->IsNull()) return "Null";
    return Literal(ValueToSqlText(field->AsVariant(), field->DataType(), sdMySql), field->DataType());
  }
  for (const std::string& word : importer.Formats().NullValues)
    if (word == value) return "Null";
  if (!field) return QuoteLiteral(value);
  switch (field->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime: {
      TDateTime date;
      if (!TryStrToDateTime(value, date)) return QuoteLiteral(value);
      return QuoteLiteral(ValueToSqlText(TVariant::Date(date), field->DataType(), sdMySql));
    }
    default:
      return Literal(IsNumericFieldType(field->DataType()) ? WithoutThousandSeparators(value) : value,
                     field->DataType());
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

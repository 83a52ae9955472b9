#include "mysql/dataset/located_row_key.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "mysql/dataset/mysql_column_type.h"
#include "mysql/driver/dir_sql.h"
#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/sql_values.h"
#include "mysql/store/sql_fields.h"
#include "platform/string_utils.h"

namespace {

bool TypeStartsWith(const std::string& typeName, std::string_view head) {
  return typeName.size() >= head.size() && SameText(std::string_view(typeName).substr(0, head.size()), head);
}

// The last second a server that keeps TIMESTAMP in 32 bits can name.
constexpr int64_t LastTimestamp32 = 2147483647;
// Wider than any step of a zone's offset: the range a local time names its instant within.
constexpr int64_t SecondsOfADay = 86400;

// UNIX_TIMESTAMP() alone would make the server compute it for every row; beside it, a range of the
// column that holds the instant whichever of its local times the server takes a bound for, so that
// the column's index finds the few rows to compute it for. The zero TIMESTAMP has no such range.
void AppendTimestampCondition(std::string& out, const std::string& name, const std::string& seconds) {
  out += "UNIX_TIMESTAMP(" + name + ")=" + seconds;
  int64_t whole = 0;
  std::from_chars(seconds.data(), seconds.data() + seconds.size(), whole);
  if (whole <= 0) return;
  const int64_t first = std::max<int64_t>(1, whole - SecondsOfADay), last = whole + 1 + SecondsOfADay;
  out += " AND " + name + ">=FROM_UNIXTIME(" + std::to_string(first) + ")";
  // Beyond the last one a server with 32-bit TIMESTAMPs answers NULL for the bound.
  if (last <= LastTimestamp32) out += " AND " + name + "<=FROM_UNIXTIME(" + std::to_string(last) + ")";
}

}  // namespace

TRowKeyColumn RowKeyColumn(const TSqlField& field, const std::string& quotedName, const std::string& sessionCharset) {
  TRowKeyColumn column;
  column.QuotedName = quotedName;
  column.Column = field.ColumnIndex;
  if (TypeStartsWith(field.TypeName, "timestamp")) {
    column.Form = TRowKeyColumn::Timestamp;
  } else if (TypeStartsWith(field.TypeName, "float") || TypeStartsWith(field.TypeName, "double") ||
             TypeStartsWith(field.TypeName, "real")) {
    column.Form = TRowKeyColumn::Approximate;
  } else if (IsBitType(field.TypeName)) {
    column.Form = TRowKeyColumn::Bit;
  } else if (field.FieldType == ftBlob || field.FieldType == ftBytes || field.FieldType == ftVarBytes) {
    column.Form = TRowKeyColumn::Bytes;
  } else if (!field.CharacterSet.empty() && !SameText(field.CharacterSet, "binary") &&
             !SameText(field.CharacterSet, sessionCharset)) {
    column.Form = TRowKeyColumn::ForeignText;
    column.Charset = field.CharacterSet;
  } else {
    column.Numeric = IsNumericFieldType(field.FieldType);
  }
  return column;
}

std::string RowKeyExpression(const TRowKeyColumn& column) {
  switch (column.Form) {
    case TRowKeyColumn::Timestamp:
      return "UNIX_TIMESTAMP(" + column.QuotedName + ")";
    case TRowKeyColumn::Approximate:
      return column.QuotedName + " + 0e0";  // a FLOAT as the double it is, which reads back exactly
    case TRowKeyColumn::ForeignText:
      return "HEX(" + column.QuotedName + ")";
    default:
      return "";
  }
}

std::string RowKeyCondition(const std::vector<TRowKeyColumn>& key, TDirQuery& row) {
  std::string out;
  for (const TRowKeyColumn& column : key) {
    out += out.empty() ? " WHERE " : " AND ";
    const std::string value = row.FieldValueText(column.Column);
    switch (column.Form) {
      case TRowKeyColumn::Timestamp:
        AppendTimestampCondition(out, column.QuotedName, value);
        continue;
      case TRowKeyColumn::Approximate:
        // A double literal: a text without an exponent would be a DECIMAL.
        out += column.QuotedName + "=" + value;
        if (value.find_first_of("eE") == std::string::npos) out += "e0";
        continue;
      case TRowKeyColumn::ForeignText:
        out += column.QuotedName + "=_" + column.Charset + " X'" + value + "'";
        continue;
      case TRowKeyColumn::Bit:
        out += column.QuotedName + "=" + std::to_string(BitNumber(value));
        continue;
      case TRowKeyColumn::Bytes:
        out += column.QuotedName + "=";
        AppendHexStringLiteral(out, value);
        continue;
      case TRowKeyColumn::Literal:
        out += column.QuotedName + "=";
        if (column.Numeric && IsSqlNumberText(value)) out += value;
        else row.AppendQuotedLiteral(out, value);
        continue;
    }
  }
  return out;
}

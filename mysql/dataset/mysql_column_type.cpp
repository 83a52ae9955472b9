#include "mysql/dataset/mysql_column_type.h"

#include "mysql/driver/column_types.h"
#include "mysql/sql/sql_text.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// "datetime(6)" and "time(3)" as the types without fractional seconds.
std::string WithoutFraction(const std::string& lower) {
  for (const char* type : {"datetime", "timestamp", "time"}) {
    if (StartsWith(lower, type) && lower.size() > std::char_traits<char>::length(type) &&
        lower[std::char_traits<char>::length(type)] == '(')
      return type;
  }
  return lower;
}

bool IsTextType(TFieldType type) { return type == ftString || type == ftMemo; }

}  // namespace

TFieldType MySqlColumnType(const std::string& typeText, bool booleanEnums, int& size, int& decimals) {
  const std::string lower = AnsiLowerCase(typeText);
  if (StartsWith(lower, "decimal") || StartsWith(lower, "numeric")) {
    size = 0;
    decimals = DecimalsOfType(lower);
    return ftBCD;
  }
  TFieldType type = ColumnTypeToFieldType(WithoutFraction(lower), size, decimals, booleanEnums);
  if (type != ftUnknown) return type;
  size = decimals = 0;
  // Raw bytes stay bytes; every other unknown type is read as text of any length.
  if (StartsWith(lower, "bit") || StartsWith(lower, "binary") || StartsWith(lower, "varbinary")) return ftBlob;
  return ftMemo;
}

std::string ColumnDefaultText(const std::string& shown, bool isNull, TFieldType type) {
  if (isNull || shown.empty() || shown == "NULL") return "";
  // The server shows defaults unquoted: a call such as current_timestamp() or uuid(), or (beside a
  // number or a date) a bare keyword, is an expression. Taking a literal for one leaves the value
  // to the server, which gives the same row.
  const bool call = shown.back() == ')' && shown.find('(') != std::string::npos;
  bool keyword = !IsTextType(type) && !shown.empty();
  for (char c : shown) keyword = keyword && IsLetter(c);
  if (call || keyword) return shown;
  std::string literal = "'";
  for (char c : shown) {
    if (c == '\'') literal += '\'';
    literal += c;
  }
  return literal + "'";
}

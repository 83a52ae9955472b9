#include "mysql/dataset/mysql_column_type.h"

#include <cstdlib>

#include "mysql/driver/column_types.h"
#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_text.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// "datetime(0)" and "timestamp(0)" as the types without fractional seconds.
std::string WithoutFraction(const std::string& lower) {
  for (const char* type : {"datetime", "timestamp"}) {
    if (StartsWith(lower, type) && lower.size() > std::char_traits<char>::length(type) &&
        lower[std::char_traits<char>::length(type)] == '(')
      return type;
  }
  return lower;
}

// The digits of a fraction of a second that "datetime(6)" or "timestamp(3)" keeps; 0 for none.
int FractionDigits(const std::string& lower) {
  const size_t open = lower.find('(');
  return open == std::string::npos ? 0 : std::atoi(lower.c_str() + open + 1);
}

bool IsTextType(TFieldType type) { return type == ftString || type == ftMemo; }

// "5", "-1.5", "1e3": a number as the catalogue shows a numeric default.
bool IsNumberLiteral(const std::string& text) {
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  bool digits = false, point = false, exponent = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      digits = false;
      if (i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+')) ++i;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

TFieldType MySqlColumnType(const std::string& typeText, bool booleanEnums, int& size, int& decimals) {
  const std::string lower = AnsiLowerCase(typeText);
  if (StartsWith(lower, "decimal") || StartsWith(lower, "numeric")) {
    size = 0;
    decimals = DecimalsOfType(lower);
    return ftBCD;
  }
  // A TIME ranges over hours beyond a day, and fractions of a second are finer than a date-time
  // value keeps: such columns are read and written as their text.
  if (StartsWith(lower, "time") && !StartsWith(lower, "timestamp")) {
    decimals = 0;
    size = 10 + (FractionDigits(lower) > 0 ? 1 + FractionDigits(lower) : 0);  // "-838:59:59.999999"
    return ftString;
  }
  if ((StartsWith(lower, "datetime") || StartsWith(lower, "timestamp")) && FractionDigits(lower) > 0) {
    decimals = 0;
    size = 20 + FractionDigits(lower);  // "2024-03-05 10:30:15.123456"
    return ftString;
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
  return QuotedLiteral(shown, TLiteralEscaping::QuotesDoubled);
}

std::string CatalogueDefaultText(const std::string& shown, bool isNull) {
  if (isNull || shown == "NULL") return "";  // a nullable column's default NULL shows as the bare word
  if (IsNumberLiteral(shown)) return "'" + shown + "'";
  return shown;
}

bool IsBitType(const std::string& typeText) {
  return typeText.size() >= 3 && SameText(std::string_view(typeText).substr(0, 3), "bit");
}

uint64_t BitNumber(std::string_view bytes) {
  uint64_t number = 0;
  for (unsigned char c : bytes) number = number << 8 | c;
  return number;
}

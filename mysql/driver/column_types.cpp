/*
 * Maps MySQL column descriptions to the dataset framework's field types in two ways.
 * FieldTypeFromCode reads the numeric type code and flags of a result column.
 * ColumnTypeToFieldType matches the prefix or whole text of a declared type, and also fills a size
 * and a decimal count. Anything unmatched becomes a string or an unknown type.
 */
#include "mysql/driver/column_types.h"

#include <mysql.h>

#include <algorithm>
#include <charconv>

#include "mysql/sql/sql_text.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

bool BeginsWith(const std::string& text, const char* head) { return HeadsEqual(text, head); }
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The characters from the 1-based position up to the first ")" as a number; 50 when they are none.
int SizeBetween(const std::string& text, size_t firstPosition) {
  size_t close = text.find(')');
  // A missing ")" or no characters between the 1-based position and it gives the default: "char()"
  // closes at index 5, and 5 + 1 is not past position 6.
  if (close == std::string::npos || close + 1 <= firstPosition) return 50;
  const char* first = text.data() + firstPosition - 1;
  const char* last = text.data() + close;
  int size = 0;
  auto [end, error] = std::from_chars(first, last, size);
  // The whole span must parse: "char(10)" reads "10" from index 5 up to 7 and answers 10, while
  // "char(1x)" stops early and answers 50.
  return error == std::errc() && end == last ? size : 50;
}

}  // namespace

TFieldType FieldTypeFromCode(int typeCode, unsigned int flags) {
  bool autoIncrement = (flags & ColumnFlagAutoIncrement) != 0;
  switch (typeCode) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:  // what current servers report for DECIMAL columns
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      return ftFloat;
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
      return autoIncrement ? ftAutoInc : ftInteger;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
      return autoIncrement ? ftAutoInc : ftLargeint;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return ftDate;
    case MYSQL_TYPE_TIME:
      return ftTime;
    case MYSQL_TYPE_DATETIME:
      return ftDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      // The binary flag alone separates ftBlob from ftMemo among the blob codes.
      return (flags & ColumnFlagBinary) ? ftBlob : ftMemo;
    default:
      return ftString;
  }
}

TFieldType ColumnTypeToFieldType(const std::string& typeText, int& size, int& decimals, bool booleanEnums) {
  size = 0;
  decimals = 0;
  // Only these four exact spellings count, compared in lower case; any other enum goes on to the
  // string branch.
  if (booleanEnums) {
    std::string lower = AnsiLowerCase(typeText);
    if (lower == "enum('y','n')" || lower == "enum('n','y')" || lower == "enum('t','f')" || lower == "enum('f','t')")
      return ftBoolean;
  }
  const std::string& t = typeText;
  if (BeginsWith(t, "enum")) {
    size = MaxEnumValueLength(t);
    return ftString;
  }
  // Must come before the "int" tests, since "bigint" contains "int" and would otherwise be
  // ftInteger.
  if (BeginsWith(t, "bigint")) return ftLargeint;
  // int(10) and wider may not fit 32 bits; int(9) does.
  size_t close = t.find(')');
  // "int(10)" closes at index 6, so 7 > 6 gives ftLargeint; "int(9)" closes at 5, and a bare "int"
  // has no ")", so both fall to ftInteger.
  if (BeginsWith(t, "int") && close != std::string::npos && close + 1 > 6) return ftLargeint;
  if (Contains(t, "int") || BeginsWith(t, "year")) return ftInteger;
  if (BeginsWith(t, "double") || BeginsWith(t, "float") || BeginsWith(t, "real") || BeginsWith(t, "decimal") ||
      BeginsWith(t, "numeric")) {
    decimals = DecimalsOfType(t);
    return ftFloat;
  }
  if (BeginsWith(t, "char")) {
    size = SizeBetween(t, 6);
    return ftString;
  }
  if (BeginsWith(t, "varchar")) {
    size = SizeBetween(t, 9);
    return ftString;
  }
  if (t == "date") return ftDate;
  if (t == "datetime") return ftDateTime;
  if (t == "time") return ftTime;
  if (BeginsWith(t, "timestamp")) return ftDateTime;
  if (Contains(t, "blob")) return ftBlob;
  if (Contains(t, "text")) return ftMemo;
  if (BeginsWith(t, "set")) {
    // "set('a','b')" is 12 characters; less "set(" and the closing ")" that leaves 7.
    size = static_cast<int>(t.size()) - 5;  // the length of the list inside the parentheses
    return ftString;
  }
  if (BeginsWith(t, "geometry")) return ftBlob;
  return ftUnknown;
}

int MaxEnumValueLength(const std::string& typeText) {
  if (typeText.size() < 6) return 0;
  // "enum('a','bc')" keeps the 8 characters "'a','bc'" between "enum(" and the last character.
  std::string values = typeText.substr(5, typeText.size() - 6);
  int longest = 0;
  std::string piece;
  while (!values.empty()) {
    size_t before = values.size();
    TakePiece(values, ",", piece);
    // Stops when TakePiece neither yields a piece nor shortens the text, so a take that makes no
    // progress cannot loop forever.
    if (piece.empty() && values.size() == before) break;
    longest = std::max(longest, static_cast<int>(UnquoteText(piece).size()));
  }
  return longest;
}

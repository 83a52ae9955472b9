#include "import/engine/destination_column.h"

#include <cctype>

#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The type's name ("int", "varchar", "double precision") and the numbers in its parentheses.
struct TTypeText {
  std::string Name;
  std::vector<int64_t> Numbers;
  bool Unsigned = false;
};

TTypeText ParseTypeText(std::string_view typeText) {
  TTypeText type;
  const std::string lower = Lower(Trim(typeText));
  const size_t open = lower.find('(');
  type.Name = std::string(Trim(std::string_view(lower).substr(0, open)));
  if (size_t blank = type.Name.find(' '); blank != std::string::npos && type.Name != "double precision")
    type.Name.resize(blank);
  if (open != std::string::npos && type.Name != "enum" && type.Name != "set") {
    const size_t close = lower.find(')', open);
    std::string_view inside = std::string_view(lower).substr(open + 1, close == std::string::npos ? std::string::npos
                                                                                                   : close - open - 1);
    while (!inside.empty()) {
      const size_t comma = inside.find(',');
      int64_t number;
      if (TryStrToInt64(inside.substr(0, comma), number)) type.Numbers.push_back(number);
      if (comma == std::string_view::npos) break;
      inside.remove_prefix(comma + 1);
    }
  }
  type.Unsigned = lower.find(" unsigned") != std::string::npos;
  return type;
}

void SetIntegerRange(TDestinationColumn& column, int bytes, bool isUnsigned) {
  const int bits = 8 * bytes;
  if (isUnsigned) {
    column.Minimum = 0;
    column.Maximum = bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
  } else {
    column.Minimum = bits == 64 ? INT64_MIN : -(int64_t{1} << (bits - 1));
    column.Maximum = bits == 64 ? uint64_t{INT64_MAX} : (uint64_t{1} << (bits - 1)) - 1;
  }
}

int IntegerBytes(const std::string& name) {
  if (name == "tinyint" || name == "bool" || name == "boolean") return 1;
  if (name == "smallint") return 2;
  if (name == "mediumint") return 3;
  if (name == "int" || name == "integer") return 4;
  if (name == "bigint") return 8;
  return 0;
}

int64_t TextLength(const std::string& name) {
  if (name == "tinytext" || name == "tinyblob") return 255;
  if (name == "text" || name == "blob") return 65535;
  if (name == "mediumtext" || name == "mediumblob") return 16777215;
  if (name == "longtext" || name == "longblob") return 4294967295;
  return -1;
}

// The column's kind and limits from its type text.
void DescribeType(TDestinationColumn& column, std::string_view typeText) {
  const TTypeText type = ParseTypeText(typeText);
  const std::string& name = type.Name;
  const int64_t first = type.Numbers.empty() ? 0 : type.Numbers[0];
  if (int bytes = IntegerBytes(name)) {
    column.Kind = TColumnKind::Integer;
    SetIntegerRange(column, bytes, type.Unsigned);
  } else if (name == "year") {
    column.Kind = TColumnKind::Integer;
    column.Minimum = 0;
    column.Maximum = 2155;
  } else if (name == "decimal" || name == "numeric" || name == "dec" || name == "fixed") {
    column.Kind = TColumnKind::Decimal;
    column.Precision = type.Numbers.empty() ? 10 : static_cast<int>(first);
    column.Scale = type.Numbers.size() > 1 ? static_cast<int>(type.Numbers[1]) : 0;
    if (type.Unsigned) column.Minimum = 0;
  } else if (name == "float" || name == "double" || name == "real" || name == "double precision") {
    column.Kind = TColumnKind::Float;
    column.SinglePrecision = name == "float";
    if (type.Numbers.size() == 2) {
      column.Precision = static_cast<int>(first);
      column.Scale = static_cast<int>(type.Numbers[1]);
    }
    if (type.Unsigned) column.Minimum = 0;
  } else if (name == "date") {
    column.Kind = TColumnKind::Date;
  } else if (name == "time") {
    column.Kind = TColumnKind::Time;
  } else if (name == "datetime" || name == "timestamp") {
    column.Kind = TColumnKind::DateTime;
  } else if (name == "char" || name == "varchar") {
    column.Kind = TColumnKind::Text;
    column.MaxLength = first;
  } else if (name == "binary" || name == "varbinary") {
    column.Kind = TColumnKind::Bytes;
    column.MaxLength = first;
  } else if (int64_t length = TextLength(name); length >= 0) {
    // A text column's limit is in bytes of its character set: counted in characters here, it is
    // never stricter than the server.
    column.Kind = name.find("blob") != std::string::npos ? TColumnKind::Bytes : TColumnKind::Text;
    column.MaxLength = length;
  } else if (name == "bit" || name == "geometry" || name == "point" || name == "linestring" || name == "polygon" ||
             name.starts_with("multi") || name == "geometrycollection") {
    column.Kind = TColumnKind::Other;
  } else {
    column.Kind = TColumnKind::Text;  // enum, set, json, uuid, inet6 and the like: the server checks them
  }
}

// A literal default as the server takes it: the text between the quotes, inner quotes undoubled.
std::string UnquotedLiteral(std::string_view literal) {
  std::string value;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    value += literal[i];
    if (literal[i] == '\'' && i + 2 < literal.size() && literal[i + 1] == '\'') ++i;
  }
  return value;
}

}  // namespace

TDestinationColumn DescribeColumn(std::string_view name, std::string_view typeText, bool nullable,
                                  std::string_view defaultText, bool autoIncrement) {
  TDestinationColumn column;
  column.Name = std::string(name);
  DescribeType(column, typeText);
  column.NotNull = !nullable;
  const bool timestamp = Lower(Trim(typeText)).starts_with("timestamp");
  if (!defaultText.empty() && defaultText.front() == '\'') {
    column.NullFill = TNullFill::Literal;
    column.DefaultValue = UnquotedLiteral(defaultText);
  } else if (!defaultText.empty() || autoIncrement || timestamp) {
    column.NullFill = TNullFill::Server;
    column.ExpressionDefault = !defaultText.empty();
  }
  return column;
}

TDestinationColumn DescribeField(const TField& field) {
  TDestinationColumn column;
  column.Name = field.FieldName();
  column.NotNull = field.Required;
  switch (field.DataType()) {
    case ftString:
    case ftWideString:
      column.MaxLength = field.Size();
      break;
    case ftMemo:
      break;
    case ftBlob:
      column.Kind = TColumnKind::Bytes;
      break;
    case ftSmallint:
      column.Kind = TColumnKind::Integer;
      SetIntegerRange(column, 2, false);
      break;
    case ftWord:
      column.Kind = TColumnKind::Integer;
      SetIntegerRange(column, 2, true);
      break;
    case ftInteger:
      column.Kind = TColumnKind::Integer;
      SetIntegerRange(column, 4, false);
      break;
    case ftLargeint:
      column.Kind = TColumnKind::Integer;  // signed or unsigned: the whole 64-bit range of either
      break;
    case ftBCD:
      column.Kind = TColumnKind::Decimal;
      break;
    case ftCurrency:
      column.Kind = TColumnKind::Decimal;
      column.Scale = 4;
      break;
    case ftFloat:
      column.Kind = TColumnKind::Float;
      break;
    case ftBoolean:
      column.Kind = TColumnKind::Boolean;
      break;
    case ftDate:
      column.Kind = TColumnKind::Date;
      break;
    case ftTime:
      column.Kind = TColumnKind::Time;
      break;
    case ftDateTime:
      column.Kind = TColumnKind::DateTime;
      break;
    default:
      column.Kind = TColumnKind::Other;
      break;
  }
  return column;
}

const TDestinationColumn* FindColumn(const TDestinationColumns& columns, std::string_view name) {
  for (const TDestinationColumn& column : columns)
    if (SameText(column.Name, name)) return &column;
  return nullptr;
}

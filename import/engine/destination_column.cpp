/*
 * Builds the column descriptions that an import converts values by. DescribeColumn parses the
 * server's type text into a kind and its limits and sorts the default into a NULL fill;
 * DescribeField does the same coarsely from a dataset field's type. ApplyTableFacts then adjusts
 * each description by facts about the whole table (the TIMESTAMP range, triggers, JSON checks,
 * character sets). UnfillableColumn and FindColumn read the finished list and match names ignoring
 * ASCII case.
 */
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
  std::vector<std::string> Members;  // enum, set
  bool Unsigned = false;
};

// The quoted values of "enum('a','it''s')" in order, inner quotes undoubled, their case kept.
std::vector<std::string> MemberList(std::string_view text) {
  std::vector<std::string> members;
  // Starts at the first parenthesis and takes each quoted run; a doubled quote inside adds one
  // quote to the member, so "enum('a','it''s')" gives a and it's. A text without a parenthesis
  // gives no members.
  for (size_t i = text.find('('); i != std::string_view::npos && i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    std::string member;
    for (++i; i < text.size(); ++i) {
      if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') member += text[++i];
      else if (text[i] == '\'') break;
      else member += text[i];
    }
    members.push_back(std::move(member));
  }
  return members;
}

TTypeText ParseTypeText(std::string_view typeText) {
  TTypeText type;
  // The type text is lowercased, so names and numbers compare in one case; members are taken from
  // the original text to keep their case.
  const std::string lower = Lower(Trim(typeText));
  const size_t open = lower.find('(');
  type.Name = std::string(Trim(std::string_view(lower).substr(0, open)));
  // A name of several words keeps only its first word, so "int unsigned" becomes int, except
  // "double precision", which DescribeType matches whole.
  if (size_t blank = type.Name.find(' '); blank != std::string::npos && type.Name != "double precision")
    type.Name.resize(blank);
  // Numbers are read for every type but enum and set, whose parentheses hold quoted members:
  // "decimal(12,2)" gives 12 and 2, and a part that is not an integer is skipped.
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
  if (type.Name == "enum" || type.Name == "set") type.Members = MemberList(typeText);
  // Unsigned is found anywhere after a blank, so "int(10) unsigned zerofill" counts.
  type.Unsigned = lower.find(" unsigned") != std::string::npos;
  return type;
}

void SetIntegerRange(TDestinationColumn& column, int bytes, bool isUnsigned) {
  const int bits = 8 * bytes;
  if (isUnsigned) {
    column.Minimum = 0;
    // No shift reaches 64 bits, because the limits for 64 bits are written out. Three unsigned
    // bytes give 0 to 16777215, and two signed bytes give -32768 to 32767.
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
    column.Kind = TColumnKind::Year;
  } else if (name == "bit") {
    column.Kind = TColumnKind::Bit;
    // BIT without a width is taken as BIT(1).
    column.BitWidth = type.Numbers.empty() ? 1 : static_cast<int>(first);
  } else if (name == "enum" || name == "set") {
    column.Kind = name == "enum" ? TColumnKind::Enum : TColumnKind::Set;
    column.Members = type.Members;
  } else if (name == "decimal" || name == "numeric" || name == "dec" || name == "fixed") {
    column.Kind = TColumnKind::Decimal;
    // DECIMAL without numbers takes precision 10 and scale 0; "decimal(5)" gives precision 5 and
    // scale 0.
    column.Precision = type.Numbers.empty() ? 10 : static_cast<int>(first);
    column.Scale = type.Numbers.size() > 1 ? static_cast<int>(type.Numbers[1]) : 0;
    // Unsigned sets only the lower limit, to 0.
    if (type.Unsigned) column.Minimum = 0;
  } else if (name == "float" || name == "double" || name == "real" || name == "double precision") {
    column.Kind = TColumnKind::Float;
    column.SinglePrecision = name == "float";
    // Precision and scale are taken only as a pair, so "float(7)" leaves both undeclared (0 and
    // -1).
    if (type.Numbers.size() == 2) {
      column.Precision = static_cast<int>(first);
      column.Scale = static_cast<int>(type.Numbers[1]);
    }
    if (type.Unsigned) column.Minimum = 0;
  } else if (name == "date") {
    column.Kind = TColumnKind::Date;
  } else if (name == "time") {
    column.Kind = TColumnKind::Time;
    // TIME, and DATETIME below, get scale 0 from the missing first number when no fraction is
    // declared, not -1.
    column.Scale = static_cast<int>(first);
  } else if (name == "datetime" || name == "timestamp") {
    column.Kind = TColumnKind::DateTime;
    column.Timestamp = name == "timestamp";
    column.Scale = static_cast<int>(first);
  } else if (name == "char" || name == "varchar") {
    column.Kind = TColumnKind::Text;
    // A char or varchar without a length keeps MaxLength 0, which means no known limit.
    column.MaxLength = first;
  } else if (name == "binary" || name == "varbinary") {
    column.Kind = TColumnKind::Bytes;
    column.MaxLength = first;
  } else if (int64_t length = TextLength(name); length >= 0) {
    // A TEXT column's limit is in bytes of its character set.
    column.Kind = name.find("blob") != std::string::npos ? TColumnKind::Bytes : TColumnKind::Text;
    column.MaxLength = length;
    column.LengthInBytes = true;
  } else if (name == "json") {
    column.Json = true;  // MySQL's own JSON type; MariaDB's is a LONGTEXT with a check
    // JSON keeps Kind Text and takes the LONGTEXT limit of 4294967295 bytes.
    column.MaxLength = TextLength("longtext");
    column.LengthInBytes = true;
  } else if (name == "geometry" || name == "point" || name == "linestring" || name == "polygon" ||
             name.starts_with("multi") || name == "geometrycollection") {
    column.Kind = TColumnKind::Other;
  } else {
    column.Kind = TColumnKind::Text;  // uuid, inet6 and the like: the server checks them
  }
}

// A literal default as the server takes it: the text between the quotes, inner quotes undoubled.
std::string UnquotedLiteral(std::string_view literal) {
  std::string value;
  // Drops the first and last characters as the quotes, and a doubled quote inside keeps one:
  // "'it''s'" gives it's, and "''" gives an empty text.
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
  column.AutoIncrement = autoIncrement;
  const bool timestamp = column.Timestamp;
  // A default that starts with a quote is a literal the client can fill in itself; any other
  // non-empty default is an expression the server computes.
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
  // Kind stays Text for strings and memos; a string field's size becomes its length limit, and a
  // memo keeps no limit.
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
      // Currency is a decimal with four digits after the point, its precision undeclared.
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

namespace {

bool IsSingleByteCharset(std::string_view charset) {
  static const char* const kSingleByte[] = {"latin1", "latin2", "latin5", "latin7", "ascii", "binary", "cp1250",
                                            "cp1251", "cp1256", "cp1257", "cp850", "cp852", "cp866", "dec8",
                                            "greek", "hebrew", "hp8", "keybcs2", "koi8r", "koi8u", "macce",
                                            "macroman", "swe7", "tis620", "armscii8", "geostd8"};
  for (const char* name : kSingleByte)
    if (SameText(charset, name)) return true;
  return false;
}

bool Named(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& each : names)
    if (SameText(each, name)) return true;
  return false;
}

}  // namespace

void ApplyTableFacts(TDestinationColumns& columns, const TTableFacts& facts) {
  for (TDestinationColumn& column : columns) {
    // Both bounds are copied only when the table gives a minimum; otherwise the default range
    // stays.
    if (column.Timestamp && !facts.StampMinimum.empty()) {
      column.StampMinimum = facts.StampMinimum;
      column.StampMaximum = facts.StampMaximum;
    }
    // A TIMESTAMP NOT NULL without a default takes the time for a NULL only where the server
    // keeps its old rule; a trigger may fill any column before the server checks it.
    const bool noDefault = column.NotNull && column.NullFill != TNullFill::Literal && !column.ExpressionDefault &&
                           !column.AutoIncrement;
    if (noDefault && column.Timestamp)
      column.NullFill = facts.NullStampIsNow ? TNullFill::Server : TNullFill::None;
    // After the TIMESTAMP rule, a BEFORE INSERT trigger turns any fill still None on such a column
    // into Server, so UnfillableColumn does not reject it.
    if (noDefault && facts.BeforeInsertTrigger && column.NullFill == TNullFill::None)
      column.NullFill = TNullFill::Server;
    if (Named(facts.JsonColumns, column.Name)) column.Json = true;
    for (const auto& [name, charset] : facts.Charsets)
      if (SameText(name, column.Name)) column.SingleByteCharset = IsSingleByteCharset(charset);
  }
}

std::string UnfillableColumn(const TDestinationColumns& columns, const std::vector<std::string>& filled, bool inserts) {
  for (const TDestinationColumn& column : columns) {
    const bool mapped = Named(filled, column.Name);
    // A generated column is rejected only when the import fills it; an unfilled generated column
    // is never reported.
    if (column.Generated && mapped)
      return "Column '" + column.Name + "' is a generated column: the server computes its values";
    // NOT NULL columns that nothing fills are checked only when the import inserts.
    if (inserts && !mapped && !column.Generated && column.NotNull && column.NullFill == TNullFill::None)
      return "Column '" + column.Name + "' cannot be null and has no default, and the import gives it no value";
  }
  return "";
}

// Returns a pointer into the vector, valid only while the vector is not resized.
const TDestinationColumn* FindColumn(const TDestinationColumns& columns, std::string_view name) {
  for (const TDestinationColumn& column : columns)
    if (SameText(column.Name, name)) return &column;
  return nullptr;
}

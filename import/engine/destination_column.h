#pragma once
// What an import must know of a destination column to convert a value for it: the kind of value it
// takes, what it does with NULL, and the limits a value must keep (length, range, digits). Both roads
// of an import (row by row and bulk) convert by the same description, so they store the same values.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/field.h"

enum class TColumnKind {
  Text, Bytes, Integer, Decimal, Float, Date, Time, DateTime, Boolean, Bit, Enum, Set, Year, Other
};

// What a NOT NULL column does with a NULL on insert.
enum class TNullFill {
  None,     // nothing: the row fails
  Literal,  // the declared default, a value the client knows (DefaultValue)
  Server,   // the server fills it: auto-increment, a TIMESTAMP, a default computed by an expression
};

struct TDestinationColumn {
  std::string Name;
  TColumnKind Kind = TColumnKind::Text;
  bool NotNull = false;
  TNullFill NullFill = TNullFill::None;  // for a NOT NULL column
  bool ExpressionDefault = false;        // NullFill Server through a default expression
  std::string DefaultValue;              // NullFill Literal: the default in the server's form
  int64_t MaxLength = 0;                 // Text: characters, Bytes: bytes; 0: no limit known
  int64_t Minimum = INT64_MIN;           // Integer: the range
  uint64_t Maximum = UINT64_MAX;
  int Precision = 0;                     // Decimal, Float: digits in all; 0: not declared
  int Scale = -1;                        // Decimal, Float: digits after the point; Time, DateTime:
                                         // digits of a second's fraction; -1: not declared
  bool SinglePrecision = false;          // Float: FLOAT rather than DOUBLE
  bool LengthInBytes = false;            // Text: MaxLength counts bytes (TEXT types), not characters
  bool SingleByteCharset = false;        // Text: its character set stores a character in one byte
  bool Json = false;                     // Text: the server checks that a value is JSON
  int BitWidth = 0;                      // Bit: its bits
  std::vector<std::string> Members;      // Enum, Set: the values, as declared
  bool Timestamp = false;                // DateTime: a TIMESTAMP, in the range of StampRange
  std::string StampMinimum = "1970-01-01 00:00:01", StampMaximum = "2038-01-19 03:14:07";  // local time
  bool AutoIncrement = false;
  bool Generated = false;                // the server computes its values
};

using TDestinationColumns = std::vector<TDestinationColumn>;

inline bool IsNumberKind(TColumnKind kind) {
  return kind == TColumnKind::Integer || kind == TColumnKind::Decimal || kind == TColumnKind::Float;
}

// A column as the server describes it: its type text as SHOW COLUMNS gives it ("int(10) unsigned",
// "varchar(20)", "decimal(12,2)", "datetime"), whether it takes NULL, and its default as a dataset
// keeps it ("'abc'" for a literal, current_timestamp() for an expression, empty for none).
TDestinationColumn DescribeColumn(std::string_view name, std::string_view typeText, bool nullable,
                                  std::string_view defaultText, bool autoIncrement);

// A column as a dataset field describes it, for datasets whose server says nothing more: the kind
// from the field type, the length of a string field, the 32-bit range of an integer field.
TDestinationColumn DescribeField(const TField& field);

// What the server says of a table beyond its columns' types and defaults.
struct TTableFacts {
  bool NullStampIsNow = true;       // a NULL given to a TIMESTAMP NOT NULL stores the time (no explicit defaults)
  bool BeforeInsertTrigger = false;  // the server may fill any column itself
  std::string StampMinimum, StampMaximum;  // the TIMESTAMP range in the session's time; empty: unknown
  std::vector<std::string> JsonColumns;    // columns whose values the server checks to be JSON
  std::vector<std::pair<std::string, std::string>> Charsets;  // column, character set
};
void ApplyTableFacts(TDestinationColumns& columns, const TTableFacts& facts);

// Why an import that fills the columns named in `filled` (by the map and the field formats) cannot
// run: it gives a generated column a value, or (when it `inserts`) it leaves a NOT NULL column
// without a default that the server does not fill either. Empty when it can.
std::string UnfillableColumn(const TDestinationColumns& columns, const std::vector<std::string>& filled, bool inserts);

// The column of that name (ASCII case-insensitive), or null.
const TDestinationColumn* FindColumn(const TDestinationColumns& columns, std::string_view name);

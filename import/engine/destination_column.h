#pragma once
// What an import must know of a destination column to convert a value for it: the kind of value it
// takes, what it does with NULL, and the limits a value must keep (length, range, digits). Both roads
// of an import (row by row and bulk) convert by the same description, so they store the same values.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"

enum class TColumnKind { Text, Bytes, Integer, Decimal, Float, Date, Time, DateTime, Boolean, Other };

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
  int Scale = -1;                        // Decimal, Float: digits after the point; -1: not declared
  bool SinglePrecision = false;          // Float: FLOAT rather than DOUBLE
};

using TDestinationColumns = std::vector<TDestinationColumn>;

// A column as the server describes it: its type text as SHOW COLUMNS gives it ("int(10) unsigned",
// "varchar(20)", "decimal(12,2)", "datetime"), whether it takes NULL, and its default as a dataset
// keeps it ("'abc'" for a literal, current_timestamp() for an expression, empty for none).
TDestinationColumn DescribeColumn(std::string_view name, std::string_view typeText, bool nullable,
                                  std::string_view defaultText, bool autoIncrement);

// A column as a dataset field describes it, for datasets whose server says nothing more: the kind
// from the field type, the length of a string field, the 32-bit range of an integer field.
TDestinationColumn DescribeField(const TField& field);

// The column of that name (ASCII case-insensitive), or null.
const TDestinationColumn* FindColumn(const TDestinationColumns& columns, std::string_view name);

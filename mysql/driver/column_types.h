#pragma once
// MySQL column types as the dataset framework's field types: from the type code the client library
// reports for a result column, and from the type text "SHOW COLUMNS" reports for a table column.
#include <string>

#include "platform/field_type.h"

// The library's column flags the mapping tests.
inline constexpr unsigned int ColumnFlagBinary = 128;
inline constexpr unsigned int ColumnFlagAutoIncrement = 512;

TFieldType FieldTypeFromCode(int typeCode, unsigned int flags);

// A type text such as "int(11) unsigned", "varchar(50)" or "enum('a','b')". With booleanEnums on,
// enum('y','n'), enum('n','y'), enum('t','f') and enum('f','t') are booleans. Size and decimals are 0
// unless the type gives them.
TFieldType ColumnTypeToFieldType(const std::string& typeText, int& size, int& decimals, bool booleanEnums);

// The length of the longest value of an enum('a','bc') type text; 0 for none.
int MaxEnumValueLength(const std::string& typeText);

#pragma once
// What a dataset makes of a column that "SHOW COLUMNS" describes: its field type and whether its
// default is a literal value or an expression the server computes.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/field_type.h"

// The field type of a type text. DECIMAL and NUMERIC keep every digit (ftBCD); types the older
// mapping does not know (fractional-second date-times, bit, binary, uuid, inet6, ...) are read as
// the nearest type, never left unknown. Size and decimals as the type text gives them.
TFieldType MySqlColumnType(const std::string& typeText, bool booleanEnums, int& size, int& decimals);

// The default text a column descriptor keeps: a literal in single quotes (inner quotes doubled), an
// expression as it stands, nothing for no default. `shown` is the Default column's text.
std::string ColumnDefaultText(const std::string& shown, bool isNull, TFieldType type);

// The default text a column descriptor keeps, from the catalogue's COLUMN_DEFAULT, which quotes
// literals ('abc', '', 'NULL'), shows numbers and expressions (current_timestamp(), b'101', (1 + 2))
// bare, NULL bare for a default NULL and answers NULL for no default: a number is quoted as a
// literal, no default or NULL is empty, the rest kept as it is.
std::string CatalogueDefaultText(const std::string& shown, bool isNull);

// Whether a type text is BIT's.
bool IsBitType(const std::string& typeText);
// A BIT value's bytes, most significant first, as its number.
uint64_t BitNumber(std::string_view bytes);

#pragma once
// Field values to and from the texts the server sends and the record store keeps.
#include <string>
#include <string_view>

#include "mysql/sql/sql_dialect.h"
#include "platform/field_type.h"
#include "platform/variant.h"

// The field types whose values go into statements as bare numbers.
bool IsNumericFieldType(TFieldType type);

// A value from the server's text for a field type. Whole numbers keep all 64 bits (BIGINT UNSIGNED
// above the signed range comes back as uint64); ftBCD comes back as exact decimal text; zero dates
// give the integer 0; an invalid number gives 0.
TVariant SqlTextToValue(std::string_view text, TFieldType fieldType, TSqlDialect dialect);
// The text of a value for a field type: "NULL" for a null value, an empty text when the value cannot
// be converted to the field's kind. Numbers keep their value: doubles with enough digits to read back
// the same double, exact decimals and 64-bit integers with every digit.
std::string ValueToSqlText(const TVariant& value, TFieldType fieldType, TSqlDialect dialect);

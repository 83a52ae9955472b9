#pragma once
// Conversions of a TVariant into one kind of value. Texts are read and written by the process-wide
// settings; a value that does not convert raises EConvertError. Null gives the empty text, 0,
// false or the date 0.
#include <cstdint>
#include <string>

#include "platform/date_time.h"
#include "platform/field_type.h"
#include "platform/variant.h"

// A date is written as a date (ftDate), a time (ftTime) or a date-time (any other type).
std::string VariantToText(const TVariant& value, TFieldType dateKind = ftDateTime);
int64_t VariantToInt64(const TVariant& value);      // fractions rounded to the nearest
double VariantToDouble(const TVariant& value);
int64_t VariantToCurrency(const TVariant& value);   // value * 10000
bool VariantToBoolean(const TVariant& value);       // texts "True" and "False" in any case
TDateTime VariantToDateTime(const TVariant& value);
std::string VariantToDecimalText(const TVariant& value);  // exact text with "."

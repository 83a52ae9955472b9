#pragma once
// Conversions of a value to one kind, as the record store stores values into columns and the
// expression evaluator combines them. Each answers false when the value does not convert; a null
// value converts to nothing.
//
// Texts of numbers and dates follow the process-wide settings (numbers also read "."); doubles are
// written with 15 significant digits, exact kinds with every digit. Booleans count as 1 and 0, and
// read "True" and "False" in any case; fractions become integers rounded half to even.
//
// Texts and doubles of values that convert are the field reads of platform/variant_convert.h, except
// that decimals lose trailing fraction zeros and number texts also read "."; the integer, boolean,
// date and decimal forms differ from the field reads on purpose (rounding, accepted texts, digits).
#include <cstdint>
#include <string>

#include "platform/date_time.h"
#include "platform/variant.h"

bool TryVarToText(const TVariant& value, std::string& text);
bool TryVarToInt64(const TVariant& value, int64_t& result);
bool TryVarToUInt64(const TVariant& value, uint64_t& result);  // whole numbers from 0 up
bool TryVarToDouble(const TVariant& value, double& result);
bool TryVarToBoolean(const TVariant& value, bool& result);
bool TryVarToDateTime(const TVariant& value, TDateTime& result);
// Exact plain decimal text with "." and without trailing fraction zeros ("-12.5", "3").
bool TryVarToDecimal(const TVariant& value, std::string& text);

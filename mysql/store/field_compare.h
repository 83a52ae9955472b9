#pragma once
// Ordering of two present values of one column, as the record store sorts and locates records.
#include "platform/field_type.h"
#include "platform/variant.h"

// Negative, zero or positive. Strings by the C library's collation; numbers, dates and times by
// value, exactly across the integer, decimal and floating kinds; booleans false before true; every
// other type compares equal.
int CompareFieldValues(const TVariant& a, const TVariant& b, TFieldType type);

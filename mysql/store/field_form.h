#pragma once
// The value a record cell keeps for a column type (the forms listed in record.h).
#include <string>

#include "platform/field_type.h"
#include "platform/variant.h"

// Whether values of the type are converted into a form of their own (blob kinds and types such as
// ftWord, ftBytes or ftVarBytes are not). Inline: every stored value is read through it.
inline bool HasFieldForm(TFieldType type) {
  switch (type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

// The value (not null) in the type's form: strings whole (a text longer than its column is the
// server's to refuse, never cut here), integers in the type's range, dates reduced to the day, times
// to the time of day, date-times to the millisecond. False when the value does not convert.
bool ToFieldForm(const TVariant& value, TFieldType type, TVariant& result);

// Whether ToFieldForm would give the value back as it stands (not null; dates are never taken as
// they stand), so that a caller may store it without the conversion. Only types with a form of their
// own answer true: never a blob kind.
bool IsInFieldForm(const TVariant& value, TFieldType type);

#pragma once
// The value a record cell keeps for a column type (the forms listed in record.h).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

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

// An exact decimal text in the form a BCD column keeps it: without trailing fraction zeros (nor a
// bare point), "-0" as "0". A piece of the text, or a literal.
inline std::string_view DecimalFieldForm(std::string_view text) {
  if (text.find('.') != std::string_view::npos) {
    const size_t last = text.find_last_not_of('0');  // the point at the latest
    text = text.substr(0, text[last] == '.' ? last : last + 1);
  }
  return text == "-0" ? std::string_view("0") : text;
}

// The value (not null) in the type's form: strings whole (a text longer than its column is the
// server's to refuse, never cut here), integers in the type's range, dates reduced to the day, times
// to the time of day, date-times to the millisecond. False when the value does not convert.
bool ToFieldForm(const TVariant& value, TFieldType type, TVariant& result);

// Whether ToFieldForm would give the value back as it stands (not null; dates are never taken as
// they stand), so that a caller may store it without the conversion. Only types with a form of their
// own answer true: never a blob kind. Always inline: every value stored into a record asks it.
[[gnu::always_inline]] inline bool IsInFieldForm(const TVariant& value, TFieldType type) {
  switch (value.Type()) {
    case varString:
      return type == ftString;
    case varInteger:
      if (type == ftInteger) return true;
      return type == ftSmallint && value.AsInt64Raw() >= INT16_MIN && value.AsInt64Raw() <= INT16_MAX;
    case varInt64:
      return type == ftLargeint || type == ftAutoInc;
    case varUInt64:  // one within the signed range becomes an Int64
      return (type == ftLargeint || type == ftAutoInc) &&
             value.AsUInt64Raw() > static_cast<uint64_t>(INT64_MAX);
    case varBoolean:
      return type == ftBoolean;
    case varDouble:
      return (type == ftFloat || type == ftCurrency) && std::isfinite(value.AsDoubleRaw());
    case varDecimal: {  // the exact text, unless its fraction ends in zeros or a bare point, or it is "-0"
      if (type != ftBCD) return false;
      const std::string& text = value.AsStringRaw();
      if (text.empty()) return false;
      // Mostly a last digit other than 0: nothing more to look at ("-0" ends in 0 too).
      if (text.back() != '0' && text.back() != '.') return true;
      return text.find('.') == std::string::npos && text != "-0";
    }
    default:
      return false;
  }
}

/*
 * Implements the evaluator's value operations. ApplyOperator sends each binary operator to a
 * helper that passes Null through (comparisons aside). Arithmetic and comparisons first convert
 * the right operand with CoerceToType, and whole results stay in the narrowest integer type that
 * holds them. Failures are thrown: EParseException for a type mismatch or an unknown operator,
 * EMathError for division by zero and for non-finite results caught by CheckedResult.
 */
#include "mysql/store/parser_values.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "mysql/sql/sql_dates.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/store/evaluator_errors.h"
#include "mysql/store/field_compare.h"
#include "mysql/store/variant_convert.h"
#include "mysql/store/wildcard.h"
#include "platform/utf8_chars.h"

namespace {

[[noreturn]] void TypesMismatch() { throw EParseException("Types mismatch"); }

bool IsWhole(const TVariant& v) { return v.Type() == varInteger || v.Type() == varInt64; }
bool IsNumber(const TVariant& v) { return IsWhole(v) || v.Type() == varDouble; }

std::string ValueText(const TVariant& value) {
  std::string text;
  if (!TryVarToText(value, text)) TypesMismatch();
  return text;
}

// A string operand of arithmetic as the number it holds.
TVariant AsNumber(const TVariant& value) {
  // Strings become doubles even when their text is whole, so '5' - 2 gives 3.0, not 3; booleans
  // and other kinds are a mismatch.
  if (IsNumber(value)) return value;
  if (value.Type() == varString) return TVariant::Double(ValueToDouble(value));
  TypesMismatch();
}

// A whole result: 32-bit when both operands were, 64-bit when it needs it.
TVariant WholeResult(int64_t value, bool bothInteger) {
  // For example 2000000000 + 2000000000 = 4000000000 leaves the 32-bit range, so it comes back as
  // an Int64 even from two Integers.
  if (bothInteger && value >= INT32_MIN && value <= INT32_MAX)
    return TVariant::Integer(static_cast<int32_t>(value));
  return TVariant::Int64(value);
}

int64_t RoundToWhole(double value) {
  int64_t result;
  if (!TryVarToInt64(TVariant::Double(value), result)) TypesMismatch();
  return result;
}

int64_t AsWhole(const TVariant& number) {
  return IsWhole(number) ? number.AsInt64Raw() : RoundToWhole(number.AsDoubleRaw());
}

TVariant Arithmetic(char op, const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  const TVariant right = CoerceToType(a, b);
  // Concatenation happens only when the left operand is a string; the right one has already become
  // text, so 'a' + 1 gives 'a1'.
  if (op == '+' && a.Type() == varString) return TVariant::String(a.AsStringRaw() + right.AsStringRaw());
  const TVariant x = AsNumber(a), y = AsNumber(right);
  const bool bothInteger = x.Type() == varInteger && y.Type() == varInteger;
  if (op == '/') {
    // Division always gives a double: 7 / 2 is 3.5.
    const double divisor = ValueToDouble(y);
    if (divisor == 0) throw EMathError("Division by zero");
    return TVariant::Double(CheckedResult(ValueToDouble(x) / divisor));
  }
  if (op == '%') {
    // Doubles are rounded to whole numbers first. The remainder takes the dividend's sign, as in
    // C++: -7 % 3 is -1.
    const int64_t dividend = AsWhole(x), divisor = AsWhole(y);
    if (divisor == 0) throw EMathError("Division by zero");
    // x % -1 is 0 for every x, and answering it directly avoids INT64_MIN % -1, which C++ leaves
    // undefined.
    return WholeResult(divisor == -1 ? 0 : dividend % divisor, bothInteger);
  }
  if (IsWhole(x) && IsWhole(y)) {
    int64_t result;
    bool overflow = false;
    switch (op) {
      case '+': overflow = __builtin_add_overflow(x.AsInt64Raw(), y.AsInt64Raw(), &result); break;
      case '-': overflow = __builtin_sub_overflow(x.AsInt64Raw(), y.AsInt64Raw(), &result); break;
      default: overflow = __builtin_mul_overflow(x.AsInt64Raw(), y.AsInt64Raw(), &result); break;
    }
    // On overflow the sum, difference or product is computed again in doubles, so INT64_MAX + 1
    // gives about 9.22e18.
    if (!overflow) return WholeResult(result, bothInteger);
  }
  const double l = ValueToDouble(x), r = ValueToDouble(y);
  const double result = op == '+' ? l + r : op == '-' ? l - r : l * r;
  return TVariant::Double(CheckedResult(result));
}

// "^": the sign is negative only for a negative base and an odd exponent (cut toward zero; the
// remainder takes the exponent's sign, so a negative odd exponent keeps the sign positive).
TVariant Power(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  // No CoerceToType here: each operand converts to a number on its own.
  const double base = ValueToDouble(AsNumber(a)), exponent = ValueToDouble(AsNumber(b));
  if (base == 0 && exponent < 0) throw EMathError("Division by zero");
  // Raising the magnitude avoids the NaN that pow gives for a negative base with a fractional
  // exponent. (-2) ^ 3 is -8, and (-8) ^ 0.5 has exponent 0 after truncation, so it is +2.83.
  const double sign = base < 0 && std::fmod(std::trunc(exponent), 2) == 1 ? -1 : 1;
  return TVariant::Double(CheckedResult(sign * std::pow(std::fabs(base), exponent)));
}

TVariant Logical(const std::string& op, const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  if (a.Type() == varBoolean && b.Type() == varBoolean) {
    const bool x = a.AsBooleanRaw(), y = b.AsBooleanRaw();
    return TVariant::Boolean(op == "AND" ? x && y : op == "OR" ? x || y : x != y);
  }
  // The operands are not coerced: a boolean with a number, or any double or string, is a mismatch.
  // Two whole numbers combine bit by bit, so 6 AND 3 gives 2.
  if (!IsWhole(a) || !IsWhole(b)) TypesMismatch();
  const int64_t x = a.AsInt64Raw(), y = b.AsInt64Raw();
  const int64_t result = op == "AND" ? x & y : op == "OR" ? x | y : x ^ y;
  return WholeResult(result, a.Type() == varInteger && b.Type() == varInteger);
}

TVariant Comparison(const std::string& op, const TVariant& a, const TVariant& b) {
  const int c = CompareValues(a, b);
  if (op == "=") return TVariant::Boolean(c == 0);
  if (op == "<>") return TVariant::Boolean(c != 0);
  if (op == "<") return TVariant::Boolean(c < 0);
  if (op == ">") return TVariant::Boolean(c > 0);
  if (op == "<=") return TVariant::Boolean(c <= 0);
  // From ApplyOperator only ">=" reaches this line. Unlike the other operators, comparisons accept
  // Null: Null = Null is true.
  return TVariant::Boolean(c >= 0);
}

TVariant Like(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  return TVariant::Boolean(MatchesPattern(ValueText(b), ValueText(a)));
}

TVariant Starting(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  const std::u32string text = FoldedChars(ValueText(a)), head = FoldedChars(ValueText(b));
  // An empty head matches every text, and a head longer than the text never matches.
  return TVariant::Boolean(text.compare(0, head.size(), head) == 0);
}

}  // namespace

TVariant NormalizeValue(const TVariant& value) {
  switch (value.Type()) {
    case varNull:
    case varInteger:
    case varInt64:
    case varDouble:
    case varString:
    case varBoolean:
      return value;
    case varCurrency:
    case varDecimal:
    case varUInt64: {
      // Kinds of the record store beyond the evaluator's own: held as doubles, like currency.
      double number;
      if (!TryVarToDouble(value, number)) TypesMismatch();
      return TVariant::Double(number);
    }
    case varDate:
      // Dates become their SQL text, so they later compare as strings.
      return TVariant::String(FormatSqlDateTime(value.AsDoubleRaw()));
  }
  TypesMismatch();
}

TVariant CoerceToType(const TVariant& a, const TVariant& b) {
  // Null is handed back unchanged; each caller handles Null itself.
  if (a.IsNull() || b.IsNull()) return b;
  switch (a.Type()) {
    case varInteger:
    case varInt64:
      // With a whole number on the left, a string is read as a double, so 10 < '9.5' compares 10
      // with 9.5 as numbers.
      if (b.Type() == varString) return TVariant::Double(SqlStrToFloat(b.AsStringRaw()));
      if (b.Type() == varInt64) return b;
      if (b.Type() == varInteger) return b;
      // A double is rounded to an Integer, so 1 + 2.7 gives 4; a double beyond the 32-bit range is
      // a type mismatch.
      if (b.Type() == varDouble) {
        const int64_t whole = RoundToWhole(b.AsDoubleRaw());
        if (whole < INT32_MIN || whole > INT32_MAX) TypesMismatch();
        return TVariant::Integer(static_cast<int32_t>(whole));
      }
      if (b.Type() == varBoolean) return TVariant::Integer(b.AsBooleanRaw() ? 1 : 0);
      break;
    case varDouble:
      if (b.Type() == varString) return TVariant::Double(SqlStrToFloat(b.AsStringRaw()));
      return TVariant::Double(ValueToDouble(b));
    case varString:
      return TVariant::String(ValueText(b));
    case varBoolean:
      return TVariant::Boolean(ValueToBoolean(b));
    default:
      break;
  }
  TypesMismatch();
}

bool ValueToBoolean(const TVariant& value) {
  switch (value.Type()) {
    case varBoolean:
      return value.AsBooleanRaw();
    case varInteger:
    case varInt64:
      return value.AsInt64Raw() != 0;
    case varDouble:
      return value.AsDoubleRaw() != 0;
    case varString:
      return SqlStrToFloat(value.AsStringRaw()) != 0;
    default:
      TypesMismatch();
  }
}

double ValueToDouble(const TVariant& value) {
  double result;
  // Booleans are refused even if TryVarToDouble could convert them, which keeps arithmetic on
  // booleans a mismatch.
  if (value.Type() == varBoolean || !TryVarToDouble(value, result)) TypesMismatch();
  return result;
}

double CheckedResult(double value) {
  if (std::isnan(value)) throw EMathError("Invalid floating point operation");
  if (std::isinf(value)) throw EMathError("Floating point overflow");
  return value;
}

int CompareValues(const TVariant& a, const TVariant& b) {
  // Null orders first: Null against 5 is -1, and Null against Null is 0.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
  const TVariant right = CoerceToType(a, b);
  // The left operand's type picks how to compare; integers and doubles compare as float columns.
  switch (a.Type()) {
    case varString:
      return CompareFieldValues(a, right, ftString);
    case varBoolean:
      return CompareFieldValues(a, right, ftBoolean);
    default:
      return CompareFieldValues(a, right, ftFloat);
  }
}

TVariant ApplyOperator(const std::string& op, const TVariant& a, const TVariant& b) {
  // op[0] is enough, since each of these operators is a single character.
  if (op == "+" || op == "-" || op == "*" || op == "/" || op == "%") return Arithmetic(op[0], a, b);
  if (op == "^") return Power(a, b);
  if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
    return Comparison(op, a, b);
  if (op == "AND" || op == "OR" || op == "XOR") return Logical(op, a, b);
  if (op == "LIKE") return Like(a, b);
  if (op == "STARTING") return Starting(a, b);
  throw EParseException("Incorrect operation");
}

TVariant NegateValue(const TVariant& value) {
  if (value.IsNull()) return value;
  const TVariant number = AsNumber(value);
  if (number.Type() == varDouble) return TVariant::Double(-number.AsDoubleRaw());
  const int64_t whole = number.AsInt64Raw();
  // -INT64_MIN does not fit in 64 bits, so it continues as the double 9223372036854775808.
  // Negating the Integer -2147483648 gives an Int64 through WholeResult.
  if (whole == std::numeric_limits<int64_t>::min()) return TVariant::Double(-static_cast<double>(whole));
  return WholeResult(-whole, number.Type() == varInteger);
}

TVariant NotValue(const TVariant& value) {
  // Null stays Null; any other value is taken as a condition and inverted.
  if (value.IsNull()) return value;
  return TVariant::Boolean(!ValueToBoolean(value));
}

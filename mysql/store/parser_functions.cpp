/*
 * Built-in functions of the expression evaluator, each bound to its name by
 * RegisterStandardFunctions. Each one receives the parser, has it check the argument count, pops
 * its already evaluated arguments off the parser's stack and returns the call's value.
 * Comparisons, sums and number conversions follow the rules of parser_values.
 */
#include "mysql/store/parser_functions.h"

#include <cmath>
#include <vector>

#include "mysql/store/evaluator_errors.h"
#include "mysql/store/expression_parser.h"
#include "mysql/store/parser_values.h"
#include "platform/date_time_text.h"
#include "platform/format_settings.h"

namespace {

// The maximum count given for functions that accept any number of arguments from their minimum up.
constexpr int Unlimited = -1;

// The arguments of a call, first to last.
std::vector<TVariant> PopArguments(TZParser& parser, const char* name, int minCount, int maxCount) {
  // The stack yields the last argument first, so the vector is filled from its end: for f(1, 2, 3)
  // the pops give 3, 2, 1 into slots 2, 1, 0.
  const int count = parser.PopArgumentCount(name, minCount, maxCount);
  std::vector<TVariant> arguments(count);
  for (int i = count; i-- > 0;) arguments[i] = parser.Pop();
  return arguments;
}

TVariant Now(TZParser& parser) {
  PopArguments(parser, "NOW", 0, 0);
  const TFormatSettings& settings = FormatSettings();
  // The result is a string, not a date value, in the current short date and long time formats.
  return TVariant::String(
      FormatDateTime(settings.ShortDateFormat + " " + settings.LongTimeFormat, ::Now()));
}

// From the last argument back, each earlier one replaces the result when it compares strictly
// beyond it in the wanted direction.
TVariant Extreme(TZParser& parser, const char* name, int direction) {
  const std::vector<TVariant> arguments = PopArguments(parser, name, 1, Unlimited);
  // Ties keep the later argument. Null orders before every value, so MAX passes over Nulls unless
  // all are Null, while MIN returns Null when any argument is.
  TVariant result = arguments.back();
  for (size_t i = arguments.size() - 1; i-- > 0;)
    if (CompareValues(arguments[i], result) * direction > 0) result = arguments[i];
  return result;
}

TVariant Max(TZParser& parser) { return Extreme(parser, "MAX", 1); }
TVariant Min(TZParser& parser) { return Extreme(parser, "MIN", -1); }

TVariant Sum(TZParser& parser) {
  const std::vector<TVariant> arguments = PopArguments(parser, "SUM", 1, Unlimited);
  // The running total is the left operand of "+", so it decides how each earlier argument
  // converts: SUM(1, 2, 3) adds 3 + 2 = 5, then 5 + 1 = 6. One Null argument makes the whole sum
  // Null.
  TVariant result = arguments.back();
  for (size_t i = arguments.size() - 1; i-- > 0;) result = ApplyOperator("+", result, arguments[i]);
  return result;
}

TVariant Iif(TZParser& parser) {
  const std::vector<TVariant> arguments = PopArguments(parser, "IIF", 3, 3);
  // Both branches were evaluated before the call; the condition's truth only picks one, and a Null
  // condition is a type mismatch.
  return ValueToBoolean(arguments[0]) ? arguments[1] : arguments[2];
}

TVariant InList(TZParser& parser) {
  // Needs a value and at least two candidates; the first candidate equal under CompareValues
  // answers true.
  const std::vector<TVariant> arguments = PopArguments(parser, "INLIST", 3, Unlimited);
  for (size_t i = 1; i < arguments.size(); ++i)
    if (CompareValues(arguments[0], arguments[i]) == 0) return TVariant::Boolean(true);
  return TVariant::Boolean(false);
}

TVariant Between(TZParser& parser) {
  const std::vector<TVariant> arguments = PopArguments(parser, "BETWEEN", 3, 3);
  // Inclusive at both ends: BETWEEN(5, 1, 5) is true.
  return TVariant::Boolean(CompareValues(arguments[0], arguments[1]) >= 0 &&
                           CompareValues(arguments[0], arguments[2]) <= 0);
}

// One argument taken as a double; the result must be a number.
TVariant Math(TZParser& parser, const char* name, double (*function)(double)) {
  const double x = ValueToDouble(PopArguments(parser, name, 1, 1)[0]);
  // Non-finite results fail here: EXP(1000) overflows and SQRT(-1) is an invalid operation.
  return TVariant::Double(CheckedResult(function(x)));
}

TVariant Sin(TZParser& parser) { return Math(parser, "SIN", [](double x) { return std::sin(x); }); }
TVariant Cos(TZParser& parser) { return Math(parser, "COS", [](double x) { return std::cos(x); }); }
TVariant Tan(TZParser& parser) { return Math(parser, "TAN", [](double x) { return std::tan(x); }); }
TVariant Exp(TZParser& parser) { return Math(parser, "EXP", [](double x) { return std::exp(x); }); }
TVariant Abs(TZParser& parser) { return Math(parser, "ABS", [](double x) { return std::fabs(x); }); }
TVariant Ln(TZParser& parser) {
  return Math(parser, "LN", [](double x) {
    // log(0) is negative infinity, which CheckedResult would report as an overflow; zero is
    // reported as a division by zero instead.
    if (x == 0) throw EMathError("Division by zero");
    return std::log(x);  // NaN below 0: an invalid operation
  });
}
TVariant Sqrt(TZParser& parser) {
  return Math(parser, "SQRT", [](double x) { return std::sqrt(x); });
}

}  // namespace

void RegisterStandardFunctions(TZParser& parser) {
  parser.SetFunction("NOW", Now);
  parser.SetFunction("MAX", Max);
  parser.SetFunction("MIN", Min);
  parser.SetFunction("IIF", Iif);
  parser.SetFunction("SUM", Sum);
  parser.SetFunction("SIN", Sin);
  parser.SetFunction("COS", Cos);
  parser.SetFunction("TAN", Tan);
  parser.SetFunction("EXP", Exp);
  parser.SetFunction("LN", Ln);
  parser.SetFunction("ABS", Abs);
  parser.SetFunction("SQRT", Sqrt);
  parser.SetFunction("INLIST", InList);
  parser.SetFunction("BETWEEN", Between);
}

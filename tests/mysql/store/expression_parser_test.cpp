/*
 * Checks TZParser, which compiles an expression with SetEquation and computes it with Evaluate
 * from the variables and functions set on it, and the wildcard matcher behind LIKE. Compute wraps
 * one compile and evaluation and turns the result or the failure into text, so each case is an
 * expression, its variables and the expected line. Failures come as EParseException, EMathError or
 * EConvertError, each shown with its message.
 */
#include "mysql/store/expression_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mysql/store/evaluator_errors.h"
#include "mysql/store/wildcard.h"

namespace {

// Prints the variant's type with its raw value, so int and int64 results of equal value stay
// apart; other types print their type number.
std::string Describe(const TVariant& v) {
  std::ostringstream text;
  switch (v.Type()) {
    case varNull: return "null";
    case varInteger: text << "int:" << v.AsInt64Raw(); break;
    case varInt64: text << "int64:" << v.AsInt64Raw(); break;
    case varDouble: text << "double:" << v.AsDoubleRaw(); break;
    case varBoolean: return v.AsBooleanRaw() ? "true" : "false";
    case varString: return "str:" + v.AsStringRaw();
    default: text << "kind " << v.Type(); break;
  }
  return text.str();
}

using TVariables = std::map<std::string, TVariant>;

// The result of compiling and evaluating, or the failure's class and message.
std::string Compute(const std::string& expression, const TVariables& variables = {}) {
  TZParser parser;
  try {
    parser.SetEquation(expression);
    // Values are set after SetEquation, because compiling registers the names they are matched
    // against.
    for (const auto& [name, value] : variables) parser.SetVariable(name, value);
    return Describe(parser.Evaluate());
  } catch (const EParseException& e) {
    return std::string("parse: ") + e.what();
  } catch (const EMathError& e) {
    return std::string("math: ") + e.what();
  } catch (const EConvertError& e) {
    return std::string("convert: ") + e.what();
  }
}

struct Case {
  std::string expression;
  TVariables variables;
  std::string expected;
};

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(Compute(c.expression, c.variables), c.expected) << c.expression;
}

const TVariant T = TVariant::Boolean(true), F = TVariant::Boolean(false), N = TVariant::Null();

// 2 ^ 3 ^ 2 groups to the left, (2^3)^2 = 64, and unary minus binds tighter than ^, so -2 ^ 2 is
// 4; a unary minus right after a binary operator is a syntax error unless bracketed. Integer
// results widen to int64 on overflow.
TEST(ExpressionParser, PrioritiesAndAssociativity) {
  Check({
      {"1 + 2 * 3", {}, "int:7"},
      {"(1 + 2) * 3", {}, "int:9"},
      {"2 ^ 3 ^ 2", {}, "double:64"},
      {"-2 ^ 2", {}, "double:4"},
      {"(-2) ^ 3", {}, "double:-8"},
      {"-2 ^ (-3)", {}, "double:0.125"},  // a negative odd exponent keeps the sign positive
      {"10 - 4 - 3", {}, "int:3"},
      {"7 / 2", {}, "double:3.5"},
      {"7 % 3", {}, "int:1"},
      {"+5", {}, "int:5"},
      {"a OR b AND c", {{"a", T}, {"b", F}, {"c", F}}, "false"},
      {"NOT a = b", {{"a", TVariant::Integer(1)}, {"b", TVariant::Integer(2)}}, "true"},
      {"NOT NOT TRUE", {}, "true"},
      {"a * -b", {{"a", TVariant::Integer(2)}, {"b", TVariant::Integer(3)}}, "parse: Syntax error"},
      {"a * (-b)", {{"a", TVariant::Integer(2)}, {"b", TVariant::Integer(3)}}, "int:-6"},
      {"1 >= 1 AND 1 <> 2 AND 1 <= 2", {}, "true"},
      {"6 AND 3", {}, "int:2"},  // integers combine bitwise
      {"TRUE XOR FALSE", {}, "true"},
      {"1.5 * 2", {}, "double:3"},
      {"2147483647 + 1", {}, "int64:2147483648"},
  });
}

// A string on the left concatenates, so '10' + 5 is "105", while a number on the left reads '2,5'
// as 2.5. NULL spreads through arithmetic, AND and unary minus, yet both x = NULL and x < 1 are
// true for a null x. A date arrives as text, currency in ten-thousandths as a double, and a
// decimal compares as a number.
TEST(ExpressionParser, ConversionsFollowTheLeftOperand) {
  Check({
      {"'ab' + \"cd\"", {}, "str:abcd"},
      {"10 + '2,5'", {}, "double:12.5"},
      {"'10' + 5", {}, "str:105"},
      {"10 + 2.5", {}, "int:12"},  // a double right operand becomes an integer
      {"TRUE = 5", {}, "true"},
      {"FALSE = '0'", {}, "true"},
      {"'abc' < 'abd'", {}, "true"},
      {"x + 1", {{"x", N}}, "null"},
      {"x AND TRUE", {{"x", N}}, "null"},
      {"-x", {{"x", N}}, "null"},
      {"x = NULL", {{"x", N}}, "true"},
      {"x < 1", {{"x", N}}, "true"},
      {"d", {{"d", TVariant::Date(37980.5)}}, "str:2003-12-25 12:00:00"},
      {"c", {{"c", TVariant::Currency(125000)}}, "double:12.5"},
      {"amount > 12.4", {{"amount", TVariant::Decimal("12.50")}}, "true"},
  });
}

// LIKE compares without case and counts UTF-8 characters, not bytes, so one "?" matches a
// four-byte emoji; STARTING is a case-blind prefix test in which an accented letter does not match
// its plain form. A number on the left is matched as its text.
TEST(ExpressionParser, LikeAndStarting) {
  Check({
      {"'Abc' LIKE 'a*'", {}, "true"},
      {"'x' LIKE '*?'", {}, "true"},
      {"'' LIKE '*?'", {}, "false"},
      {"'bx' LIKE '[a-c]x'", {}, "true"},
      {"'dx' LIKE '[a-c]x'", {}, "false"},
      {"'dx' LIKE '[!a-c]x'", {}, "true"},
      {"'a' LIKE 'a**'", {}, "false"},
      {"'a' LIKE 'a*'", {}, "true"},
      {"5 LIKE '5'", {}, "true"},
      {"x LIKE 'a'", {{"x", N}}, "null"},
      {"'abc' STARTING 'AB'", {}, "true"},
      {"'abc' STARTING ''", {}, "true"},
      {"'ab' STARTING 'abc'", {}, "false"},
      // Characters of UTF-8 text, letters of every script without regard to case.
      {"'\u03a9mega' LIKE '\u03c9*'", {}, "true"},
      {"'\u6771\u4eac' LIKE '?\?'", {}, "true"},
      {"'\u00e9' LIKE '?'", {}, "true"},
      {"'\U0001F600x' LIKE '?X'", {}, "true"},
      {"'\u00dcber' LIKE '[\u00fc\u00f6]*'", {}, "true"},
      {"'\u00c9COLE' STARTING '\u00e9c'", {}, "true"},
      {"'\u041c\u043e\u0441\u043a\u0432\u0430' STARTING '\u041c\u041e\u0421'", {}, "true"},
      {"'ecole' STARTING '\u00e9'", {}, "false"},
  });
}

// Functions match without case and check their argument counts: INLIST with a single list value,
// MAX with none and NOW with any are rejected. BETWEEN includes both ends, and ABS and SQRT return
// doubles.
TEST(ExpressionParser, Functions) {
  Check({
      {"INLIST(3, 1, 2, 3)", {}, "true"},
      {"INLIST(4, 1, 2, 3)", {}, "false"},
      {"INLIST(3, 3)", {}, "parse: Incorrect params in function = \"INLIST\""},
      {"BETWEEN(5, 1, 5)", {}, "true"},
      {"BETWEEN(6, 1, 5)", {}, "false"},
      {"IIF(1, 'then', 'else')", {}, "str:then"},
      {"iif(0, 'then', 'else')", {}, "str:else"},
      {"MAX(3, 9, 4)", {}, "int:9"},
      {"MIN('b', 'a', 'c')", {}, "str:a"},
      {"SUM(1, 2, 3)", {}, "int:6"},
      {"SUM('a', 'b')", {}, "str:ba"},  // from the last argument back
      {"ABS(-2)", {}, "double:2"},
      {"SQRT(16)", {}, "double:4"},
      {"LN(EXP(2))", {}, "double:2"},
      {"MAX()", {}, "parse: Incorrect params in function = \"MAX\""},
      {"NOW(1)", {}, "parse: Incorrect params in function = \"NOW\""},
      {"FOO(1)", {}, "parse: Function = \"FOO\" not found"},
      {"SIN('x')", {}, "parse: Types mismatch"},
  });
  // NOW returns its time as text, so only the type label is stable.
  EXPECT_EQ(Compute("NOW()").substr(0, 4), "str:");
}

TEST(ExpressionParser, Failures) {
  // 101 pending operands overflow the stack, while 103 items in one chain and 300 bracket levels
  // are refused as syntax errors.
  std::string items101 = "1", nested = "1";
  for (int i = 0; i < 100; ++i) items101 += " (1)";  // each bracketed operand stays pending
  std::string tooManyItems = "1";
  for (int i = 0; i < 51; ++i) tooManyItems += " + 1";  // 103 items
  for (int i = 0; i < 300; ++i) nested = "(" + nested + ")";
  // Math errors arise at evaluation: 0 ^ (-1) and LN(0) report division by zero, and a literal
  // beyond 32 bits fails to convert even though 2147483647 + 1 widens.
  Check({
      {"", {}, "parse: Stack is empty"},
      {"1 +", {}, "parse: Stack is empty"},
      {"a b", {}, "parse: Syntax error"},
      {"* 2", {}, "parse: Syntax error"},
      {"(1 + 2", {}, "parse: Syntax error"},
      {"FOO(1, 2", {}, "parse: Syntax error"},
      {"1 + * 2", {}, "parse: Syntax error"},
      {"1 (b)", {{"b", T}}, "parse: Evalution error"},
      {"a (b)", {{"a", T}, {"b", T}}, "parse: Function = \"A\" not found"},  // a name and "(" call
      {"1 ! 2", {}, "parse: Incorrect operation"},
      {"1 & 2", {}, "parse: Incorrect operation"},
      {"y + 1", {}, "parse: Variable = \"y\" not found"},
      {"TRUE + 1", {}, "parse: Types mismatch"},
      {"'abc' - 1", {}, "parse: Types mismatch"},
      {"'abc' AND TRUE", {}, "parse: Types mismatch"},
      {"1 / 0", {}, "math: Division by zero"},
      {"1.5 / (2 - 2)", {}, "math: Division by zero"},
      {"7 % 0", {}, "math: Division by zero"},
      {"0 ^ (-1)", {}, "math: Division by zero"},
      {"LN(0)", {}, "math: Division by zero"},
      {"LN(-1)", {}, "math: Invalid floating point operation"},
      {"SQRT(-1)", {}, "math: Invalid floating point operation"},
      {"EXP(1000)", {}, "math: Floating point overflow"},
      {"99999999999 + 1", {}, "convert: '99999999999' is not a valid integer value"},
      {items101, {}, "parse: Stack is full"},
      {tooManyItems, {}, "parse: Syntax error"},
      {nested, {}, "parse: Syntax error"},
      {"1 + 2) + 5", {}, "int:3"},  // text after an unmatched ")" is not compiled
  });
}

// Names are stored in upper case, brackets allow blanks in a name, and names from earlier
// equations remain, so IS_NULL is still listed. A registered name without a value reads as
// nullopt, NULL reads as a fixed null that SetVariable cannot change, and Evaluate fails while a
// variable has no value.
TEST(ExpressionParser, Variables) {
  TZParser parser;
  parser.SetEquation("[order date] > a OR is_null");
  EXPECT_THROW(parser.Evaluate(), EParseException);
  parser.SetEquation("[order date] = '2003-12-25' AND a");
  ASSERT_EQ(parser.VariableCount(), 3);  // ORDER DATE, A, and IS_NULL from the equation before
  EXPECT_EQ(parser.GetVariableName(0), "ORDER DATE");
  EXPECT_EQ(parser.GetVariable("a"), std::nullopt);
  EXPECT_EQ(parser.GetVariable("null"), TVariant::Null());
  EXPECT_THROW(parser.GetVariableName(3), EParseException);

  parser.SetVariable("Order Date", TVariant::Date(37980));  // a date arrives as its SQL text
  parser.SetVariable("A", T);
  parser.SetVariable("NULL", T);  // ignored
  EXPECT_EQ(parser.Evaluate(), T);
  EXPECT_EQ(parser.GetVariable("order date"), TVariant::String("2003-12-25"));

  // A compiled expression is evaluated again with fresh values.
  parser.SetVariable("a", F);
  EXPECT_EQ(parser.Evaluate(), F);
}

// Only 20 variable names are registered, so v20, the 21st, stays unknown: SetVariable on it has no
// effect and Evaluate fails on it.
TEST(ExpressionParser, TwentyVariablesAtMost) {
  std::string expression = "v0";
  for (int i = 1; i <= 20; ++i) expression += " + v" + std::to_string(i);
  TZParser parser;
  parser.SetEquation(expression);
  EXPECT_EQ(parser.VariableCount(), 20);
  for (int i = 0; i <= 20; ++i) parser.SetVariable("v" + std::to_string(i), TVariant::Integer(1));
  try {
    parser.Evaluate();
    FAIL() << "no exception";
  } catch (const EParseException& e) {
    EXPECT_STREQ(e.what(), "Variable = \"v20\" not found");
  }
}

// A function pops its own arguments after PopArgumentCount checks their number; names match
// without case, so "twice" and "TWICE" are one entry, and a null callback is ignored.
TEST(ExpressionParser, OwnFunctions) {
  TZParser parser;
  parser.SetFunction("twice", [](TZParser& p) {
    p.PopArgumentCount("TWICE", 1, 1);
    const TVariant x = p.Pop();
    return TVariant::Integer(static_cast<int32_t>(x.AsInt64Raw() * 2));
  });
  parser.SetFunction("twice", nullptr);  // changes nothing
  parser.SetEquation("TWICE(21)");
  EXPECT_EQ(parser.Evaluate(), TVariant::Integer(42));
  for (int i = 0; i < 10; ++i) parser.SetFunction("f" + std::to_string(i), parser.GetFunction("twice"));
  EXPECT_EQ(parser.GetFunction("f4"), parser.GetFunction("TWICE"));
  EXPECT_EQ(parser.GetFunction("f5"), nullptr);  // 14 built in + TWICE + 5 make 20
}

// Consecutive stars need at least one character, unlike a single "*"; sets negate with "!" or "^",
// take "*" literally, and fail when left open or when a dangling "-" is reached; letters compare
// without case.
TEST(Wildcard, Patterns) {
  struct WildcardCase {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const WildcardCase cases[] = {
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"**", "", false},
      {"a**", "ab", true},
      {"*b", "aab", true},
      {"*b*", "abc", true},
      {"a*c", "abd", false},
      {"?", "", false},
      {"*??", "a", false},
      {"*??", "ab", true},
      {"[a-c][!0-9]", "cx", true},
      {"[^a]", "a", false},
      {"[c-a]", "b", false},  // a reversed range matches nothing
      {"[]a]", "a", false},   // an empty set is a pattern error
      {"[a-]", "a", false},
      {"[ab-]", "a", true},  // members after the matching one are not read
      {"[ab", "a", false},
      {"*[x]", "ax", true},
      {"[*]", "*", true},
      {"A?C", "abc", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  // Backtracking would take ages here.
  EXPECT_FALSE(MatchesPattern("*a*a*a*a*a*a*a*a*a*a*b", std::string(3000, 'a')));
}

}  // namespace

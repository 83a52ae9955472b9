/*
 * Compiles an infix equation into a flat list of postfix items and evaluates that list on a value
 * stack. SetEquation resets state_ and the items. ParseExpression then climbs operator priorities
 * recursively, reading tokens through ReadToken and handing operands to ParseOperand and calls to
 * ParseFunctionCall; every item goes through Append, which caps the list. Names met while
 * compiling are declared in variables_, and callers give them values with SetVariable before
 * Evaluate. Evaluate pushes operands, looks up variables and functions by upper-case name and
 * applies operators until one value remains, while registered functions read their arguments back
 * through Pop and PopArgumentCount.
 */
#include "mysql/store/expression_parser.h"

#include <cstdint>
#include <utility>

#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/tokenizer.h"
#include "mysql/store/evaluator_errors.h"
#include "mysql/store/parser_functions.h"
#include "mysql/store/parser_values.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

// Nesting deeper than this (brackets, prefix operators, function calls) is refused: no expression
// of MaxItems items needs it, and it keeps compiling off the end of the stack.
constexpr int MaxDepth = 256;

[[noreturn]] void SyntaxError() { throw EParseException("Syntax error"); }

// Higher binds tighter: "2+3*4" multiplies first because "*" has 5 against 4. Any other delimiter
// gets 7.
int OperatorPriority(const std::string& op) {
  if (op == "AND" || op == "OR" || op == "XOR") return 1;
  if (op == "NOT") return 2;
  if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") return 3;
  if (op == "+" || op == "-" || op == "LIKE" || op == "STARTING") return 4;
  if (op == "*" || op == "/" || op == "%") return 5;
  if (op == "^") return 6;
  return 7;
}

// Compared against the upper-cased token, so "and" and "And" are operators too.
bool IsWordOperator(const std::string& upper) {
  return upper == "AND" || upper == "NOT" || upper == "OR" || upper == "XOR" || upper == "LIKE" ||
         upper == "STARTING";
}

// Unlike the tokenizer's blank test, this one also skips line ends, matching ReadToken, so a name
// and its "(" may sit on different lines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TZParser::TZParser() { RegisterStandardFunctions(*this); }

// ---- Compiling ----

TZParser::TTokenType TZParser::ReadToken(std::string& text, std::string& token) const {
  const TTokenKind kind = TakeTokenSkipLineEnds(text, token);
  if (token.empty()) return ttNone;
  // A bracketed name ends at the first "]". Without one the token comes back empty, which
  // ParseExpression takes as the end of the expression.
  if (token == "[") {
    const size_t close = text.find(']');
    if (close == std::string::npos) {
      token.clear();
      return ttNone;
    }
    token = text.substr(0, close);
    text.erase(0, close + 1);
    return ttName;
  }
  // Two-character comparisons are joined only when written without a blank: "<=" is one token, "<
  // =" is two.
  if ((token == ">" || token == "<") && !text.empty() &&
      (text[0] == '=' || (token == "<" && text[0] == '>'))) {
    token += text[0];
    text.erase(0, 1);
  }
  const std::string upper = AnsiUpperCase(token);
  if (IsWordOperator(upper)) {
    token = upper;
    return ttOperator;
  }
  if (upper == "TRUE" || upper == "FALSE") {
    token = upper;
    return ttBoolean;
  }
  // Word operators and booleans were caught above, so a remaining word or keyword is a name, NULL
  // included.
  switch (kind) {
    case tkDelimiter:
      return ttOperator;
    case tkNumber: {
      // The "." must follow the integer directly. "12.5" gives ttFloat, and so does "12." with no
      // digits.
      if (text.empty() || text[0] != '.') return ttInteger;
      size_t end = 1;
      while (end < text.size() && IsDigit(text[end])) ++end;
      token += text.substr(0, end);
      text.erase(0, end);
      return ttFloat;
    }
    case tkString:
      return ttString;
    default:
      return ttName;
  }
}

int TZParser::ParseExpression(int level, std::string& text, int depth) {
  // Each nested call adds one, so deep nesting fails as a syntax error before the call stack runs
  // out.
  if (depth > MaxDepth) SyntaxError();
  int result = 0;
  while (!text.empty()) {
    std::string token;
    const TTokenType type = ReadToken(text, token);
    if (token.empty()) break;
    // ")" and "," belong to the caller (the bracket or function call), so they are put back and
    // the priority reached so far is returned.
    if (type == ttOperator && (token == ")" || token == ",")) {
      PutBackToken(token, text);
      return result;
    }
    if (type == ttOperator && token == "(") {
      // The bracket's content is compiled as a whole expression from level 0, so inner operators
      // never merge with outer ones; a missing ")" is a syntax error.
      state_ = stOperandNext;
      ParseExpression(0, text, depth + 1);
      std::string close;
      if (ReadToken(text, close) != ttOperator || close != ")") SyntaxError();
      state_ = stOperand;
      continue;
    }
    if (type != ttOperator) {
      if (state_ == stOperand) SyntaxError();  // two operands in a row
      state_ = stOperand;
      ParseOperand(type, token, text, depth);
      continue;
    }

    int priority = OperatorPriority(token);
    const bool isNot = token == "NOT";
    bool prefix = false;
    // After a binary operator only NOT may follow. At the start of an operand, "+" and "-" become
    // prefixes of priority 6, the same as "^", and any other operator there is an error.
    if (state_ == stOperator && !isNot) SyntaxError();
    if (state_ == stOperandNext) {
      prefix = token == "+" || token == "-";
      if (prefix)
        priority = 6;
      else if (!isNot)
        SyntaxError();
    }
    // An operator no stronger than the level is left for the caller, which groups operators of
    // equal priority left to right: "2^3^2" compiles to 2 3 ^ 2 ^. NOT is kept when equal, so "NOT
    // NOT a" nests.
    if (isNot ? priority < level : priority <= level) {
      PutBackToken(token, text);
      return priority;
    }
    state_ = stOperator;
    // The right operand is compiled before the operator is appended, giving postfix order. "1+2*3"
    // yields 1 2 3 * +, and "-2^2" yields 2 ~ 2 ^ because the prefix minus does not outrank "^".
    while (!text.empty() && text[0] != ')' && ParseExpression(priority, text, depth + 1) > priority) {
    }
    // A prefix "+" leaves no item. A prefix "-" becomes "~", so the evaluator pops only one value
    // for it.
    if (!(prefix && token == "+")) Append(TVariant::String(prefix ? "~" : token), pkOperator);
    result = priority;
  }
  return result;
}

void TZParser::ParseOperand(TTokenType type, const std::string& token, std::string& text,
                            int depth) {
  switch (type) {
    case ttName: {
      size_t next = 0;
      while (next < text.size() && IsBlank(text[next])) ++next;
      // A name is a function call only when "(" follows, possibly after blanks. The "(" is
      // consumed here, and ParseFunctionCall reads up to the ")".
      if (next < text.size() && text[next] == '(') {
        text.erase(0, next + 1);
        ParseFunctionCall(token, text, depth);
      } else {
        Append(TVariant::String(token), pkVariable);
        // The item keeps the name as written while the declaration is upper case; Evaluate's
        // lookup upper-cases it again.
        DeclareVariable(token);
      }
      return;
    }
    case ttInteger: {
      int64_t value;
      // Integers outside the 32-bit range are refused, not widened.
      if (!TryStrToInt64(token, value) || value < INT32_MIN || value > INT32_MAX)
        throw EConvertError("'" + token + "' is not a valid integer value");
      Append(TVariant::Integer(static_cast<int32_t>(value)), pkInteger);
      return;
    }
    case ttFloat: {
      double value;
      if (!TryParseFloat(token, ".", value))
        throw EConvertError("'" + token + "' is not a valid floating point value");
      Append(TVariant::Double(value), pkFloat);
      return;
    }
    case ttString: {
      std::string value = token;
      // UnquoteText strips only the enclosing quotes; escapes inside stay as written.
      Append(TVariant::String(UnquoteText(value)), pkString);
      return;
    }
    default:
      // Only ttBoolean reaches here, with its token already upper case.
      Append(TVariant::Boolean(token == "TRUE"), pkBoolean);
      return;
  }
}

// The arguments, then their count as an integer item, then the function item: f() passes 0
// arguments, f(a) 1 and f(a, b) 2.
void TZParser::ParseFunctionCall(const std::string& name, std::string& text, int depth) {
  const size_t firstItem = items_.size();
  int count = 0;
  for (;;) {
    state_ = stOperandNext;
    ParseExpression(0, text, depth + 1);
    std::string token;
    const TTokenType type = ReadToken(text, token);
    if (type == ttOperator && token == ",") {
      ++count;
    } else if (type == ttOperator && token == ")") {
      // Each comma counts the argument before it, and the ")" adds the last one, unless nothing
      // was compiled since the "(", which makes "f()" pass 0.
      if (items_.size() > firstItem) ++count;
      Append(TVariant::Integer(count), pkInteger);
      // The count is appended after the arguments, so it is on top of the stack when the function
      // starts.
      Append(TVariant::String(AnsiUpperCase(name)), pkFunction);
      return;
    } else {
      SyntaxError();
    }
  }
}

void TZParser::Append(TVariant value, TZParseItemKind kind) {
  // An expression of more than MaxItems items fails here, which bounds compiling and, with it, the
  // evaluation stack.
  if (static_cast<int>(items_.size()) >= MaxItems) SyntaxError();
  items_.push_back({std::move(value), kind});
}

void TZParser::SetEquation(const std::string& equation) {
  items_.clear();
  state_ = stOperandNext;
  // The text is recorded before compiling, so Equation() returns it even when compiling fails.
  equation_ = equation;
  std::string text = equation;
  try {
    ParseExpression(0, text, 0);
  } catch (...) {
    items_.clear();  // never evaluate half an expression
    throw;
  }
}

// ---- Variables and functions ----

TZParser::TVariable* TZParser::FindVariable(const std::string& upperName) {
  // The non-const overload reuses the const search.
  return const_cast<TVariable*>(std::as_const(*this).FindVariable(upperName));
}

const TZParser::TVariable* TZParser::FindVariable(const std::string& upperName) const {
  for (const TVariable& v : variables_)
    if (v.Name == upperName) return &v;
  return nullptr;
}

void TZParser::DeclareVariable(const std::string& name) {
  const std::string upper = AnsiUpperCase(name);
  // NULL is a literal and is never declared. A repeated name is declared once, and once
  // MaxVariables exist a new name is not declared, so Evaluate later reports it as not found.
  if (upper == "NULL" || FindVariable(upper)) return;
  if (VariableCount() < MaxVariables) variables_.push_back({upper, std::nullopt});
}

std::string TZParser::GetVariableName(int index) const {
  if (index < 0 || index >= VariableCount()) throw EParseException("Incorrect variable index");
  return variables_[index].Name;
}

std::optional<TVariant> TZParser::GetVariable(const std::string& name) const {
  const std::string upper = AnsiUpperCase(name);
  if (upper == "NULL") return TVariant::Null();
  const TVariable* variable = FindVariable(upper);
  return variable ? variable->Value : std::nullopt;
}

void TZParser::SetVariable(const std::string& name, const TVariant& value) {
  const std::string upper = AnsiUpperCase(name);
  if (upper == "NULL") return;
  if (TVariable* variable = FindVariable(upper)) {
    variable->Value = NormalizeValue(value);
  } else if (VariableCount() < MaxVariables) {
    variables_.push_back({upper, NormalizeValue(value)});
  }
}

TZParserFunction TZParser::GetFunction(const std::string& name) const {
  const std::string upper = AnsiUpperCase(name);
  for (const TFunction& f : functions_)
    if (f.Name == upper) return f.Function;
  return nullptr;
}

void TZParser::SetFunction(const std::string& name, TZParserFunction function) {
  const std::string upper = AnsiUpperCase(name);
  for (TFunction& f : functions_) {
    if (f.Name != upper) continue;
    if (function) f.Function = function;
    return;
  }
  if (static_cast<int>(functions_.size()) < MaxFunctions) functions_.push_back({upper, function});
}

// ---- Evaluating ----

TVariant TZParser::Pop() {
  if (stack_.empty()) throw EParseException("Stack is empty");
  TVariant value = std::move(stack_.back());
  stack_.pop_back();
  return value;
}

void TZParser::Push(const TVariant& value) {
  if (static_cast<int>(stack_.size()) >= MaxStack) throw EParseException("Stack is full");
  stack_.push_back(value);
}

int TZParser::PopArgumentCount(const std::string& name, int minCount, int maxCount) {
  const TVariant count = Pop();
  // Besides a count outside the limits, a non-integer value on top is refused too.
  if (count.Type() != varInteger || count.AsInt64Raw() < minCount ||
      (maxCount >= 0 && count.AsInt64Raw() > maxCount))
    throw EParseException("Incorrect params in function = \"" + name + "\"");
  return static_cast<int>(count.AsInt64Raw());
}

void TZParser::EvaluateOperator(const std::string& op) {
  // The prefix minus and NOT take one value; every other operator takes two.
  if (op == "~") {
    Push(NegateValue(Pop()));
  } else if (op == "NOT") {
    Push(NotValue(Pop()));
  } else {
    // The right operand was pushed last, so it is popped first: for "7-2", b is 2 and a is 7.
    const TVariant b = Pop();
    const TVariant a = Pop();
    Push(ApplyOperator(op, a, b));
  }
}

TVariant TZParser::Evaluate() {
  // The stack is cleared first, so a failed evaluation leaves nothing behind for the next one.
  stack_.clear();
  for (const TZParseItem& item : items_) {
    switch (item.Kind) {
      case pkFunction: {
        const std::string& name = item.Value.AsStringRaw();
        const TZParserFunction function = GetFunction(name);
        // Functions are looked up while evaluating, so one registered after SetEquation is still
        // found.
        if (!function) throw EParseException("Function = \"" + name + "\" not found");
        Push(function(*this));
        break;
      }
      case pkVariable: {
        const std::string& name = item.Value.AsStringRaw();
        const std::optional<TVariant> value = GetVariable(name);
        // A name declared by compiling but never given a value fails here as well.
        if (!value) throw EParseException("Variable = \"" + name + "\" not found");
        Push(*value);
        break;
      }
      case pkOperator:
        EvaluateOperator(item.Value.AsStringRaw());
        break;
      default:
        Push(item.Value);
        break;
    }
  }
  // An empty item list fails here because the stack is empty; values left over mean the items did
  // not reduce to one value.
  TVariant result = Pop();
  if (!stack_.empty()) throw EParseException("Evalution error");
  return result;
}

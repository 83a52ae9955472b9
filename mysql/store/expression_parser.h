#pragma once
// The expression evaluator of datasets' filters and constraints: an expression is compiled once
// into postfix items and evaluated as often as needed against named variables.
//
// The language: integers, floating numbers ("." as decimal point), strings in double, single or
// back quotes, TRUE, FALSE and NULL; names (in "[" "]" when they hold blanks) for variables;
// "+ - * / % ^", comparisons "= <> < > <= >=", AND, OR, XOR, NOT, LIKE (wildcards) and STARTING;
// function calls name(arguments). Failures raise EParseException (EMathError for calculations
// without a result); compiling and evaluating are bounded, whatever the text.
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"

class TZParser;

// A function takes its argument count and then its arguments (last first) from the stack.
using TZParserFunction = TVariant (*)(TZParser& parser);

enum TZParseItemKind {
  pkFunction,  // value: the name in upper case
  pkVariable,  // value: the name as written
  pkOperator,  // value: the operator text ("~" is the prefix minus)
  pkString,
  pkInteger,
  pkFloat,
  pkBoolean,
};

struct TZParseItem {
  TVariant Value;
  TZParseItemKind Kind;
};

class TZParser {
 public:
  static constexpr int MaxItems = 101;
  static constexpr int MaxStack = 100;
  static constexpr int MaxVariables = 20;
  static constexpr int MaxFunctions = 20;

  // Registers NOW, MAX, MIN, IIF, SUM, SIN, COS, TAN, EXP, LN, ABS, SQRT, INLIST and BETWEEN.
  TZParser();

  const std::string& Equation() const { return equation_; }
  // Compiles the text. Variables it names are declared (without value); those of earlier equations
  // stay declared. An expression of more than MaxItems items is a "Syntax error".
  void SetEquation(const std::string& equation);

  TVariant Evaluate();

  int VariableCount() const { return static_cast<int>(variables_.size()); }
  std::string GetVariableName(int index) const;  // upper case
  // Null for "NULL"; nothing for a name that is not declared or has no value yet.
  std::optional<TVariant> GetVariable(const std::string& name) const;
  // Ignored for "NULL", and for a new name once MaxVariables exist.
  void SetVariable(const std::string& name, const TVariant& value);

  TZParserFunction GetFunction(const std::string& name) const;  // nullptr when not registered
  // Replaces the function of a name (a nullptr changes nothing) or adds one while fewer than
  // MaxFunctions exist.
  void SetFunction(const std::string& name, TZParserFunction function);

  // The evaluation stack, for functions.
  TVariant Pop();
  void Push(const TVariant& value);
  // The argument count a function was called with, checked against its limits ("Incorrect params
  // in function = "%s"" with the name); maxCount -1 for no upper limit.
  int PopArgumentCount(const std::string& name, int minCount, int maxCount);

 private:
  struct TVariable {
    std::string Name;
    std::optional<TVariant> Value;
  };
  struct TFunction {
    std::string Name;
    TZParserFunction Function;
  };
  enum TTokenType { ttNone, ttOperator, ttName, ttInteger, ttFloat, ttString, ttBoolean };
  // What may come next while compiling: an operand or a prefix operator; an operator after an
  // operand; only NOT after an operator.
  enum TParserState { stOperandNext, stOperand, stOperator };

  TTokenType ReadToken(std::string& text, std::string& token) const;
  int ParseExpression(int level, std::string& text, int depth);
  void ParseOperand(TTokenType type, const std::string& token, std::string& text, int depth);
  void ParseFunctionCall(const std::string& name, std::string& text, int depth);
  void Append(TVariant value, TZParseItemKind kind);
  void DeclareVariable(const std::string& name);
  TVariable* FindVariable(const std::string& upperName);
  const TVariable* FindVariable(const std::string& upperName) const;
  void EvaluateOperator(const std::string& op);

  std::string equation_;
  std::vector<TZParseItem> items_;
  std::vector<TVariant> stack_;
  std::vector<TVariable> variables_;
  std::vector<TFunction> functions_;
  TParserState state_ = stOperandNext;
};

#pragma once
// The evaluator's built-in functions.
class TZParser;

// Registers NOW, MAX, MIN, IIF, SUM, SIN, COS, TAN, EXP, LN, ABS, SQRT, INLIST and BETWEEN, in this
// order.
void RegisterStandardFunctions(TZParser& parser);

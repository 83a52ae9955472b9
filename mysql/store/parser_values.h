#pragma once
// The values the expression evaluator works with and its operations on them. Values are held as
// Null, 32-bit or 64-bit integers, doubles, strings or booleans; every binary operation first
// converts its right operand to the type of its left one (CoerceToType).
//
// Choices where the evaluator's rules leave it open: Null equals Null and comes before every value;
// strings order like the record store's string columns; arithmetic on booleans, and AND, OR, XOR on
// a boolean and a number, are type mismatches; "-", "*", "/" and "%" read strings as numbers; whole
// numbers that leave the 64-bit range continue as doubles; fractions become integers rounded half to
// even, and the sign rule of "^" takes the exponent cut toward zero.
#include <string>

#include "platform/variant.h"

// The value in one of the held types: currency, decimal and unsigned values become doubles, dates
// their SQL date-time text.
TVariant NormalizeValue(const TVariant& value);
// b converted to the type of a (nothing happens when either is Null).
TVariant CoerceToType(const TVariant& a, const TVariant& b);
// A value as a condition: numbers are true when not 0, strings when their number is not 0.
bool ValueToBoolean(const TVariant& value);
// Negative, zero or positive, after converting b to the type of a.
int CompareValues(const TVariant& a, const TVariant& b);

// The binary operators "+", "-", "*", "/", "%", "^", the comparisons, AND, OR, XOR, LIKE and
// STARTING; "Incorrect operation" for any other operator text.
TVariant ApplyOperator(const std::string& op, const TVariant& a, const TVariant& b);
// The prefix minus.
TVariant NegateValue(const TVariant& value);
// NOT.
TVariant NotValue(const TVariant& value);

// A value taken as a double (strings by their number); "Types mismatch" for others.
double ValueToDouble(const TVariant& value);
// A finite result; "Invalid floating point operation" for NaN, "Floating point overflow" beyond.
double CheckedResult(double value);

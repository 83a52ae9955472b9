#pragma once
// Failures of the expression evaluator.
#include "platform/errors.h"

// A malformed expression or a value the evaluator cannot work with.
class EParseException : public Exception {
 public:
  using Exception::Exception;
};

// A calculation without a result: division by zero, a logarithm or square root outside its domain,
// a result beyond the floating-point range.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

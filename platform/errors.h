#pragma once
// The system's failures: exceptions carrying the message text, all from one base.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A text that is not a valid number, date or time.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A list index out of bounds.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// Failures of the MySQL access layer and of the dataset framework.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// A silent failure: ends an operation without a message for the user.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

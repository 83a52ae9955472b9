#pragma once
// The system's failures: exceptions carrying the message text, all from one base.
#include <cstdint>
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

// The open transaction ended before its COMMIT: the server ended it on its own (a deadlock, a lost
// connection, a rejected COMMIT), or it was rolled back because a statement could not be taken back
// alone. What it held since the last commit is gone and no work can go on in it, so whoever meets this
// stops what it was doing instead of going on with the next row. what() is the statement's own
// failure; Consequence says what became of the transaction.
class ETransactionEnded : public EDatabaseError {
 public:
  ETransactionEnded(const std::string& message, const std::string& consequence)
      : EDatabaseError(message), Consequence(consequence) {}
  std::string Consequence;
};

// The connection was lost, or the server's cluster node lost its quorum, while a COMMIT was on its
// way: the server may have made it or not.
class ECommitOutcomeUnknown : public ETransactionEnded {
 public:
  using ETransactionEnded::ETransactionEnded;
  int64_t Rows = -1;  // the rows that the COMMIT was to keep, when whoever raised it knows them
  std::string Cause = "the connection was lost";  // what happened while the COMMIT was on its way
};

// A silent failure: ends an operation without a message for the user.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

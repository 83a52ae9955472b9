#pragma once
// Local files for LOAD DATA LOCAL INFILE: the client sends the server only the file that the statement
// being run names. Any other file the server asks for is refused, so a server cannot read the
// client's files on its own.
#include <mysql.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mysql/sql/sql_literals.h"

class TGrowingFile;

// The file a "LOAD DATA|XML [LOW_PRIORITY|CONCURRENT] LOCAL INFILE 'name'" statement names, its
// literal read as the session reads literals; none for any other statement.
std::optional<std::string> LocalInfileName(std::string_view statement,
                                           TLiteralEscaping escaping = TLiteralEscaping::Backslash);

class TLocalInfileGuard {
 public:
  // Takes over the handle's local-file requests; the handle must not outlive the guard.
  void Install(MYSQL* handle);
  // The statement about to run: the only one whose file may be sent; once it is done, none.
  void Expect(std::string_view statement, TLiteralEscaping escaping = TLiteralEscaping::Backslash) {
    allowedFile_ = LocalInfileName(statement, escaping);
  }
  void StatementDone() { allowedFile_.reset(); }
  bool Allows(const std::string& requestedFile) const { return allowedFile_ && *allowedFile_ == requestedFile; }
  // The file that the expected statement names, when it is still being written.
  std::shared_ptr<TGrowingFile> ExpectedGrowingFile() const;

  // The library's local-file callbacks; userData is the guard.
  static int Init(void** state, const char* fileName, void* userData);
  static int Read(void* state, char* buffer, unsigned int length);
  static void End(void* state);
  static int Error(void* state, char* message, unsigned int size);

 private:
  std::optional<std::string> allowedFile_;
};

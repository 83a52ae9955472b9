#include "mysql/driver/local_infile.h"

#include <errmsg.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/growing_file.h"
#include "mysql/sql/mysql_scanner.h"
#include "mysql/sql/sql_text.h"

namespace {

struct TInfileState {
  int fd = -1;
  std::string error;
  // A file still being written: read through its writer's descriptor, and only what the writer has
  // finished, never beyond.
  std::shared_ptr<TGrowingFile> growing;
  uint64_t sent = 0;
};

// Up to `length` bytes of the file; 0 at its end, -1 on failure.
int ReadSome(TInfileState& infile, char* buffer, size_t length) {
  ssize_t count;
  do count = ::read(infile.fd, buffer, length);
  while (count < 0 && errno == EINTR);
  if (count < 0) infile.error = std::string("Cannot read local file: ") + std::strerror(errno);
  return static_cast<int>(count);
}

int ReadGrowing(TInfileState& infile, char* buffer, unsigned int length) {
  const TGrowingFile::TProgress progress = infile.growing->WaitBeyond(infile.sent);
  if (!progress.Failure.empty()) {
    infile.error = progress.Failure;
    return -1;
  }
  const uint64_t ready = progress.Ready - infile.sent;
  if (ready == 0) return 0;  // whole and all sent
  const long count = infile.growing->ReadAt(buffer, std::min<uint64_t>(length, ready), infile.sent);
  if (count < 0) {
    infile.error = std::string("Cannot read local file: ") + std::strerror(errno);
    return -1;
  }
  if (count == 0) {
    infile.error = "Cannot read local file: it ends before what was written to it";
    return -1;
  }
  infile.sent += static_cast<uint64_t>(count);
  return static_cast<int>(count);
}

}  // namespace

void TLocalInfileGuard::Install(MYSQL* handle) { CliSetLocalInfileHandler(handle, Init, Read, End, Error, this); }

std::shared_ptr<TGrowingFile> TLocalInfileGuard::ExpectedGrowingFile() const {
  return allowedFile_ ? TGrowingFile::Find(*allowedFile_) : nullptr;
}

int TLocalInfileGuard::Init(void** state, const char* fileName, void* userData) {
  auto* infile = new TInfileState;
  *state = infile;
  std::string name = fileName ? fileName : "";
  if (!static_cast<TLocalInfileGuard*>(userData)->Allows(name)) {
    infile->error = "LOAD DATA LOCAL INFILE refused: the server asked for the file '" + name +
                    "', which the statement being run does not name";
    return 1;
  }
  // The file this run writes is sent from its own descriptor, never looked up again by its name.
  infile->growing = TGrowingFile::Find(name);
  if (infile->growing) return 0;
  infile->fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (infile->fd < 0) {
    infile->error = "Cannot open local file '" + name + "': " + std::strerror(errno);
    return 1;
  }
  return 0;
}

int TLocalInfileGuard::Read(void* state, char* buffer, unsigned int length) {
  auto* infile = static_cast<TInfileState*>(state);
  return infile->growing ? ReadGrowing(*infile, buffer, length) : ReadSome(*infile, buffer, length);
}

void TLocalInfileGuard::End(void* state) {
  auto* infile = static_cast<TInfileState*>(state);
  if (!infile) return;
  if (infile->fd >= 0) ::close(infile->fd);
  delete infile;
}

int TLocalInfileGuard::Error(void* state, char* message, unsigned int size) {
  auto* infile = static_cast<TInfileState*>(state);
  std::string text = infile ? infile->error : std::string("LOAD DATA LOCAL INFILE failed");
  if (size > 0) {
    size_t length = std::min<size_t>(text.size(), size - 1);
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
  }
  return CR_UNKNOWN_ERROR;
}

std::optional<std::string> LocalInfileName(std::string_view statement, TLiteralEscaping escaping) {
  // Only a statement whose first word is LOAD sends a file: one that starts with another word (or
  // with nothing) is known by its first letter, before any scanning.
  const size_t first = statement.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  const char initial = statement[first];
  const bool letter = (initial >= 'A' && initial <= 'Z') || (initial >= 'a' && initial <= 'z');
  if (letter && initial != 'L' && initial != 'l') return std::nullopt;
  // Nor does a statement without the word LOCAL: most of the others need no scanner either.
  auto sameLetter = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
  const std::string_view local = "LOCAL";
  if (std::search(statement.begin(), statement.end(), local.begin(), local.end(), sameLetter) == statement.end())
    return std::nullopt;
  TZMySqlScanner scanner;
  scanner.SetText(std::string(statement));
  int position = 0, line = 0;
  std::string token;
  auto next = [&]() { return scanner.NextToken(position, line, token); };
  auto isWord = [&](const char* word) { return TextEquals(token, word); };
  next();
  if (!isWord("LOAD")) return std::nullopt;
  next();
  if (!isWord("DATA") && !isWord("XML")) return std::nullopt;
  next();
  if (isWord("LOW_PRIORITY") || isWord("CONCURRENT")) next();
  if (!isWord("LOCAL")) return std::nullopt;
  next();
  if (!isWord("INFILE")) return std::nullopt;
  if (next() != skString) return std::nullopt;
  if (escaping == TLiteralEscaping::QuotesDoubled) return scanner.TZSqlScanner::UnquoteLiteral(token);
  return scanner.UnquoteLiteral(token);
}

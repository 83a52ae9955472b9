#include "mysql/driver/local_infile.h"

#include <errmsg.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "mysql/driver/client_calls.h"
#include "mysql/sql/mysql_scanner.h"
#include "mysql/sql/sql_text.h"

namespace {

struct TInfileState {
  std::FILE* file = nullptr;
  std::string error;
};

}  // namespace

void TLocalInfileGuard::Install(MYSQL* handle) { CliSetLocalInfileHandler(handle, Init, Read, End, Error, this); }

int TLocalInfileGuard::Init(void** state, const char* fileName, void* userData) {
  auto* infile = new TInfileState;
  *state = infile;
  std::string name = fileName ? fileName : "";
  if (!static_cast<TLocalInfileGuard*>(userData)->Allows(name)) {
    infile->error = "LOAD DATA LOCAL INFILE refused: the server asked for the file '" + name +
                    "', which the statement being run does not name";
    return 1;
  }
  infile->file = std::fopen(name.c_str(), "rb");
  if (!infile->file) {
    infile->error = "Cannot open local file '" + name + "': " + std::strerror(errno);
    return 1;
  }
  return 0;
}

int TLocalInfileGuard::Read(void* state, char* buffer, unsigned int length) {
  auto* infile = static_cast<TInfileState*>(state);
  size_t count = std::fread(buffer, 1, length, infile->file);
  if (count < length && std::ferror(infile->file)) {
    infile->error = std::string("Cannot read local file: ") + std::strerror(errno);
    return -1;
  }
  return static_cast<int>(count);
}

void TLocalInfileGuard::End(void* state) {
  auto* infile = static_cast<TInfileState*>(state);
  if (!infile) return;
  if (infile->file) std::fclose(infile->file);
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

std::optional<std::string> LocalInfileName(const std::string& statement) {
  // A statement without the word LOCAL sends no file: most statements need no scanner.
  auto sameLetter = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
  const std::string_view local = "LOCAL";
  if (std::search(statement.begin(), statement.end(), local.begin(), local.end(), sameLetter) == statement.end())
    return std::nullopt;
  TZMySqlScanner scanner;
  scanner.SetText(statement);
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
  return scanner.UnquoteLiteral(token);
}

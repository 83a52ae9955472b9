/*
 * Names the per-user data directory, checks that it exists, and maps file names and database or
 * table names onto paths in it; nothing here creates the directory or writes a file.
 */
#include "import/jobs/data_directory.h"

#include <cstdlib>
#include <filesystem>

#include "platform/errors.h"

std::string DataDirectory() {
  const char* home = std::getenv("HOME");
  std::string directory = home ? home : "";
  // A HOME of "/home/u" gives "/home/u/.zarn/.kelvado/"; an unset or empty HOME gives
  // "/.zarn/.kelvado/".
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory + ".zarn/.kelvado/";
}

namespace {

// The path as one word of a shell command: single-quoted when it holds anything but plain characters.
std::string ShellWord(const std::string& path) {
  // Each quote inside becomes '\'' (close, escaped quote, reopen), so "it's" comes out as
  // 'it'\''s'.
  if (path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") == std::string::npos)
    return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

void RequireDataDirectory() {
  const std::string directory = DataDirectory();
  if (!std::filesystem::is_directory(directory))
    throw Exception("The data directory " + directory + " does not exist; create it with: mkdir -p " +
                    ShellWord(directory));
}

std::string DataFilePath(const std::string& fileName) {
  // Any name holding a "/" anywhere counts as a path, relative or absolute, and is left as it
  // stands.
  return fileName.find('/') != std::string::npos ? fileName : DataDirectory() + fileName;
}

std::string FileNamePart(std::string_view name) {
  std::string part(name);
  for (char& c : part)
    if (c == '/') c = '_';
  return part;
}

#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/streams.h"
#include "platform/string_utils.h"
#include "platform/text_encoding.h"

namespace {

// Decimal, or hexadecimal after "0x"/"0X", with an optional sign; false when the text is not one
// whole number that fits an int.
bool ParseInteger(std::string_view text, int& result) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  result = static_cast<int>(value);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
}

// The file's bytes are decoded into UTF-8 first (a byte order mark dropped, text that is not UTF-8
// read as Windows-1252), so the file is written back in UTF-8. Lines end at LF, CR LF or a lone CR.
void TIniFile::Parse(std::string_view bytes) {
  const std::string decoded = DecodeTextFile(bytes);
  std::string_view text = decoded;
  TSection* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = &SectionForWrite(line.substr(1, line.size() - 2));
      continue;
    }
    if (!current) continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      current->Entries.push_back({std::string(line), ""});
    } else {
      current->Entries.push_back(
          {std::string(TrimRight(line.substr(0, equals))), std::string(TrimLeft(line.substr(equals + 1)))});
    }
  }
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view name) const {
  for (const TSection& section : sections_)
    if (section.Name == name) return &section;
  return nullptr;
}

TIniFile::TSection& TIniFile::SectionForWrite(std::string_view name) {
  for (TSection& section : sections_)
    if (section.Name == name) return section;
  sections_.push_back({std::string(name), {}});
  return sections_.back();
}

const TIniFile::TEntry* TIniFile::FindEntry(std::string_view section, std::string_view key) const {
  const TSection* found = FindSection(section);
  if (!found) return nullptr;
  for (const TEntry& entry : found->Entries)
    if (entry.Key == key) return &entry;
  return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
  const TEntry* entry = FindEntry(section, key);
  return entry ? entry->Value : def;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const TEntry* entry = FindEntry(section, key);
  int value = 0;
  return entry && ParseInteger(entry->Value, value) ? value : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TSection& target = SectionForWrite(section);
  for (TEntry& entry : target.Entries) {
    if (entry.Key == key) {
      entry.Value = value;
      return;
    }
  }
  target.Entries.push_back({std::string(key), std::string(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
  const TSection* found = FindSection(section);
  return found && !found->Entries.empty();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

void TIniFile::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (const TSection& section : sections_)
    if (!section.Entries.empty()) sections.Add(section.Name);
}

void TIniFile::ReadSection(std::string_view section, TStringList& keys) const {
  keys.Clear();
  if (const TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries) keys.Add(entry.Key);
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& lines) const {
  lines.Clear();
  if (const TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries) lines.Add(entry.Key + "=" + entry.Value);
}

void TIniFile::EraseSection(std::string_view section) {
  std::erase_if(sections_, [&](const TSection& s) { return s.Name == section; });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  for (TSection& s : sections_)
    if (s.Name == section) std::erase_if(s.Entries, [&](const TEntry& e) { return e.Key == key; });
}

std::string TIniFile::Text() const {
  std::string text;
  for (const TSection& section : sections_) {
    if (section.Entries.empty()) continue;
    text += '[' + section.Name + "]\n";
    for (const TEntry& entry : section.Entries) text += entry.Key + '=' + entry.Value + '\n';
    text += '\n';
  }
  return text;
}

namespace {

void WriteAll(int fd, const std::string& text, const std::string& fileName) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      throw EWriteError(Format("Cannot write file %s: %s", fileName.c_str(), std::strerror(errno)));
    }
    written += static_cast<size_t>(n);
  }
}

mode_t DefaultFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a path names, through any links; the path itself when there is no file yet.
std::string ResolvedPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result(real);
  std::free(real);
  return result;
}

}  // namespace

// The text goes into a new file beside the old one, which it then replaces: a failed write (a full
// disk) leaves the old file whole. The new file takes the old one's mode and owner. Where no file can
// be made beside it (a folder without write access), the old file is rewritten in place.
void TIniFile::UpdateFile() const {
  const std::string target = ResolvedPath(fileName_);
  const std::string text = Text();
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;

  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    WriteInPlace(target, text);
    return;
  }
  try {
    mode_t mode = OwnerOnly ? 0600 : exists ? (old.st_mode & 07777) : DefaultFileMode();
    // Keeping the owner takes privileges; without them the new file is the writer's.
    if (exists) {
      [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, mode) != 0)
      throw EFCreateError(Format("Cannot create file %s: %s", fileName_.c_str(), std::strerror(errno)));
    WriteAll(fd, text, fileName_);
    if (::fsync(fd) != 0)
      throw EWriteError(Format("Cannot write file %s: %s", fileName_.c_str(), std::strerror(errno)));
    if (::close(fd) != 0) {
      fd = -1;
      throw EWriteError(Format("Cannot write file %s: %s", fileName_.c_str(), std::strerror(errno)));
    }
    fd = -1;
    if (::rename(temp.c_str(), target.c_str()) != 0)
      throw EFCreateError(Format("Cannot create file %s: %s", fileName_.c_str(), std::strerror(errno)));
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
}

void TIniFile::WriteInPlace(const std::string& path, const std::string& text) const {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, OwnerOnly ? 0600 : 0666);
  // An existing file keeps its mode on open; a password must not stay readable by others.
  if (fd >= 0 && OwnerOnly && ::fchmod(fd, 0600) != 0) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0)
    throw EFCreateError(Format("Cannot create file %s: %s", fileName_.c_str(), std::strerror(errno)));
  try {
    WriteAll(fd, text, fileName_);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

/*
 * Holds an INI file as ordered sections of ordered key/value entries. The constructor reads the
 * file through ReadRegularFile and Parse, reads and writes then work on these lists alone, and
 * UpdateFile writes Text() back. Lookups compare names exactly and take the first match; writes
 * change the first matching entry or append one. Entries of a file read as Windows-1252 also keep
 * their value's undecoded bytes in Raw, which writing that key clears.
 */
#include "platform/ini_file.h"

#include <charconv>

#include "platform/regular_file.h"
#include "platform/streams.h"
#include "platform/string_utils.h"
#include "platform/text_encoding.h"

bool ParseIniInteger(std::string_view text, int64_t& result) {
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
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // The magnitude is read unsigned and checked against the signed range: "-9223372036854775808"
  // fits, "9223372036854775808" does not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : INT64_MAX;
  if (magnitude > limit) return false;
  // The subtraction wraps in unsigned arithmetic, so 2^63 becomes INT64_MIN and smaller magnitudes
  // become their negatives.
  result = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool ParseIniInteger(std::string_view text, int& result) {
  int64_t value = 0;
  // The 64-bit parse runs first so that values outside int fail instead of wrapping: "0xFFFFFFFF"
  // gives false.
  if (!ParseIniInteger(text, value) || value < INT32_MIN || value > INT32_MAX) return false;
  result = static_cast<int>(value);
  return true;
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::string text;
  readResult_ = ReadRegularFile(fileName_, text, readError_);
  // Only a file read whole is parsed; readResult_ also tells UpdateFile later whether writing over
  // the file is allowed.
  if (readResult_ == frrRead) Parse(text);
}

void TIniFile::SetText(std::string_view text) {
  sections_.clear();
  Parse(text);
}

// The file's bytes are decoded into UTF-8 first (a byte order mark dropped, text that is not UTF-8
// read as Windows-1252), so the file is written back in UTF-8. Lines end at LF, CR LF or a lone CR.
// Windows-1252 gives every byte below 128 its ASCII character, so such a file's own bytes split into
// the same lines, sections and entries as its decoded text: each part is decoded on its own, and each
// value keeps its bytes.
void TIniFile::Parse(std::string_view bytes) {
  TTextEncoding encoding = TTextEncoding::Utf8;
  size_t bom = 0;
  DetectByteOrderMark(bytes, encoding, bom);
  // The Windows-1252 path is taken only when no byte order mark named another encoding and the
  // bytes after any mark are not valid UTF-8.
  readAsWindows1252_ = encoding == TTextEncoding::Utf8 && !IsValidUtf8(bytes.substr(bom));
  if (!readAsWindows1252_) {
    ParseLines(DecodeTextFile(bytes), [&](std::string_view section, std::string_view key, std::string_view value) {
      SectionForWrite(section).Entries.push_back({std::string(key), std::string(value), ""});
    });
    return;
  }
  auto decoded = [](std::string_view part) {
    std::string text;
    AppendWindows1252AsUtf8(part, text);
    return text;
  };
  // Lines are split on the undecoded bytes; each name and value is decoded on its own, and Raw
  // keeps the value's bytes.
  ParseLines(bytes.substr(bom), [&](std::string_view section, std::string_view key, std::string_view value) {
    SectionForWrite(decoded(section)).Entries.push_back({decoded(key), decoded(value), std::string(value)});
  });
}

template <class EntryHandler>
void TIniFile::ParseLines(std::string_view text, EntryHandler entry) {
  std::string_view section;
  bool inSection = false;
  while (!text.empty()) {
    // CR LF ends the line at CR and leaves an empty line before the LF, which is skipped:
    // "a=1\r\nb=2" gives two entries.
    size_t end = text.find_first_of("\r\n");
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      inSection = true;
      continue;
    }
    // Lines before the first section header are dropped.
    if (!inSection) continue;
    size_t equals = line.find('=');
    // Only the first "=" splits: "a = b=c" gives key "a" and value "b=c". A line without "="
    // becomes a key with an empty value.
    if (equals == std::string_view::npos)
      entry(section, line, std::string_view());
    else
      entry(section, TrimRight(line.substr(0, equals)), TrimLeft(line.substr(equals + 1)));
  }
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view name) const {
  for (const TSection& section : sections_)
    if (section.Name == name) return &section;
  return nullptr;
}

TIniFile::TSection& TIniFile::SectionForWrite(std::string_view name) {
  // A section header repeated later in the file adds to the first section of that name, so each
  // name appears once.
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

std::string TIniFile::ReadRawString(std::string_view section, std::string_view key, const std::string& def) const {
  const TEntry* entry = FindEntry(section, key);
  if (!entry) return def;
  return readAsWindows1252_ && !entry->Raw.empty() ? entry->Raw : entry->Value;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const TEntry* entry = FindEntry(section, key);
  int value = 0;
  // A value that does not parse or does not fit an int gives def, as a missing key does: "12abc"
  // reads as def.
  return entry && ParseIniInteger(entry->Value, value) ? value : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer reads true, such as "2" or "0x10"; a text such as "true" does not parse
  // and gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TSection& target = SectionForWrite(section);
  for (TEntry& entry : target.Entries) {
    if (entry.Key == key) {
      entry.Value = value;
      entry.Raw.clear();
      return;
    }
  }
  target.Entries.push_back({std::string(key), std::string(value), ""});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
  const TSection* found = FindSection(section);
  // A section whose entries were all deleted counts as absent, as Text() and ReadSections leave it
  // out.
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
    // Values are written as their decoded text, never Raw, so a file read as Windows-1252 comes
    // back in UTF-8.
    for (const TEntry& entry : section.Entries) text += entry.Key + '=' + entry.Value + '\n';
    text += '\n';
  }
  return text;
}

// Only a file that was read whole, or that is not there yet, may be written over.
void TIniFile::UpdateFile() const {
  // Only frrUnreadable refuses: a missing file is created and a file read whole is replaced.
  // readResult_ is set only by the constructor, so SetText does not change this.
  if (readResult_ == frrUnreadable)
    throw EFCreateError(Format("Cannot replace %s: it was not read (%s)", fileName_.c_str(), readError_.c_str()));
  ReplaceRegularFile(fileName_, Text(), OwnerOnly);
}

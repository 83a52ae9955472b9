/*
 * TStringList keeps its lines in a vector, and every indexed access goes through CheckIndex, which
 * raises EListError. Name and value lookups split a line at its first '=' and compare names
 * without regard to case; the first match wins.
 */
#include "platform/string_list.h"

#include "platform/errors.h"
#include "platform/string_utils.h"

// The limit is inclusive: Insert passes Count(), so it may append at the end, while the others
// pass Count() - 1.
void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index > limit) throw EListError(Format("List index out of bounds (%d)", index));
}

const std::string& TStringList::Strings(int index) const {
  CheckIndex(index, Count() - 1);
  return lines_[index];
}

void TStringList::SetStrings(int index, std::string line) {
  CheckIndex(index, Count() - 1);
  lines_[index] = std::move(line);
}

void TStringList::Insert(int index, std::string line) {
  CheckIndex(index, Count());
  lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count() - 1);
  lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(lines_[i], text)) return i;
  return -1;
}

std::string TStringList::Names(int index) const {
  const std::string& line = Strings(index);
  // "a=b=c" has the name "a" and the value "b=c"; a line without '=' gives an empty name and an
  // empty value.
  size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& line = Strings(index);
  size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    size_t eq = lines_[i].find('=');
    if (eq != std::string::npos && SameText(std::string_view(lines_[i]).substr(0, eq), name)) return i;
  }
  return -1;
}

// An absent name and an empty value both answer "".
std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// Every line, the last one included, ends with '\n'; SetText on this text gives back the same
// lines.
std::string TStringList::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  lines_.clear();
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // Removes one '\r' from a CR LF ending, so both line-ending styles read alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    // A last line with no '\n' is still kept: "a\nb" gives two lines, while "a\n" and "a" each
    // give one.
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

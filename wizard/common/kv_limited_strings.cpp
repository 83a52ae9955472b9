#include "wizard/common/kv_limited_strings.h"

bool TKvLimitedStrings::MakeRoom(const std::string& text) {
  if (lines_.IndexOf(text) >= 0) return false;
  if (limit_ > 0 && lines_.Count() >= limit_) lines_.Delete(0);
  return true;
}

int TKvLimitedStrings::Add(const std::string& text) {
  if (!MakeRoom(text)) return -1;
  lines_.Add(text);
  return lines_.Count() - 1;
}

void TKvLimitedStrings::Insert(int index, const std::string& text) {
  if (MakeRoom(text)) lines_.Insert(index, text);
}

void TKvLimitedStrings::SetValue(std::string_view name, const std::string& value) {
  const int index = lines_.IndexOfName(name);
  std::string line = std::string(name) + "=" + value;
  if (value.empty()) {
    if (index >= 0) lines_.Delete(index);
  } else if (index >= 0) {
    // Replacing in place skips MakeRoom, so it neither evicts a line nor checks for duplicates.
    lines_.SetStrings(index, std::move(line));
  } else {
    Add(line);
  }
}

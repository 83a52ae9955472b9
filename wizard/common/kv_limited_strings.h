#pragma once
// A most-recently-used list: texts without duplicates (compared ignoring case), growing at the end
// and dropping its oldest line when it is full.
#include <string>
#include <string_view>

#include "platform/string_list.h"

class TKvLimitedStrings {
 public:
  // A negative limit counts as 0, and 0 means no limit.
  explicit TKvLimitedStrings(int limit) : limit_(limit < 0 ? 0 : limit) {}

  int Limit() const { return limit_; }
  const TStringList& Lines() const { return lines_; }
  int Count() const { return lines_.Count(); }
  const std::string& Strings(int index) const { return lines_.Strings(index); }
  const std::string& operator[](int index) const { return lines_.Strings(index); }

  // A text already in the list changes nothing (Add answers -1); otherwise, when the list is full,
  // the first line goes before the text is added (answering its index) or inserted.
  int Add(const std::string& text);
  void Insert(int index, const std::string& text);
  void Clear() { lines_.Clear(); }
  void Delete(int index) { lines_.Delete(index); }
  int IndexOf(std::string_view text) const { return lines_.IndexOf(text); }

  // The "name=value" reading of the lines.
  std::string Names(int index) const { return lines_.Names(index); }
  std::string ValueFromIndex(int index) const { return lines_.ValueFromIndex(index); }
  int IndexOfName(std::string_view name) const { return lines_.IndexOfName(name); }
  std::string Values(std::string_view name) const { return lines_.Values(name); }
  // Replaces the line of that name in place, or adds "name=value" (by the rules of Add); an empty
  // value removes the line.
  void SetValue(std::string_view name, const std::string& value);

 private:
  bool MakeRoom(const std::string& text);

  int limit_;
  TStringList lines_;
};

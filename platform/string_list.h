#pragma once
// An ordered list of texts with the name=value reading of its lines. Name look-ups and IndexOf
// ignore ASCII letter case.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Strings(int index) const;  // EListError when out of bounds
  const std::string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, std::string line);

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear() { lines_.clear(); }

  int IndexOf(std::string_view text) const;  // -1 when absent

  // A line "name=value": the text before the first "=" is the name (the whole line has no value).
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  int IndexOfName(std::string_view name) const;
  std::string Values(std::string_view name) const;  // empty when no line has that name

  // All lines, each followed by LF; setting splits at LF (a CR before it is dropped).
  std::string Text() const;
  void SetText(std::string_view text);

  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }
  bool operator==(const TStringList& other) const = default;

 private:
  void CheckIndex(int index, int limit) const;

  std::vector<std::string> lines_;
};

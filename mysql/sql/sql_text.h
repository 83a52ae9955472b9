#pragma once
// Comparisons of SQL texts and small statement helpers.
#include <string>
#include <string_view>
#include <vector>

// Equal without regard to the case of letters (SameText).
bool TextEquals(const std::string& a, const std::string& b);
// The shorter text equals the head of the longer one (case-sensitive); an empty text is a head only
// of another empty text.
bool HeadsEqual(const std::string& a, const std::string& b);
// Every occurrence of from replaced by to, left to right, never inside a replacement.
std::string ReplaceText(const std::string& text, const std::string& from, const std::string& to);
// The first index whose string TextEquals text, or -1.
int IndexOfText(const std::vector<std::string>& list, const std::string& text);
// The decimals of a column type text such as "decimal(10,2)"; 4 when none is written.
int DecimalsOfType(const std::string& typeText);
// Removes trailing ";" with the blanks and control characters around them; the answer is a part of
// the statement's text.
std::string_view StripTrailingSemicolons(std::string_view statement);

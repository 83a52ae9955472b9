#pragma once
// Wildcard patterns of the evaluator's LIKE: "*" any run of characters, "?" one character, "[a-c]"
// and "[!a-c]" (or "[^a-c]") one character of a set or outside it; no escape character. Characters
// are those of the UTF-8 texts, and letters compare without regard to case; a malformed set never
// matches.
#include <string_view>

// True only when the pattern matches the whole text. Text running out meets only a remaining
// pattern of exactly one "*" (so "a*" matches "a" while "a**" does not).
bool MatchesPattern(std::string_view pattern, std::string_view text);

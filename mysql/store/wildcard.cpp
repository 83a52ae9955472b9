#include "mysql/store/wildcard.h"

#include <string>
#include <vector>

#include "platform/utf8_chars.h"

namespace {

// Pattern and text are matched as folded characters, so "?" stands for one character and letters
// of any script compare without regard to case.
using TChars = std::u32string;

// Where the element at pi ends: one character, or a set up to its first "]" (the whole rest of the
// pattern when there is none).
size_t ElementEnd(const TChars& p, size_t pi) {
  if (p[pi] != '[') return pi + 1;
  size_t first = pi + 1;
  if (first < p.size() && (p[first] == '!' || p[first] == '^')) ++first;
  const size_t close = p.find(U']', first + 1);
  return close == TChars::npos ? p.size() : close + 1;
}

// Whether the element at pi (not "*") matches the character; a malformed set matches nothing.
// A set stops reading its members at the first one that matches.
bool ElementMatches(const TChars& p, size_t pi, char32_t c) {
  if (p[pi] == '?') return true;
  if (p[pi] != '[') return p[pi] == c;
  size_t i = pi + 1;
  bool negate = false;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
    negate = true;
    ++i;
  }
  if (i >= p.size() || p[i] == ']') return false;  // an empty set
  const char32_t code = c;
  bool member = false;
  while (!member) {
    if (i >= p.size()) return false;  // the pattern ends inside the set
    if (p[i] == ']') break;
    const char32_t first = p[i];
    if (i + 1 < p.size() && p[i + 1] == '-') {
      if (i + 2 >= p.size() || p[i + 2] == ']') return false;  // "-" before the closing "]"
      const char32_t last = p[i + 2];
      member = first <= code && code <= last;
      i += 3;
    } else {
      member = first == code;
      ++i;
    }
  }
  if (member && p.find(U']', i) == TChars::npos) return false;
  return member != negate;
}

// A pattern in pieces: single elements, and runs of "*" and "?" that begin with a "*".
struct TPiece {
  size_t Begin, End;
  bool IsStar;
};

std::vector<TPiece> SplitPattern(const TChars& p) {
  std::vector<TPiece> pieces;
  size_t pi = 0;
  while (pi < p.size()) {
    size_t end = pi + 1;
    const bool star = p[pi] == '*';
    if (star)
      while (end < p.size() && (p[end] == '*' || p[end] == '?')) ++end;
    else
      end = ElementEnd(p, pi);
    pieces.push_back({pi, end, star});
    pi = end;
  }
  return pieces;
}

}  // namespace

// Works from the last piece back: matches[ti] tells whether the pattern from the current piece on
// matches the text from ti on. A run "*...?" skips its "?" characters in the text, then lets the
// next element start at any later position where it could match; so the time is bounded by the
// pattern length times the text length, whatever the pattern.
bool MatchesPattern(std::string_view patternText, std::string_view textText) {
  const TChars p = FoldedChars(patternText), t = FoldedChars(textText);
  const size_t textSize = t.size();
  std::vector<char> matches(textSize + 1, 0), previous(textSize + 1, 0);
  matches[textSize] = 1;  // pattern and text used up together
  const std::vector<TPiece> pieces = SplitPattern(p);
  for (size_t k = pieces.size(); k-- > 0;) {
    const TPiece& piece = pieces[k];
    previous.swap(matches);  // previous: from the next piece on
    if (!piece.IsStar) {
      for (size_t ti = 0; ti < textSize; ++ti)
        matches[ti] = ElementMatches(p, piece.Begin, t[ti]) && previous[ti + 1];
      matches[textSize] = 0;  // text used up before the pattern
      continue;
    }
    size_t questionMarks = 0;
    for (size_t i = piece.Begin; i < piece.End; ++i) questionMarks += p[i] == '?';
    // later[k]: the next element matches at some text position from k on.
    std::vector<char> later(textSize + 1, 0);
    if (piece.End < p.size()) {
      const char32_t next = p[piece.End];
      for (size_t ti = textSize; ti-- > 0;)
        later[ti] = later[ti + 1] || ((next == t[ti] || next == '[') && previous[ti]);
    }
    for (size_t ti = 0; ti < textSize; ++ti) {
      const size_t skipped = ti + questionMarks;
      if (skipped > textSize)
        matches[ti] = 0;
      else if (piece.End == p.size())
        matches[ti] = 1;
      else
        matches[ti] = skipped < textSize && later[skipped];
    }
    matches[textSize] = piece.End - piece.Begin == 1 && piece.End == p.size();  // exactly "*"
  }
  return matches[0] != 0;
}

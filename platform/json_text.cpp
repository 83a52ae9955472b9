/*
 * Checks JSON syntax without building any value. TJsonScan moves one cursor through the text, and
 * each grammar rule is a method that advances it and answers whether the text there matched.
 * Object and Array recurse through Value with a nesting depth that Value refuses beyond kDeepest.
 * Whole then requires that only blanks follow the value.
 */
#include "platform/json_text.h"

namespace {

constexpr int kDeepest = 512;  // nesting that a value may reach; deeper texts are refused, not followed

class TJsonScan {
 public:
  explicit TJsonScan(std::string_view text) : text_(text) {}

  bool Whole() {
    Blanks();
    if (!Value(0)) return false;
    Blanks();
    return at_ == text_.size();
  }

 private:
  bool More() const { return at_ < text_.size(); }
  // '\0' stands for the end of the text; Value passes it to Number, which fails on it.
  char Peek() const { return More() ? text_[at_] : '\0'; }
  void Blanks() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Digits() {
    const size_t start = at_;
    while (More() && Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  bool Value(int depth) {
    // The top value has depth 0 and each container adds one for its members, so 513 nested arrays
    // pass and 514 fail.
    if (depth > kDeepest) return false;
    switch (Peek()) {
      case '{': return Object(depth);
      case '[': return Array(depth);
      case '"': return String();
      case 't': return Word("true");
      case 'f': return Word("false");
      case 'n': return Word("null");
      default: return Number();
    }
  }
  bool Object(int depth) {
    ++at_;
    Blanks();
    if (Take('}')) return true;
    // A comma must be followed by another member, so "{"a":1,}" fails in String.
    do {
      Blanks();
      if (!String()) return false;
      Blanks();
      if (!Take(':')) return false;
      Blanks();
      if (!Value(depth + 1)) return false;
      Blanks();
    } while (Take(','));
    return Take('}');
  }
  bool Array(int depth) {
    ++at_;
    Blanks();
    if (Take(']')) return true;
    do {
      Blanks();
      if (!Value(depth + 1)) return false;
      Blanks();
    } while (Take(','));
    return Take(']');
  }
  bool String() {
    if (!Take('"')) return false;
    while (More()) {
      const unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      // Control characters must be escaped inside a string.
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (!More()) return false;
      const char escaped = text_[at_++];
      if (escaped == 'u') {
        for (int i = 0; i < 4; ++i) {
          const char h = Peek();
          if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) return false;
          ++at_;
        }
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool Number() {
    // An optional minus, then a lone 0 or digits not led by 0, then an optional fraction and
    // exponent that each need a digit: "-0.5e+3" passes, while "01", "1." and "+1" fail.
    Take('-');
    if (Take('0')) {
      if (Peek() >= '0' && Peek() <= '9') return false;
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

bool IsJsonText(std::string_view text) { return TJsonScan(text).Whole(); }

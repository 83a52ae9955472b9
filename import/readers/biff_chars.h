#pragma once
// The characters of BIFF8 strings as UTF-8. A string stores its characters either compressed (one
// byte each: the code units U+0000-U+00FF) or as 16-bit little-endian UTF-16 code units, and may
// switch between the two where it runs on into a CONTINUE record, even between the two halves of a
// surrogate pair.
#include <cstddef>
#include <cstdint>
#include <string>

class TBiffCharDecoder {
 public:
  explicit TBiffCharDecoder(std::string& out) : out_(out) {}
  // Appends count characters of one width.
  void Append(const unsigned char* chars, size_t count, bool wide);
  // Ends the string: a high surrogate whose low half never came becomes U+FFFD, as does every
  // other unpaired surrogate, since UTF-8 cannot hold one.
  void Finish();

 private:
  std::string& out_;
  uint16_t pendingHigh_ = 0;  // a high surrogate waiting for its low half
};

#pragma once
// The characters of BIFF8 strings as UTF-8. A string stores its characters either compressed (one
// byte each: the code units U+0000-U+00FF) or as 16-bit little-endian UTF-16 code units, and may
// switch between the two where it runs on into a CONTINUE record, even between the two halves of a
// surrogate pair.
#include <cstddef>
#include <string>

class TBiffCharDecoder {
 public:
  explicit TBiffCharDecoder(std::string& out) : out_(out) {}
  // Appends count characters of one width.
  void Append(const unsigned char* chars, size_t count, bool wide);
  // Ends the string. A surrogate without its other half is no character: like every invalid unit of
  // UTF-16 text it leaves the byte 0xFF, which is never UTF-8, so that the value fails where it is
  // stored instead of landing changed.
  void Finish();

 private:
  std::string& out_;
  std::string pendingHigh_;  // the two bytes of a high surrogate whose low half is still to come
};

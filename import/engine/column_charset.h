#pragma once
// What a destination column's character set can hold. A bulk load hands the server UTF-8 text, which
// the server converts into each column's character set; a character that set lacks would be stored
// as "?" with no more than a warning. The bulk road checks each value before it writes its row.
#include <string>
#include <string_view>

class TColumnCharset {
 public:
  // `name` as the server names it ("utf8mb4", "latin1", "cp1251", ...). A set this check does not
  // know, and "binary", hold everything: the server decides about them.
  explicit TColumnCharset(std::string name);
  ~TColumnCharset();
  TColumnCharset(const TColumnCharset&) = delete;
  TColumnCharset& operator=(const TColumnCharset&) = delete;

  const std::string& Name() const { return name_; }
  // The text as a message shows it: bytes that are not UTF-8 written as \xNN.
  static std::string Shown(std::string_view text);
  // Empty when the column holds every character of the UTF-8 text; else why it does not, naming the
  // first character it lacks (or the first byte that is not UTF-8).
  std::string Misfit(std::string_view text) const;

 private:
  enum TReach { rAll, rBasicPlane, rAscii, rCodePage, rUnknown };

  std::string CodePageMisfit(std::string_view text) const;

  std::string name_;
  TReach reach_ = rUnknown;
  void* converter_ = nullptr;  // iconv_t from UTF-8 into the code page
  bool latin1_ = false;        // the server's latin1: Windows-1252 and the five control characters it leaves
};

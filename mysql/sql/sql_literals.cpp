#include "mysql/sql/sql_literals.h"

std::string MySqlEscape(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 8 + 1);
  for (char c : text) {
    switch (c) {
      case '\0': result += "\\0"; break;
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      case '\x1a': result += "\\Z"; break;
      case '"':
      case '\'':
      case '\\':
        result += '\\';
        result += c;
        break;
      default: result += c;
    }
  }
  return result;
}

std::string HexLiteral(const std::string& bytes) {
  if (bytes.empty()) return "NULL";
  static const char kDigits[] = "0123456789ABCDEF";
  std::string result = "0x";
  result.reserve(2 + bytes.size() * 2);
  for (unsigned char b : bytes) {
    result += kDigits[b >> 4];
    result += kDigits[b & 15];
  }
  return result;
}

std::string ByteaLiteral(const std::string& bytes) {
  if (bytes.empty()) return "NULL";
  std::string result;
  for (unsigned char b : bytes) {
    if (b == '\'') result += "\\\\047";
    else if (b == '\\') result += "\\\\134";
    else if (b >= 32 && b <= 126) result += static_cast<char>(b);
    else result += "\\\\" + OctalByte(b);
  }
  return result;
}

std::string OctalByte(uint8_t byte) {
  return {static_cast<char>('0' + byte / 64), static_cast<char>('0' + byte % 64 / 8),
          static_cast<char>('0' + byte % 8)};
}

std::string StringFromBuffer(const char* buffer, size_t length) {
  return buffer ? std::string(buffer, length) : std::string();
}

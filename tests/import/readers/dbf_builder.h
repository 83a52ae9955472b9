#pragma once
// Builds small DBF tables byte by byte, for layouts that the fixture producers do not write.
#include <cstdint>
#include <string>
#include <vector>

namespace dbfbuild {

struct TDbfField {
  std::string name;
  char type;
  int length;
};

inline std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

struct TTableLayout {
  uint8_t version = 0x03;
  uint8_t languageDriver = 0;  // names the code page of the text
  std::vector<TDbfField> fields;
  std::vector<std::string> records;  // deletion byte and field bytes
  int64_t recordCount = -1;          // header's count; -1: the number of records
  int recordLength = -1;             // header's record length; -1: 1 + the fields' lengths
  int headerSlack = 0;               // bytes after the descriptor terminator
  bool endMarker = true;
};

inline std::string DbfTable(const TTableLayout& layout) {
  int sum = 1;
  for (const auto& f : layout.fields) sum += f.length;
  int headerLength = 32 + 32 * static_cast<int>(layout.fields.size()) + 1 + layout.headerSlack;
  std::string out(1, static_cast<char>(layout.version));
  out += std::string(3, '\x01');
  out += Le32(static_cast<uint32_t>(layout.recordCount < 0 ? layout.records.size() : layout.recordCount));
  out += Le16(headerLength) + Le16(layout.recordLength < 0 ? sum : layout.recordLength);
  out += std::string(17, '\0') + static_cast<char>(layout.languageDriver) + std::string(2, '\0');
  for (const auto& f : layout.fields) {
    std::string d(32, '\0');
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    out += d;
  }
  out += '\x0D';
  out += std::string(static_cast<size_t>(layout.headerSlack), '\0');
  for (const auto& r : layout.records) out += r;
  if (layout.endMarker) out += '\x1A';
  return out;
}

// Field bytes: text padded on the right (C fields) or on the left (N fields).
inline std::string Left(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }
inline std::string Right(const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; }

}  // namespace dbfbuild

#pragma once
// The generated workbook of the sheet benchmarks: rows of 10 columns (integers, shared strings,
// decimals, dates, booleans, amounts) in the first worksheet of a compound file.
#include <string>
#include <vector>

#include "tests/import/readers/biff_builder.h"

namespace bench_workbook {

using namespace biff;

constexpr int kColumns = 10;
constexpr int kUniqueStrings = 5000;

// A shared string's character count, option byte and characters. Non-ASCII strings are 20
// characters of which 6 are not ASCII: even ones 16-bit (Greek, Cyrillic, CJK), odd ones compressed
// (Latin-1 letters).
inline std::string SharedStringItem(int i, bool intl) {
  std::string digits = std::to_string(100000 + i);
  if (!intl) {
    std::string text = "customer " + digits;
    return U16(static_cast<int>(text.size())) + U8(0) + text;
  }
  std::string tail = " client " + digits.substr(1);
  if (i % 2 == 1) return U16(20) + U8(0) + "\xe9\xe0\xfc\xf6\xdf\xe7" + tail + " ";
  std::string chars;
  for (int unit : {0x03A9, 0x03BC, 0x0416, 0x0436, 0x6771, 0x4EAC}) chars += U16(unit);
  for (char c : tail + " ") chars += U16(static_cast<unsigned char>(c));
  return U16(20) + U8(1) + chars;
}

// The shared string table, split into CONTINUE records between strings.
inline std::string SharedStrings(bool intl) {
  std::vector<std::string> records;
  std::string body = U32(kUniqueStrings) + U32(kUniqueStrings);
  for (int i = 0; i < kUniqueStrings; ++i) {
    std::string item = SharedStringItem(i, intl);
    if (body.size() + item.size() > 8224) {
      records.push_back(body);
      body.clear();
    }
    body += item;
  }
  records.push_back(body);
  std::string out = Record(0x00FC, records[0]);
  for (size_t i = 1; i < records.size(); ++i) out += Record(0x003C, records[i]);
  return out;
}

// Columns: integer (RK), shared string, decimal (NUMBER), date (RK, date format), shared string,
// negative decimal, small integer (RK), boolean, shared string, amount (NUMBER, "#,##0.00").
inline std::string Workbook(int rows, bool intl) {
  std::string globals = Xf(0) + Xf(14) + Xf(4) + SharedStrings(intl);
  std::string sheetName = "Data";
  std::string boundSheetBody = U32(0) + U8(0) + U8(0) + U8(static_cast<int>(sheetName.size())) + U8(0) + sheetName;
  std::string head = Bof(0x0005) + globals;
  uint32_t sheetOffset = static_cast<uint32_t>(head.size() + 4 + boundSheetBody.size() + 4);
  std::string stream = head + Record(0x0085, U32(sheetOffset) + boundSheetBody.substr(4)) + Eof();
  stream += Bof(0x0010) + Record(0x0200, U32(0) + U32(rows) + U16(0) + U16(kColumns) + U16(0));
  for (int r = 0; r < rows; ++r) {
    stream += Rk(r, 0, 0, (static_cast<uint32_t>(r) << 2) | 2);
    stream += Record(0x00FD, Cell(r, 1, 0) + U32(r % kUniqueStrings));
    stream += Number(r, 2, 0, r * 1.25 + 0.001);
    stream += Rk(r, 3, 1, (static_cast<uint32_t>(40000 + r % 3000) << 2) | 2);
    stream += Record(0x00FD, Cell(r, 4, 0) + U32((r * 7) % kUniqueStrings));
    stream += Number(r, 5, 0, -r / 3.0);
    stream += Rk(r, 6, 0, (static_cast<uint32_t>(r % 100) << 2) | 2);
    stream += BoolErr(r, 7, r % 2, 0);
    stream += Record(0x00FD, Cell(r, 8, 0) + U32((r * 13) % kUniqueStrings));
    stream += Number(r, 9, 2, r * 100.5);
  }
  return CompoundFile(stream + Eof());
}

}  // namespace bench_workbook

using bench_workbook::Workbook;

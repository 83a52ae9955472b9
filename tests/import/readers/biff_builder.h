#pragma once
// Builds small BIFF8 workbook streams and wraps them into OLE2 compound files, for the cases that
// no spreadsheet program writes on request (damaged chains, encrypted markers, odd record layouts).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace biff {

inline std::string U8(int v) { return std::string(1, static_cast<char>(v & 0xFF)); }
inline std::string U16(int v) { return U8(v) + U8(v >> 8); }
inline std::string U32(uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>(v >> 16)); }
inline std::string F64(double v) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &v, 8);
  return bytes;
}

inline std::string Record(int id, const std::string& body) { return U16(id) + U16(static_cast<int>(body.size())) + body; }

inline std::string Bof(int sheetType) { return Record(0x0809, U16(0x0600) + U16(sheetType) + std::string(12, '\0')); }
inline std::string Eof() { return Record(0x000A, ""); }
inline std::string Xf(int formatIndex) { return Record(0x00E0, U16(0) + U16(formatIndex) + std::string(16, '\0')); }
inline std::string Format(int index, const std::string& text) {
  return Record(0x041E, U16(index) + U16(static_cast<int>(text.size())) + U8(0) + text);
}
inline std::string Cell(int row, int col, int xf) { return U16(row) + U16(col) + U16(xf); }
inline std::string Number(int row, int col, int xf, double v) { return Record(0x0203, Cell(row, col, xf) + F64(v)); }
inline std::string Rk(int row, int col, int xf, uint32_t rk) { return Record(0x027E, Cell(row, col, xf) + U32(rk)); }
inline std::string Label(int row, int col, const std::string& text) {
  return Record(0x0204, Cell(row, col, 0) + U16(static_cast<int>(text.size())) + U8(0) + text);
}
inline std::string BoolErr(int row, int col, int value, int isError) {
  return Record(0x0205, Cell(row, col, 0) + U8(value) + U8(isError));
}

// A workbook stream: globals (BOF, the given XF formats, extra records), then one worksheet.
inline std::string Workbook(const std::string& globals, const std::string& sheet) {
  return Bof(0x0005) + globals + Eof() + Bof(0x0010) + sheet + Eof();
}

struct TCompoundOptions {
  bool reverseSectors = false;  // lay the stream's sectors out last to first
  int freeSectorsBefore = 0;    // unused sectors before the stream (pushes its numbers up)
  int sectorShift = 9;          // 512-byte sectors; 12 for 4096
  const char* streamName = "Workbook";
};

// One 128-byte directory entry: a UTF-16 name, its type (5 root, 2 stream), child, start and size.
inline std::string DirectoryEntry(const std::string& name, int type, int32_t child, int32_t start, uint32_t size) {
  std::string entry;
  for (char c : name) entry += U16(c);
  entry += U16(0);
  entry.resize(64, '\0');
  entry += U16(static_cast<int>(2 * (name.size() + 1))) + U8(type) + U8(1) + U32(0xFFFFFFFF) + U32(0xFFFFFFFF) +
           U32(static_cast<uint32_t>(child)) + std::string(36, '\0') + U32(static_cast<uint32_t>(start)) + U32(size) +
           U32(0);
  return entry;
}

// A compound file holding the stream as "Workbook" (so that other readers find it too); the
// stream's chain ends with ENDOFCHAIN. Sector table sectors beyond the header's 109 are listed in
// extra list sectors. The header's mini stream cutoff is 0, so that a small stream too lies in
// sectors of its own.
inline std::string CompoundFile(std::string stream, const TCompoundOptions& options = {}) {
  const int32_t kFree = -1, kEnd = -2, kTableSector = -3, kListSector = -4;
  const int size = 1 << options.sectorShift, perSector = size / 4;
  const uint32_t streamSize = static_cast<uint32_t>(stream.size());
  stream.resize((stream.size() + size - 1) / size * size, '\0');
  int streamSectors = static_cast<int>(stream.size() / size);
  int directorySector = options.freeSectorsBefore + streamSectors;
  int data = directorySector + 1;
  int tableSectors = 0, listSectors = 0;
  for (;;) {  // the table must also cover its own sectors and the list sectors
    int total = data + tableSectors + listSectors;
    int needTable = (total + perSector - 1) / perSector;
    int needList = needTable > 109 ? (needTable - 109 + perSector - 2) / (perSector - 1) : 0;
    if (needTable == tableSectors && needList == listSectors) break;
    tableSectors = needTable;
    listSectors = needList;
  }
  int total = data + tableSectors + listSectors;
  std::vector<int32_t> table(static_cast<size_t>(tableSectors) * perSector, kFree);
  std::vector<int> physical(static_cast<size_t>(streamSectors));
  for (int i = 0; i < streamSectors; ++i)
    physical[i] = options.freeSectorsBefore + (options.reverseSectors ? streamSectors - 1 - i : i);
  for (int i = 0; i < streamSectors; ++i) table[physical[i]] = i + 1 < streamSectors ? physical[i + 1] : kEnd;
  table[directorySector] = kEnd;
  for (int i = 0; i < tableSectors; ++i) table[data + i] = kTableSector;
  for (int i = 0; i < listSectors; ++i) table[data + tableSectors + i] = kListSector;

  std::string file(static_cast<size_t>(total + 1) * size, '\0');
  auto sector = [&file, size](int n) { return file.data() + static_cast<size_t>(n + 1) * size; };
  for (int i = 0; i < streamSectors; ++i) std::memcpy(sector(physical[i]), stream.data() + i * size, size);
  for (int i = 0; i < tableSectors; ++i) std::memcpy(sector(data + i), table.data() + i * perSector, size);
  std::string directory = DirectoryEntry("Root Entry", 5, 1, kEnd, 0) +
                          DirectoryEntry(options.streamName, 2, -1, streamSectors ? physical[0] : kEnd, streamSize);
  std::memcpy(sector(directorySector), directory.data(), directory.size());

  std::string header = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0') + U16(0x3E) +
                       U16(options.sectorShift == 9 ? 3 : 4) + U16(0xFFFE) + U16(options.sectorShift) + U16(6) +
                       std::string(10, '\0') + U32(tableSectors) + U32(directorySector) + U32(0) + U32(0) + U32(kEnd) +
                       U32(0) + U32(listSectors ? data + tableSectors : kEnd) + U32(listSectors);
  for (int i = 0; i < 109; ++i) header += U32(i < tableSectors ? data + i : kFree);
  std::memcpy(file.data(), header.data(), 512);
  for (int l = 0; l < listSectors; ++l) {
    std::string list;
    for (int e = 0; e < perSector - 1; ++e) {
      int index = 109 + l * (perSector - 1) + e;
      list += U32(index < tableSectors ? data + index : kFree);
    }
    list += U32(l + 1 < listSectors ? data + tableSectors + l + 1 : kEnd);
    std::memcpy(sector(data + tableSectors + l), list.data(), size);
  }
  return file;
}

// Offset in a CompoundFile (no list sectors, 512-byte sectors) of the table entry of sector s.
inline size_t TableEntryOffset(const std::string& file, int s) {
  uint32_t firstTableSector;
  std::memcpy(&firstTableSector, file.data() + 76, 4);
  return (firstTableSector + 1) * 512 + 4 * static_cast<size_t>(s);
}

}  // namespace biff

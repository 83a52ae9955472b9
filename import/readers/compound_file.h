#pragma once
// The container side of an .xls file: an OLE2 compound file read just far enough to hand out the
// workbook stream. Its directory is not used: the stream is the one whose sector starts with a BIFF8
// BOF record, and it is read by following its chain in the sector allocation table. A file without
// the compound-file signature is read from its BOF record up to the end of that 512-byte block.
// Damage (a table or chain that leaves the file or loops) raises an Exception naming it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/readers/file_reader.h"

class TCompoundFile {
 public:
  // False when the file cannot be opened.
  bool Open(const std::string& fileName);
  void Close();

  // Reads the sector allocation table (all of it, also the part listed outside the header) and
  // looks for the workbook stream. False when no BOF record is found.
  bool FindWorkbook();

  // Copies up to count bytes of the stream: fewer only at the end of its chain.
  size_t Read(void* dest, size_t count);

  // The sector allocation table: entry s is the sector after sector s in its chain.
  const std::vector<int32_t>& SectorTable() const { return sectorTable_; }
  uint32_t SectorSize() const { return sectorSize_; }

 private:
  void ReadSectorTable(const unsigned char* header);
  std::vector<int32_t> SectorTableSectors(const unsigned char* header);
  void ReadSector(int64_t sector, void* dest);
  int64_t SectorOffset(int64_t sector) const { return (sector + 1) * sectorSize_; }
  int64_t SectorsInFile() const;
  bool NextSector();

  TFileReader file_;
  std::vector<int32_t> sectorTable_;
  uint32_t sectorSize_ = 512;
  int64_t position_ = 0;       // file offset of the next stream byte
  int64_t blockEnd_ = 0;       // end of the sector (or 512-byte block) being read
  int64_t currentSector_ = -1;  // -1: no chain to follow (not a compound file)
  int64_t sectorsFollowed_ = 0;
};

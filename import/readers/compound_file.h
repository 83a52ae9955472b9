#pragma once
// The container side of an .xls file: an OLE2 compound file read just far enough to hand out the
// workbook stream, the "Workbook" stream of the root storage in the file's directory (an embedded
// workbook lives in a storage of its own and is never taken for it). The stream is read by
// following its chain in the sector allocation table, or from the mini stream when it is small. A
// file without the compound-file signature is read from its first BIFF8 BOF record at the start of
// a 512-byte block up to the end of that block. Damage (a table or chain that leaves the file or
// loops, a directory entry out of place) raises an Exception naming it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "import/readers/file_reader.h"

class TCompoundFile {
 public:
  // False when the file cannot be opened; OpenError says why.
  bool Open(const std::string& fileName);
  void Close();
  const std::string& OpenError() const { return file_.OpenError(); }
  // Whether the file changed since it was opened.
  bool Changed() const { return file_.Changed(); }

  // Reads the sector allocation table (all of it, also the part listed outside the header) and
  // finds the workbook stream. False when it does not begin with a BIFF8 BOF record (or, outside a
  // compound file, no block does); an Exception when a compound file holds no "Workbook" stream.
  bool FindWorkbook();

  // Copies up to count bytes of the stream: fewer only at the end of its chain.
  size_t Read(void* dest, size_t count);

  // The sector allocation table: entry s is the sector after sector s in its chain.
  const std::vector<int32_t>& SectorTable() const { return sectorTable_; }
  uint32_t SectorSize() const { return sectorSize_; }

 private:
  struct TDirectoryEntry {
    std::string Name;  // as UTF-16 letters below 128 allow; others as '?'
    uint8_t Type = 0;
    int32_t Left = -1, Right = -1, Child = -1;
    int32_t Start = -1;
    uint64_t Size = 0;
  };
  void ReadSectorTable(const unsigned char* header);
  std::vector<int32_t> SectorTableSectors(const unsigned char* header);
  // The sectors of the chain that starts at `start`, checked to stay in the file and not to loop;
  // `what` names the chain in the message of damage.
  std::vector<int64_t> Chain(int64_t start, const std::string& what) const;
  void ReadDirectory(const unsigned char* header);
  // The root storage's child named `name` (without regard to ASCII case), or null.
  const TDirectoryEntry* RootChild(const std::string& name) const;
  void StartStream(const TDirectoryEntry& stream, const unsigned char* header);
  void LoadMiniStream(const TDirectoryEntry& stream, const unsigned char* header);
  void ReadSector(int64_t sector, void* dest);
  int64_t SectorOffset(int64_t sector) const { return (sector + 1) * sectorSize_; }
  int64_t SectorsInFile() const;
  bool NextSector();
  size_t ReadChain(void* dest, size_t count);  // Read of a stream outside the mini stream

  TFileReader file_;
  std::vector<int32_t> sectorTable_;
  std::vector<TDirectoryEntry> directory_;
  std::string miniStream_;   // a small workbook stream, read whole from the mini stream
  bool inMiniStream_ = false;
  size_t miniPosition_ = 0;
  int64_t remaining_ = std::numeric_limits<int64_t>::max();  // bytes of the stream not yet read
  uint32_t sectorSize_ = 512;
  int64_t position_ = 0;       // file offset of the next stream byte
  int64_t blockEnd_ = 0;       // end of the sector (or 512-byte block) being read
  int64_t currentSector_ = -1;  // -1: no chain to follow (not a compound file)
  int64_t sectorsFollowed_ = 0;
};

#include "import/readers/compound_file.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace {
constexpr unsigned char kSignature[4] = {0xD0, 0xCF, 0x11, 0xE0};
constexpr size_t kHeaderSize = 512;
constexpr int64_t kScanBlock = 512;
constexpr size_t kHeaderTableEntries = 109;
constexpr size_t kHeaderTableOffset = 76;
constexpr uint16_t kBiff8Bof = 0x0809;

uint32_t Le32(const unsigned char* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

[[noreturn]] void Damaged(const std::string& what) { throw Exception("Compound file is damaged: " + what); }
}  // namespace

bool TCompoundFile::Open(const std::string& fileName) {
  Close();
  return file_.Open(fileName);
}

void TCompoundFile::Close() {
  file_.Close();
  sectorTable_.clear();
  sectorSize_ = 512;
  position_ = blockEnd_ = 0;
  currentSector_ = -1;
  sectorsFollowed_ = 0;
}

int64_t TCompoundFile::SectorsInFile() const {
  int64_t data = file_.Size() - sectorSize_;  // the header takes the first sector's place
  return data > 0 ? (data + sectorSize_ - 1) / sectorSize_ : 0;
}

void TCompoundFile::ReadSector(int64_t sector, void* dest) {
  if (sector < 0 || sector >= SectorsInFile()) Damaged("a sector number lies outside the file");
  int64_t got = file_.ReadAt(SectorOffset(sector), dest, sectorSize_);
  if (got < 0) throw Exception("Compound file cannot be read");
  if (got != sectorSize_) Damaged("a table sector is cut short");
}

// The numbers of the table's sectors: the first 109 stand in the header, the rest in a chain of
// list sectors whose last entry names the next one.
std::vector<int32_t> TCompoundFile::SectorTableSectors(const unsigned char* header) {
  uint32_t count = Le32(header + 44);
  if (count > SectorsInFile()) Damaged("the sector table is larger than the file");
  std::vector<int32_t> sectors;
  sectors.reserve(count);
  for (size_t i = 0; i < kHeaderTableEntries && sectors.size() < count; ++i)
    sectors.push_back(static_cast<int32_t>(Le32(header + kHeaderTableOffset + 4 * i)));
  const size_t perSector = sectorSize_ / 4;
  std::vector<unsigned char> list(sectorSize_);
  int64_t listSector = static_cast<int32_t>(Le32(header + 68));
  // Every list sector adds at least 127 numbers, so this ends after count / 127 + 1 sectors.
  while (sectors.size() < count) {
    ReadSector(listSector, list.data());
    for (size_t i = 0; i + 1 < perSector && sectors.size() < count; ++i)
      sectors.push_back(static_cast<int32_t>(Le32(list.data() + 4 * i)));
    listSector = static_cast<int32_t>(Le32(list.data() + 4 * (perSector - 1)));
  }
  return sectors;
}

void TCompoundFile::ReadSectorTable(const unsigned char* header) {
  uint16_t shift = static_cast<uint16_t>(header[30] | (header[31] << 8));
  if (shift != 9 && shift != 12) Damaged("unknown sector size");
  sectorSize_ = 1u << shift;
  std::vector<int32_t> sectors = SectorTableSectors(header);
  const size_t perSector = sectorSize_ / 4;
  sectorTable_.assign(sectors.size() * perSector, -1);
  std::vector<unsigned char> raw(sectorSize_);
  for (size_t i = 0; i < sectors.size(); ++i) {
    ReadSector(sectors[i], raw.data());
    for (size_t e = 0; e < perSector; ++e)
      sectorTable_[i * perSector + e] = static_cast<int32_t>(Le32(raw.data() + 4 * e));
  }
}

bool TCompoundFile::FindWorkbook() {
  unsigned char header[kHeaderSize] = {};
  int64_t got = file_.ReadAt(0, header, sizeof header);
  if (got < 0) throw Exception("Compound file cannot be read");
  if (got >= 4 && std::memcmp(header, kSignature, sizeof kSignature) == 0) {
    if (got < static_cast<int64_t>(kHeaderSize)) Damaged("the header is cut short");
    ReadSectorTable(header);
  }
  for (int64_t offset = 0; offset + 2 <= file_.Size(); offset += kScanBlock) {
    unsigned char id[2];
    if (file_.ReadAt(offset, id, sizeof id) != sizeof id) break;
    if ((id[0] | (id[1] << 8)) != kBiff8Bof) continue;
    position_ = offset;
    if (sectorTable_.empty()) {
      blockEnd_ = offset + kScanBlock;
      currentSector_ = -1;
    } else {
      currentSector_ = offset / sectorSize_ - 1;
      blockEnd_ = SectorOffset(currentSector_) + sectorSize_;
    }
    sectorsFollowed_ = 0;
    return true;
  }
  return false;
}

bool TCompoundFile::NextSector() {
  if (currentSector_ < 0) return false;
  if (currentSector_ >= static_cast<int64_t>(sectorTable_.size())) Damaged("the stream leaves the sector table");
  int64_t next = sectorTable_[static_cast<size_t>(currentSector_)];
  if (next < 0) return false;  // end of the chain
  if (next >= SectorsInFile()) Damaged("the stream's sector chain leaves the file");
  if (++sectorsFollowed_ > SectorsInFile()) Damaged("the stream's sector chain runs in a loop");
  currentSector_ = next;
  position_ = SectorOffset(next);
  blockEnd_ = position_ + sectorSize_;
  return true;
}

size_t TCompoundFile::Read(void* dest, size_t count) {
  char* out = static_cast<char*>(dest);
  size_t done = 0;
  while (done < count) {
    if (position_ >= blockEnd_ && !NextSector()) break;
    size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count - done), blockEnd_ - position_));
    int64_t got = file_.ReadAt(position_, out + done, take);
    if (got < 0) throw Exception("Compound file cannot be read");
    done += static_cast<size_t>(got);
    position_ += got;
    if (static_cast<size_t>(got) < take) {  // the file ends inside the sector: so does the stream
      blockEnd_ = position_;
      currentSector_ = -1;
      break;
    }
  }
  return done;
}

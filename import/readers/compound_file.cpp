/*
 * Reads the workbook stream of a compound document, or of a plain BIFF file without one. After
 * Open, FindWorkbook reads the header, builds sectorTable_ from the table's sectors, loads the
 * directory and looks for the Workbook entry among the root's children. A stream below the
 * header's cutoff is copied whole into miniStream_; a larger one is read lazily, sector by sector
 * along its chain, through Read, ReadChain and NextSector. Without the signature it scans 512-byte
 * blocks for a BIFF8 BOF id and reads from there with no chain behind it. Close clears the tables
 * and the read position.
 */
#include "import/readers/compound_file.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/string_utils.h"

namespace {
// The first four bytes of a compound file's header; without them the file is scanned as plain
// BIFF.
constexpr unsigned char kSignature[4] = {0xD0, 0xCF, 0x11, 0xE0};
constexpr size_t kHeaderSize = 512;
constexpr int64_t kScanBlock = 512;
// The header holds the first 109 sector-table numbers from byte 76 on: 76 + 109 * 4 = 512, its
// end.
constexpr size_t kHeaderTableEntries = 109;
constexpr size_t kHeaderTableOffset = 76;
constexpr uint16_t kBiff8Bof = 0x0809;
constexpr size_t kEntrySize = 128;
constexpr uint8_t kStorageEntry = 1, kStreamEntry = 2, kRootEntry = 5;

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
  directory_.clear();
  miniStream_.clear();
  inMiniStream_ = false;
  miniPosition_ = 0;
  // The largest value means no limit: Read then never counts it down, as in the scan of a plain
  // file.
  remaining_ = std::numeric_limits<int64_t>::max();
  sectorSize_ = 512;
  position_ = blockEnd_ = 0;
  currentSector_ = -1;
  sectorsFollowed_ = 0;
}

int64_t TCompoundFile::SectorsInFile() const {
  // A partial last sector counts whole: 512-byte sectors and a file of 1212 bytes give (700 + 511)
  // / 512 = 2.
  int64_t data = file_.Size() - sectorSize_;  // the header takes the first sector's place
  return data > 0 ? (data + sectorSize_ - 1) / sectorSize_ : 0;
}

void TCompoundFile::ReadSector(int64_t sector, void* dest) {
  // Table, list, directory and mini-table sectors come here; a short read of one is damage, not an
  // end.
  if (sector < 0 || sector >= SectorsInFile()) Damaged("a sector number lies outside the file");
  int64_t got = file_.ReadAt(SectorOffset(sector), dest, sectorSize_);
  if (got < 0) throw Exception("Compound file cannot be read");
  if (got != sectorSize_) Damaged("a table sector is cut short");
}

// The numbers of the table's sectors: the first 109 stand in the header, the rest in a chain of
// list sectors whose last entry names the next one.
std::vector<int32_t> TCompoundFile::SectorTableSectors(const unsigned char* header) {
  // The header's count of table sectors, at byte 44, cannot exceed the sectors the file has.
  uint32_t count = Le32(header + 44);
  if (count > SectorsInFile()) Damaged("the sector table is larger than the file");
  std::vector<int32_t> sectors;
  sectors.reserve(count);
  for (size_t i = 0; i < kHeaderTableEntries && sectors.size() < count; ++i)
    sectors.push_back(static_cast<int32_t>(Le32(header + kHeaderTableOffset + 4 * i)));
  const size_t perSector = sectorSize_ / 4;
  std::vector<unsigned char> list(sectorSize_);
  // The first list sector's number, at byte 68. Read as signed, an end marker is negative, so
  // ReadSector raises if the list ends before count is reached.
  int64_t listSector = static_cast<int32_t>(Le32(header + 68));
  // Every list sector adds at least 127 numbers, so this ends after count / 127 + 1 sectors.
  while (sectors.size() < count) {
    ReadSector(listSector, list.data());
    // The last number of each list sector names the next one, so a 512-byte sector adds 127
    // numbers.
    for (size_t i = 0; i + 1 < perSector && sectors.size() < count; ++i)
      sectors.push_back(static_cast<int32_t>(Le32(list.data() + 4 * i)));
    listSector = static_cast<int32_t>(Le32(list.data() + 4 * (perSector - 1)));
  }
  return sectors;
}

void TCompoundFile::ReadSectorTable(const unsigned char* header) {
  // The sector size as a power of two at byte 30: 9 gives 512 bytes, 12 gives 4096.
  uint16_t shift = static_cast<uint16_t>(header[30] | (header[31] << 8));
  if (shift != 9 && shift != 12) Damaged("unknown sector size");
  sectorSize_ = 1u << shift;
  std::vector<int32_t> sectors = SectorTableSectors(header);
  const size_t perSector = sectorSize_ / 4;
  // Each table sector gives sectorSize_ / 4 entries: 128 for 512-byte sectors.
  sectorTable_.assign(sectors.size() * perSector, -1);
  std::vector<unsigned char> raw(sectorSize_);
  for (size_t i = 0; i < sectors.size(); ++i) {
    ReadSector(sectors[i], raw.data());
    for (size_t e = 0; e < perSector; ++e)
      sectorTable_[i * perSector + e] = static_cast<int32_t>(Le32(raw.data() + 4 * e));
  }
}

// Follows the table from start until a negative number. A sector outside the file or the table
// raises, and so does a chain longer than the file's sector count, which must repeat a sector.
std::vector<int64_t> TCompoundFile::Chain(int64_t start, const std::string& what) const {
  std::vector<int64_t> sectors;
  for (int64_t sector = start; sector >= 0; sector = sectorTable_[static_cast<size_t>(sector)]) {
    if (sector >= SectorsInFile() || sector >= static_cast<int64_t>(sectorTable_.size()))
      Damaged(what + " leaves the file");
    if (static_cast<int64_t>(sectors.size()) >= SectorsInFile()) Damaged(what + " runs in a loop");
    sectors.push_back(sector);
  }
  return sectors;
}

void TCompoundFile::ReadDirectory(const unsigned char* header) {
  std::vector<unsigned char> sector(sectorSize_);
  // The directory's first sector stands at byte 48 of the header.
  for (int64_t s : Chain(static_cast<int32_t>(Le32(header + 48)), "the directory's sector chain")) {
    ReadSector(s, sector.data());
    for (size_t at = 0; at + kEntrySize <= sectorSize_; at += kEntrySize) {
      const unsigned char* e = sector.data() + at;
      TDirectoryEntry entry;
      // The name's length in bytes stands at 64, capped at the 64-byte field; each UTF-16 unit up
      // to the first zero becomes one character, '?' above ASCII.
      const size_t nameBytes = std::min<size_t>(e[64] | (e[65] << 8), 64);
      for (size_t i = 0; i + 1 < nameBytes; i += 2) {
        const unsigned letter = e[i] | (e[i + 1] << 8);
        if (letter == 0) break;
        entry.Name += letter < 128 ? static_cast<char>(letter) : '?';
      }
      entry.Type = e[66];
      entry.Left = static_cast<int32_t>(Le32(e + 68));
      entry.Right = static_cast<int32_t>(Le32(e + 72));
      entry.Child = static_cast<int32_t>(Le32(e + 76));
      entry.Start = static_cast<int32_t>(Le32(e + 116));
      // With 512-byte sectors only the low half of the size counts: old writers left the high half unset.
      entry.Size = Le32(e + 120) | (sectorSize_ == 512 ? 0 : uint64_t{Le32(e + 124)} << 32);
      directory_.push_back(std::move(entry));
    }
  }
  // Entry 0 must be the root, type 5, because RootChild and the mini stream start from it.
  if (directory_.empty() || directory_[0].Type != kRootEntry) Damaged("the directory has no root entry");
}

const TCompoundFile::TDirectoryEntry* TCompoundFile::RootChild(const std::string& name) const {
  // The children form a tree through their left and right siblings; every entry is visited at most once.
  std::vector<int32_t> pending{directory_[0].Child};
  std::vector<bool> seen(directory_.size(), false);
  while (!pending.empty()) {
    const int32_t index = pending.back();
    pending.pop_back();
    if (index < 0 || static_cast<size_t>(index) >= directory_.size()) continue;
    if (seen[static_cast<size_t>(index)]) Damaged("the directory runs in a loop");
    seen[static_cast<size_t>(index)] = true;
    const TDirectoryEntry& entry = directory_[static_cast<size_t>(index)];
    // A storage may match too; StartStream then raises because it is no stream.
    if ((entry.Type == kStreamEntry || entry.Type == kStorageEntry) && SameText(entry.Name, name)) return &entry;
    pending.push_back(entry.Left);
    pending.push_back(entry.Right);
  }
  return nullptr;
}

// A stream below the header's cutoff lies in the mini stream: 64-byte pieces inside the chain of the
// root entry, chained by the mini table. It is small, so it is read whole.
void TCompoundFile::LoadMiniStream(const TDirectoryEntry& stream, const unsigned char* header) {
  const uint16_t shift = static_cast<uint16_t>(header[32] | (header[33] << 8));
  // The mini sector size as a power of two at byte 32; 6 gives 64-byte pieces.
  if (shift == 0 || shift >= 12) Damaged("unknown mini sector size");
  const size_t miniSize = size_t{1} << shift;
  // The root entry's chain holds the mini stream's pieces back to back.
  const std::vector<int64_t> container = Chain(directory_[0].Start, "the mini stream's sector chain");
  std::vector<int32_t> miniTable;
  std::vector<unsigned char> sector(sectorSize_);
  // The mini table's first sector stands at byte 60 of the header.
  for (int64_t s : Chain(static_cast<int32_t>(Le32(header + 60)), "the mini table's sector chain")) {
    ReadSector(s, sector.data());
    for (size_t e = 0; e < sectorSize_ / 4; ++e) miniTable.push_back(static_cast<int32_t>(Le32(sector.data() + 4 * e)));
  }
  miniStream_.clear();
  std::string piece(miniSize, '\0');
  for (int64_t mini = stream.Start; mini >= 0 && miniStream_.size() < stream.Size;) {
    const uint64_t offset = static_cast<uint64_t>(mini) * miniSize;
    // Piece 10 of 64 bytes in 512-byte sectors lies at offset 640: container sector 1, 128 bytes
    // in.
    if (offset / sectorSize_ >= container.size() || static_cast<size_t>(mini) >= miniTable.size())
      Damaged("the mini stream's chain leaves the mini stream");
    // More bytes than the container holds can only come from a chain that repeats.
    if (miniStream_.size() > container.size() * sectorSize_) Damaged("the mini stream's chain runs in a loop");
    const int64_t at = SectorOffset(container[offset / sectorSize_]) + static_cast<int64_t>(offset % sectorSize_);
    if (file_.ReadAt(at, piece.data(), miniSize) != static_cast<int64_t>(miniSize)) Damaged("the mini stream is cut short");
    // The last piece is cut to the stream's size.
    miniStream_.append(piece, 0, static_cast<size_t>(std::min<uint64_t>(miniSize, stream.Size - miniStream_.size())));
    mini = miniTable[static_cast<size_t>(mini)];
  }
  inMiniStream_ = true;
  miniPosition_ = 0;
}

void TCompoundFile::StartStream(const TDirectoryEntry& stream, const unsigned char* header) {
  if (stream.Type != kStreamEntry) Damaged("the \"Workbook\" entry is no stream");
  // The cutoff stands at byte 56: a smaller stream lives in the mini stream.
  if (stream.Size < Le32(header + 56)) {
    LoadMiniStream(stream, header);
    return;
  }
  if (stream.Start < 0 || stream.Start >= SectorsInFile()) Damaged("the workbook stream starts outside the file");
  Chain(stream.Start, "the stream's sector chain");  // checked whole before a record is read
  currentSector_ = stream.Start;
  position_ = SectorOffset(stream.Start);
  blockEnd_ = position_ + sectorSize_;
  sectorsFollowed_ = 0;
  // Read stops at the directory's size even where the last sector holds more bytes.
  remaining_ = static_cast<int64_t>(std::min<uint64_t>(stream.Size, std::numeric_limits<int64_t>::max()));
}

bool TCompoundFile::FindWorkbook() {
  unsigned char header[kHeaderSize] = {};
  int64_t got = file_.ReadAt(0, header, sizeof header);
  if (got < 0) throw Exception("Compound file cannot be read");
  if (got >= 4 && std::memcmp(header, kSignature, sizeof kSignature) == 0) {
    // The four signature bytes with less than a full header is damage, not a plain file.
    if (got < static_cast<int64_t>(kHeaderSize)) Damaged("the header is cut short");
    ReadSectorTable(header);
    ReadDirectory(header);
    const TDirectoryEntry* workbook = RootChild("Workbook");
    if (workbook == nullptr) {
      if (RootChild("Book") != nullptr)
        throw Exception("The file holds a \"Book\" stream, an older MS Excel format that is not read");
      throw Exception("The compound file holds no \"Workbook\" stream");
    }
    StartStream(*workbook, header);
    unsigned char id[2];
    const size_t start = Read(id, sizeof id);
    // A stream that does not open with the BIFF8 BOF id is not read, and the answer is false.
    if (start != sizeof id || (id[0] | (id[1] << 8)) != kBiff8Bof) return false;
    // Back to the stream's start: the caller reads the BOF record itself.
    StartStream(*workbook, header);
    return true;
  }
  // Without the signature, BOF ids are looked for only at multiples of 512 bytes.
  for (int64_t offset = 0; offset + 2 <= file_.Size(); offset += kScanBlock) {
    unsigned char id[2];
    if (file_.ReadAt(offset, id, sizeof id) != sizeof id) break;
    if ((id[0] | (id[1] << 8)) != kBiff8Bof) continue;
    // Reading starts at the block; with currentSector_ at -1 there is no sector after it, and
    // remaining_ is left alone.
    position_ = offset;
    blockEnd_ = offset + kScanBlock;
    currentSector_ = -1;
    sectorsFollowed_ = 0;
    return true;
  }
  return false;
}

bool TCompoundFile::NextSector() {
  // Only the chain of a compound stream has a next sector.
  if (currentSector_ < 0) return false;
  if (currentSector_ >= static_cast<int64_t>(sectorTable_.size())) Damaged("the stream leaves the sector table");
  int64_t next = sectorTable_[static_cast<size_t>(currentSector_)];
  if (next < 0) return false;  // end of the chain
  if (next >= SectorsInFile()) Damaged("the stream's sector chain leaves the file");
  // Following more sectors than the file has means the chain repeats.
  if (++sectorsFollowed_ > SectorsInFile()) Damaged("the stream's sector chain runs in a loop");
  currentSector_ = next;
  position_ = SectorOffset(next);
  blockEnd_ = position_ + sectorSize_;
  return true;
}

size_t TCompoundFile::Read(void* dest, size_t count) {
  if (inMiniStream_) {
    // The mini stream lies in memory; a request past its end gets the rest, and 0 at the end.
    const size_t take = std::min(count, miniStream_.size() - miniPosition_);
    std::memcpy(dest, miniStream_.data() + miniPosition_, take);
    miniPosition_ += take;
    return take;
  }
  // Requests are cut to the bytes the directory gives the stream.
  if (static_cast<int64_t>(count) > remaining_) count = static_cast<size_t>(remaining_);
  const size_t done = ReadChain(dest, count);
  if (remaining_ != std::numeric_limits<int64_t>::max()) remaining_ -= static_cast<int64_t>(done);
  return done;
}

size_t TCompoundFile::ReadChain(void* dest, size_t count) {
  // When the whole request lies in the current sector and the file hands out the bytes through
  // Peek, one copy suffices.
  if (static_cast<int64_t>(count) <= blockEnd_ - position_) {
    if (const char* bytes = file_.Peek(position_, count)) {
      std::memcpy(dest, bytes, count);
      position_ += static_cast<int64_t>(count);
      return count;
    }
  }
  char* out = static_cast<char*>(dest);
  size_t done = 0;
  while (done < count) {
    // At a sector's end the chain moves on; its end stops reading with fewer bytes than asked.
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

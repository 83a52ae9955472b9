#pragma once
// The BIFF records of a workbook stream, one at a time in one reusable buffer, with bounds-checked
// access to their bodies and a cursor for data that runs on into CONTINUE records (the shared string
// table, long formula strings). A damaged record raises an Exception naming it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TCompoundFile;

class TBiffRecords {
 public:
  static constexpr size_t kInitialBufferSize = 8224;
  static constexpr uint16_t kContinue = 0x003C;

  explicit TBiffRecords(TCompoundFile& stream) : stream_(stream) {}

  void Reset();
  // Reads the next record; false when fewer than 4 bytes are left. A body cut short raises.
  bool Next();
  uint16_t Id() const { return id_; }
  size_t Size() const { return size_; }
  size_t BufferSize() const { return buffer_.size(); }

  // Body values at fixed offsets; raise when the record is too short for them.
  void Need(size_t bytes) const;
  uint8_t U8(size_t offset) const;
  uint16_t U16(size_t offset) const;
  uint32_t U32(size_t offset) const;
  double F64(size_t offset) const;
  // A string of the body: character count (1 or 2 bytes) at countOffset, then the option byte, then
  // the characters; in UTF-8.
  std::string String(size_t countOffset, size_t countBytes) const;

  // Continued data: reading starts at offset of the current record and goes on in CONTINUE records.
  void StartCursor(size_t offset) { cursor_ = offset; }
  size_t Left() const { return size_ - cursor_; }
  // Moves to the next record (it must be a CONTINUE) when fewer than bytes are left in this one.
  void SwitchIfFewer(size_t bytes);
  void ReadFixed(void* dest, size_t count);
  void Skip(uint64_t count);
  // Characters that may go on in CONTINUE records, each starting with its own option byte; in UTF-8.
  std::string ReadChars(size_t count, bool wide);

 private:
  void NextContinue();
  [[noreturn]] void TooShort() const;

  TCompoundFile& stream_;
  std::vector<unsigned char> buffer_;
  uint16_t id_ = 0;
  size_t size_ = 0;
  size_t cursor_ = 0;
};

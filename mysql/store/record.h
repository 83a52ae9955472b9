#pragma once
// A record of a dataset's record store or change cache: a header (identifier, record type, bookmark
// flag) and one cell per column in descriptor order. Each cell keeps its null flag apart from its
// value, so a value may stay behind a null flag (and show again when the flag is cleared).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/variant.h"

enum TZRecordType : uint8_t {
  ztModified,
  ztInserted,
  ztDeleted,
  ztUnmodified,
};

// A set of record types.
class TZRecordTypes {
 public:
  constexpr TZRecordTypes() = default;
  constexpr TZRecordTypes(std::initializer_list<TZRecordType> types) {
    for (TZRecordType type : types) bits_ |= Bit(type);
  }
  constexpr bool Contains(TZRecordType type) const { return (bits_ & Bit(type)) != 0; }
  constexpr bool operator==(const TZRecordTypes&) const = default;

 private:
  static constexpr uint8_t Bit(TZRecordType type) { return static_cast<uint8_t>(1u << type); }
  uint8_t bits_ = 0;
};

// The value of a cell, by the column's field type:
//   ftString                                  varString, whole (never cut to DataSize)
//   ftSmallint, ftInteger                     varInteger
//   ftAutoInc, ftLargeint                     varInt64, or varUInt64 above the signed range
//   ftBoolean                                 varBoolean
//   ftFloat, ftCurrency                       varDouble
//   ftBCD                                     varDecimal, exact, without trailing fraction zeros
//   ftDate / ftTime / ftDateTime              varDate: the day alone / the time alone / to the msec
//   blob kinds (ftBlob, ftMemo, ftGraphic,    varString holding the bytes; BlobKind and BlobHandle
//   ftFmtMemo; ftBytes for PostgreSQL)        describe where they live
//   other types                               whatever the dataset stores through SetFieldData
struct TZColumnData {
  bool IsNull = true;
  uint8_t BlobKind = 0;     // 0: the bytes live in the record; else a server-side blob
  uint64_t BlobHandle = 0;  // the server's blob identifier (0 for MySQL)
  TVariant Value;
};

// The cells of a record, one per column in descriptor order. A record in a record store or change
// cache uses cells that its buffer allocated for a whole block of records at once (no allocation per
// record); any other record (a backup copy, a scratch record) owns its cells. Copying into cells of
// the same count copies cell by cell and keeps them where they are.
class TZCells {
 public:
  TZCells() = default;
  TZCells(const TZCells& other) { CopyFrom(other); }
  TZCells(TZCells&& other) noexcept { TakeFrom(other); }
  TZCells& operator=(const TZCells& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  TZCells& operator=(TZCells&& other) noexcept {
    if (this != &other) TakeFrom(other);
    return *this;
  }
  ~TZCells() { Release(); }

  // Uses count cells that the caller keeps alive for as long as the record lives.
  void Borrow(TZColumnData* cells, size_t count) {
    Release();
    data_ = cells;
    size_ = static_cast<uint32_t>(count);
    owned_ = false;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TZColumnData& operator[](size_t index) { return data_[index]; }
  const TZColumnData& operator[](size_t index) const { return data_[index]; }
  TZColumnData* begin() { return data_; }
  TZColumnData* end() { return data_ + size_; }
  const TZColumnData* begin() const { return data_; }
  const TZColumnData* end() const { return data_ + size_; }

  // count cells equal to value.
  void assign(size_t count, const TZColumnData& value) {
    if (count != size_) Reallocate(count);
    std::fill(begin(), end(), value);
  }
  // count cells; those already there keep their values, new ones are empty.
  void resize(size_t count) {
    if (count == size_) return;
    TZColumnData* old = data_;
    const size_t kept = std::min<size_t>(count, size_);
    const bool wasOwned = owned_;
    data_ = count ? new TZColumnData[count] : nullptr;
    std::move(old, old + kept, data_);
    if (wasOwned) delete[] old;
    size_ = static_cast<uint32_t>(count);
    owned_ = true;
  }

 private:
  void Release() {
    if (owned_) delete[] data_;
    data_ = nullptr;
    size_ = 0;
    owned_ = true;
  }
  // Own cells of the count, empty.
  void Reallocate(size_t count) {
    Release();
    if (count) data_ = new TZColumnData[count];
    size_ = static_cast<uint32_t>(count);
  }
  void CopyFrom(const TZCells& other) {
    if (size_ != other.size_) Reallocate(other.size_);
    std::copy(other.begin(), other.end(), data_);
  }
  void TakeFrom(TZCells& other) {
    // Borrowed cells stay with their buffer, and cells of the same count stay where they are.
    if (!other.owned_ || (!owned_ && size_ == other.size_)) {
      if (size_ != other.size_) Reallocate(other.size_);
      std::move(other.begin(), other.end(), data_);
      return;
    }
    Release();
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

  TZColumnData* data_ = nullptr;
  uint32_t size_ = 0;
  bool owned_ = true;
};

struct TZRecord {
  int32_t Identifier = 0;  // unique in its buffer since the buffer's last clear; the bookmark
  TZRecordType RecordType = ztModified;
  uint8_t BookmarkFlag = 0;  // the dataset framework's bookmark flag
  TZCells Columns;
};

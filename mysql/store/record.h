#pragma once
// A record of a dataset's record store or change cache: a header (identifier, record type, bookmark
// flag) and one cell per column in descriptor order. Each cell keeps its null flag apart from its
// value, so a value may stay behind a null flag (and show again when the flag is cleared).
#include <cstdint>
#include <initializer_list>
#include <vector>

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

struct TZRecord {
  int32_t Identifier = 0;  // unique in its buffer since the buffer's last clear; the bookmark
  TZRecordType RecordType = ztModified;
  uint8_t BookmarkFlag = 0;  // the dataset framework's bookmark flag
  std::vector<TZColumnData> Columns;
};

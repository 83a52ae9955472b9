#pragma once
// Where the records of a dataset's record store stand in its visible list, found without walking
// the list. Each known record keeps the position it had when it was placed, together with the number
// of inserts and removals logged by then; a lookup applies the ones logged since. The whole list is
// read again when the log grows long, so that a lookup never replays more than about the square root
// of the record count.
#include <cstdint>
#include <vector>

#include "mysql/store/sql_buffer.h"

class TRecordPositions {
 public:
  // The visible index of the record with the identifier, or -1 when the hints do not know it (the
  // caller then asks the store).
  int Find(TSqlBuffer& store, int identifier);
  // The record with the identifier now stands at the index (appended, or inserted there).
  void Placed(int identifier, int index);
  // A record was inserted at the index (the ones from there on moved one place down); Placed follows.
  void Inserted(int index) { Log(index, +1); }
  // The record at the index left the visible list.
  void Removed(int index) { Log(index, -1); }
  // The order changed as a whole (sorting, filtering, emptying): read everything again when asked.
  void Invalidate();

 private:
  struct THint {
    int32_t Index = -1;
    uint32_t Since = 0;  // the log length when Index was right
  };
  struct TShift {
    int32_t Index;
    int32_t Delta;
  };
  static constexpr size_t MaxLog = 4096;
  void Log(int index, int delta);
  void Rebuild(TSqlBuffer& store);

  std::vector<THint> hints_;  // by record identifier
  std::vector<TShift> log_;
  bool valid_ = false;
};

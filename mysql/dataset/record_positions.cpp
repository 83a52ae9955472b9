/*
 * Tracks where records stand in the visible list by identifier. Placed stores a hint holding the
 * index and the current log length, Inserted and Removed append shifts to the log, and Find
 * replays the shifts logged since the hint. Rebuild reads every position from the store and
 * empties the log, and Invalidate makes the next Find do that.
 */
#include "mysql/dataset/record_positions.h"

#include <cmath>

void TRecordPositions::Invalidate() {
  valid_ = false;
  hints_.clear();
  log_.clear();
}

void TRecordPositions::Log(int index, int delta) {
  if (!valid_) return;
  // Nobody asked for a while: reading everything again later costs less than replaying this.
  if (log_.size() >= MaxLog) Invalidate();
  else log_.push_back({index, delta});
}

void TRecordPositions::Placed(int identifier, int index) {
  if (!valid_ || identifier < 0) return;
  // The table grows so that the identifier can index it; the slots in between keep Index -1, which
  // Find reports as unknown.
  if (static_cast<size_t>(identifier) >= hints_.size()) hints_.resize(static_cast<size_t>(identifier) + 1);
  hints_[static_cast<size_t>(identifier)] = {index, static_cast<uint32_t>(log_.size())};
}

void TRecordPositions::Rebuild(TSqlBuffer& store) {
  hints_.assign(static_cast<size_t>(store.NextIdentifier()), THint{});
  log_.clear();
  for (int i = 0; i < store.Count(); ++i) {
    const int identifier = store.RecordAt(i)->Identifier;
    if (identifier >= 0 && static_cast<size_t>(identifier) < hints_.size()) hints_[static_cast<size_t>(identifier)] = {i, 0};
  }
  valid_ = true;
}

int TRecordPositions::Find(TSqlBuffer& store, int identifier) {
  // With 10000 records the limit is 200 shifts; below 1024 records it stays at 64.
  const double limit = std::max(64.0, std::sqrt(static_cast<double>(store.Count())) * 2);
  if (!valid_ || static_cast<double>(log_.size()) > limit) Rebuild(store);
  if (identifier < 0 || static_cast<size_t>(identifier) >= hints_.size()) return -1;
  const THint hint = hints_[static_cast<size_t>(identifier)];
  if (hint.Index < 0) return -1;
  int index = hint.Index;
  for (size_t i = hint.Since; i < log_.size(); ++i) {
    const TShift& shift = log_[i];
    if (shift.Delta > 0 && shift.Index <= index) ++index;
    if (shift.Delta < 0 && shift.Index < index) --index;
    else if (shift.Delta < 0 && shift.Index == index) return -1;  // this record left
  }
  // The replayed index is checked against the store, so a stale hint yields -1 rather than another
  // record's index.
  if (index < 0 || index >= store.Count() || store.RecordAt(index)->Identifier != identifier) return -1;
  return index;
}

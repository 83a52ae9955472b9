#pragma once
// The rows of a bulk load that the server skipped or changed with a warning, placed in the source: the
// server numbers each warning by the records it had counted when it gave it, so the place of a record
// in the bulk file follows from the records that it skipped before.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/engine/import_row.h"

class TZTransact;

// Where each record of the bulk file came from in the source, kept as runs in which the place grows
// with the record, so that a source read line after line takes one entry.
class TBulkRecordPlaces {
 public:
  // `record` counts from 1 and grows by one each call.
  void Add(int64_t record, const TRowPlace& place);
  // The place of `record`; an empty place for one never added.
  TRowPlace Of(int64_t record) const;

 private:
  struct TRun {
    int64_t FirstRecord;
    TRowPlace FirstPlace;
  };
  std::vector<TRun> runs_;
};

// A record that the server did not store (a CHECK constraint or a view's CHECK OPTION failed) or
// stored with a value it changed; a duplicate key that IGNORE or REPLACE settled is neither.
struct TBulkRowWarning {
  TRowPlace Place;
  int Code = 0;
  std::string Message;
  bool Skipped = false;  // not stored; else stored as the server changed it
};

// The warnings of the load that the shared transaction has just run, one per record that has any (a
// skip before a change), in record order; none when the server does not number its warnings.
std::optional<std::vector<TBulkRowWarning>> PlaceLoadWarnings(TZTransact& transaction,
                                                              const TBulkRecordPlaces& places);

// How many of `warnings` were skipped.
int64_t SkippedRecords(const std::vector<TBulkRowWarning>& warnings);

#pragma once
// A stream over the value of a blob or memo field of a dataset's active record. Reads see the value
// as it was when the stream was made plus the stream's own writes; every write goes into the field
// at once. Positions stay between 0 and the value's size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mysql/dataset/dataset_options.h"
#include "platform/field.h"
#include "platform/streams.h"

class TZDataset;

class TZMemoStream : public TStream {
 public:
  // "Internal fatal error" for a field the dataset's store does not know; "Not in Insert or Edit
  // mode" for a writing stream outside edit and insert state. Write mode empties the value.
  TZMemoStream(TZDataset& dataSet, TField& field, TBlobStreamMode mode);

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using TStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Empties the value and makes it null.
  void Truncate();
  bool Modified() const { return modified_; }

 private:
  TField& field_;
  std::string data_;
  bool isNull_ = true;
  size_t position_ = 0;
  bool modified_ = false;
};

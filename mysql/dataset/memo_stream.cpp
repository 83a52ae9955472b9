/*
 * Copies the field's value into a string at construction, after checking that the dataset knows
 * the field and, for a writing stream, is in edit or insert state. Read, Write and Seek then share
 * one position in that string. Each write hands the whole string back to the field, and Truncate
 * clears both the string and the field.
 */
#include "mysql/dataset/memo_stream.h"

#include <algorithm>
#include <cstring>

#include "mysql/dataset/query_dataset.h"

TZMemoStream::TZMemoStream(TZDataset& dataSet, TField& field, TBlobStreamMode mode) : field_(field) {
  if (!dataSet.DescriptorOf(field)) throw EDatabaseError("Internal fatal error");
  if (mode != bmRead && dataSet.State() != dsEdit && dataSet.State() != dsInsert)
    throw EDatabaseError("Not in Insert or Edit mode");
  const TVariant value = field.AsVariant();
  isNull_ = value.IsNull();
  if (!isNull_) data_ = field.AsString();
  // A write-mode stream starts from an empty, null value, and the field is cleared at once.
  if (mode == bmWrite) Truncate();
}

size_t TZMemoStream::Read(void* buffer, size_t count) {
  if (isNull_ || position_ >= data_.size()) return 0;
  const size_t n = std::min(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

void TZMemoStream::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  if (position_ + count > data_.size()) data_.resize(position_ + count);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ += count;
  // The whole value is set again on every write, not only the bytes just written.
  field_.SetAsString(data_);
  isNull_ = false;
  modified_ = true;
}

int64_t TZMemoStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t size = isNull_ ? 0 : static_cast<int64_t>(data_.size());
  const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? static_cast<int64_t>(position_) : size;
  // Compared before adding, so that no offset can overflow.
  const int64_t target = offset < -base ? 0 : offset > size - base ? size : base + offset;
  position_ = static_cast<size_t>(target);
  return target;
}

void TZMemoStream::Truncate() {
  data_.clear();
  position_ = 0;
  isNull_ = true;
  field_.Clear();
  modified_ = true;
}

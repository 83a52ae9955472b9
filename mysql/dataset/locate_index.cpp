/*
 * Keeps a hash index from the values of a chosen list of fields to the store's records that carry
 * them. Entries live in one vector and are chained per bucket by index, and freed entries are
 * reused through a free list. entryByRecord_ maps each record's Identifier to its entry. Prepare
 * builds the index for a store, field list and case rule; Add, Remove and Update keep it in step
 * as records change. Reset drops everything and bumps a generation, so TakeKey will not hand back
 * a key made before it.
 */
#include "mysql/dataset/locate_index.h"

#include <charconv>
#include <string_view>

#include "mysql/store/field_form.h"
#include "platform/string_utils.h"

namespace {

uint64_t CombineHash(uint64_t hash, uint64_t field) { return (hash ^ field) * 0x9e3779b97f4a7c15ULL; }

// FNV-1a: short texts (most keys are a few characters) hash in a few instructions each.
uint64_t TextHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ULL;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

}  // namespace

const TVariant* TLocateIndex::WholeNumberOf(const TSqlBuffer& store, const TSqlField& field, const TZRecord& record) {
  const TVariant* value = store.StoredValue(field, record);
  // Only integer-typed values already in the column's form count as whole numbers; a missing value
  // or any other value takes the text route.
  if (!value || (value->Type() != varInteger && value->Type() != varInt64) || !IsInFieldForm(*value, field.FieldType))
    return nullptr;
  return value;
}

void TLocateIndex::FieldText(const TSqlBuffer& store, const TSqlField& field, const TZRecord& record,
                             bool caseInsensitive, std::string& text) {
  if (const TVariant* number = WholeNumberOf(store, field, record)) {
    char digits[24];
    // The decimal digits are written straight into text, so -42 becomes "-42"; 24 characters hold
    // any 64-bit integer with its sign.
    text.assign(digits, std::to_chars(digits, digits + sizeof digits, number->AsInt64Raw()).ptr);
    return;
  }
  // A text in a string column is its own SQL text.
  const TVariant* value = store.StoredValue(field, record);
  // Only a string value in a string column skips GetFieldSqlText; every other value hashes by its
  // SQL text.
  if (value && field.FieldType == ftString && value->Type() == varString)
    text = value->AsStringRaw();
  else
    text = store.GetFieldSqlText(field, record);
  // Upper-casing makes "abc" and "ABC" hash alike under a case-insensitive key; numbers have
  // already returned and are never upper-cased.
  if (caseInsensitive) AnsiUpperCaseInPlace(text);
}

std::unique_ptr<TLocateKey> TLocateIndex::TakeKey(const TSqlBuffer& store, const std::string& fieldList) {
  // The cached key is reused only for the same store, reset generation and field list. The move
  // leaves key_ empty, so a second call builds a new key.
  if (key_ && key_->Store == &store && key_->Generation == resets_ && key_->FieldList == fieldList)
    return std::move(key_);
  auto key = std::make_unique<TLocateKey>();
  key->FieldList = fieldList;
  key->FieldIndexes = store.ParseFieldList(fieldList);
  for (int index : key->FieldIndexes) key->Fields.push_back(store.SqlFields().FieldAt(index));
  key->Scratch.Columns.resize(static_cast<size_t>(store.ColumnCount()));
  key->Texts.resize(key->Fields.size());
  key->Store = &store;
  key->Generation = resets_;
  return key;
}

// Cells of an integer column hold whole numbers in the column's form or are null (the store converts
// every value it takes), so a number is hashed as a number: no other cell of the column has its text.
uint64_t TLocateIndex::KeyOf(const TZRecord& record) {
  // Fields are mixed in order, starting from 0, so the key values (1, 2) and (2, 1) generally hash
  // differently.
  uint64_t hash = 0;
  for (const TSqlField* field : fields_) {
    if (const TVariant* number = WholeNumberOf(*store_, *field, record)) {
      hash = CombineHash(hash, static_cast<uint64_t>(number->AsInt64Raw()));
      continue;
    }
    FieldText(*store_, *field, record, caseInsensitive_, text_);
    // text_ is a reused buffer, so hashing a record allocates only when a text outgrows its
    // capacity.
    hash = CombineHash(hash, TextHash(text_));
  }
  return hash;
}

void TLocateIndex::Prepare(TSqlBuffer& store, const TLocateKey& key) {
  // Nothing is rebuilt when the same store, field indexes and case rule are already indexed.
  if (store_ == &store && fieldIndexes_ == key.FieldIndexes && caseInsensitive_ == key.CaseInsensitive) return;
  ForgetRecords();
  store_ = &store;
  fieldIndexes_ = key.FieldIndexes;
  fields_ = key.Fields;
  caseInsensitive_ = key.CaseInsensitive;
  for (int i = 0; i < store.Count(); ++i) Add(*store.RecordAt(i));
}

void TLocateIndex::Reset() {
  ForgetRecords();
  ++resets_;
}

void TLocateIndex::ForgetRecords() {
  store_ = nullptr;
  fieldIndexes_.clear();
  fields_.clear();
  buckets_.clear();
  entries_.clear();
  // -1 marks an empty free list, just as it marks an empty bucket, the end of a chain and an
  // identifier with no entry.
  freeEntries_ = -1;
  filed_ = 0;
  entryByRecord_.clear();
}

int32_t TLocateIndex::EntryOf(const TZRecord& record) const {
  const size_t identifier = static_cast<size_t>(record.Identifier);
  // A negative identifier, or one beyond the table, has no entry.
  if (record.Identifier < 0 || identifier >= entryByRecord_.size()) return -1;
  const int32_t entry = entryByRecord_[identifier];
  // The entry counts only if it points at this very record, so a different record object with the
  // same Identifier is not taken for it.
  return entry >= 0 && entries_[entry].Record == &record ? entry : -1;
}

void TLocateIndex::Link(int32_t entry) {
  // The new entry goes at the head of its bucket's chain.
  int32_t& head = buckets_[BucketOf(entries_[entry].Hash)];
  entries_[entry].Next = head;
  head = entry;
}

void TLocateIndex::Unlink(int32_t entry) {
  // Walking by pointer-to-link unlinks a chain head and an inner entry the same way; the entry is
  // expected to be in its chain.
  int32_t* link = &buckets_[BucketOf(entries_[entry].Hash)];
  while (*link != entry) link = &entries_[*link].Next;
  *link = entries_[entry].Next;
}

// Twice the buckets once there are as many records as buckets, so that chains stay short.
void TLocateIndex::Grow() {
  // Every filed entry is relinked into the new bucket array; the first growth gives 64 buckets,
  // then 128, 256 and so on.
  buckets_.assign(std::max<size_t>(64, buckets_.size() * 2), -1);
  for (size_t entry = 0; entry < entries_.size(); ++entry)
    if (entries_[entry].Record) Link(static_cast<int32_t>(entry));
}

void TLocateIndex::Add(TZRecord& record) {
  // Nothing is filed before Prepare has set a store, nor for a record with a negative Identifier.
  if (!store_ || record.Identifier < 0) return;
  if (EntryOf(record) >= 0) Remove(record);  // filed once only
  // Growth happens when filed_ reaches the bucket count, so the first Add, with 0 >= 0, creates 64
  // buckets.
  if (filed_ >= buckets_.size()) Grow();
  int32_t entry = freeEntries_;
  if (entry >= 0) {
    // A freed entry is reused by popping it from the free list, which is chained through Next.
    freeEntries_ = entries_[entry].Next;
  } else {
    entry = static_cast<int32_t>(entries_.size());
    entries_.emplace_back();
  }
  entries_[entry].Hash = KeyOf(record);
  entries_[entry].Record = &record;
  Link(entry);
  ++filed_;
  const size_t identifier = static_cast<size_t>(record.Identifier);
  // The table grows to cover the identifier; Identifier 10 on a table of 4 slots resizes it to 11,
  // and the new slots hold -1.
  if (identifier >= entryByRecord_.size()) entryByRecord_.resize(identifier + 1, -1);
  entryByRecord_[identifier] = entry;
}

void TLocateIndex::Remove(const TZRecord& record) {
  if (!store_) return;
  const int32_t entry = EntryOf(record);
  if (entry < 0) return;
  Unlink(entry);
  // The freed entry drops its record and joins the free list, and Grow skips it because Record is
  // null.
  entries_[entry] = {0, nullptr, freeEntries_};
  freeEntries_ = entry;
  --filed_;
  entryByRecord_[static_cast<size_t>(record.Identifier)] = -1;
}

void TLocateIndex::Update(TZRecord& record) {
  if (!store_) return;
  const int32_t entry = EntryOf(record);
  if (entry >= 0 && entries_[entry].Hash == KeyOf(record)) return;  // an edit of other fields
  // Otherwise the record is refiled under its new hash; Remove ignores a record that was never
  // filed, so Update also files a new record.
  Remove(record);
  Add(record);
}

#pragma once
// The fetched records of a dataset by the texts of some key fields, so that a locate by key finds
// its candidates without walking the record store. The index is kept for one list of key fields and
// one case rule at a time; the dataset reports every record it adds, changes or removes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mysql/store/record.h"
#include "mysql/store/sql_buffer.h"
#include "mysql/store/sql_fields.h"

// A prepared key: the fields, the key values stored in a scratch record of the store's layout (in
// the fields' own types) and the key texts that records are compared with.
struct TLocateKey {
  std::string FieldList;  // the field list the fields were found from
  std::vector<int> FieldIndexes;
  std::vector<const TSqlField*> Fields;
  TZRecord Scratch;
  // The SQL text of each key value, upper-cased when case-insensitive: made only for a search with
  // options, and not for a whole number searched whole (compared as a number).
  std::vector<std::string> Texts;
  std::string RecordText;          // room for a record's field text while comparing
  bool CaseInsensitive = false;
  bool PartialKey = false;
  const TSqlBuffer* Store = nullptr;  // the store whose fields were found
  int Generation = 0;                 // the index's resets when the fields were found
  bool WithOptions() const { return CaseInsensitive || PartialKey; }
};

class TLocateIndex {
 public:
  // The SQL text of a field of a record as locate compares it, into `text`: its room is reused, as
  // the text is wanted for every record fetched and every key searched.
  static void FieldText(const TSqlBuffer& store, const TSqlField& field, const TZRecord& record,
                        bool caseInsensitive, std::string& text);
  // The cell's value when it is a whole number in its integer column's form, null otherwise: its
  // SQL text is its digits (which no case rule changes), so two such cells have the same text
  // exactly when they hold the same number.
  static const TVariant* WholeNumberOf(const TSqlBuffer& store, const TSqlField& field, const TZRecord& record);

  // The key for a field list of the store, its fields and scratch record ready; its values and texts
  // are the caller's to fill. The key of the last search is handed out again when the list is the
  // same (a locate per imported row repeats it), so the list is looked up once until Reset. The
  // caller gives it back with KeepKey; a search started meanwhile (from an event) makes its own, and
  // a key found before a Reset is not used again.
  std::unique_ptr<TLocateKey> TakeKey(const TSqlBuffer& store, const std::string& fieldList);
  void KeepKey(std::unique_ptr<TLocateKey> key) { key_ = std::move(key); }

  // Indexes the visible records of the store for the key's fields and case rule, unless the index
  // already holds exactly that.
  void Prepare(TSqlBuffer& store, const TLocateKey& key);
  // Forgets everything (the store was emptied, reread, refiltered or bound to other fields), the
  // kept key too.
  void Reset();
  bool Active() const { return store_ != nullptr; }

  void Add(TZRecord& record);
  void Remove(const TZRecord& record);
  // The record's values changed (its key fields perhaps).
  void Update(TZRecord& record);
  // Calls visit(record) for each record whose key texts may be the key's (the caller compares
  // them), in no particular order. The key is the one the index was prepared for.
  template <class Visit>
  void Find(const TLocateKey& key, Visit&& visit) {
    if (buckets_.empty()) return;
    const uint64_t hash = KeyOf(key.Scratch);  // the key values are in the scratch record
    for (int32_t entry = buckets_[BucketOf(hash)]; entry >= 0; entry = entries_[entry].Next)
      if (entries_[entry].Hash == hash) visit(*entries_[entry].Record);
  }

 private:
  // A filed record. Records are filed by a hash of their key texts (no text is kept), in chains
  // per bucket; a free entry is in the chain of free entries. Prepare has made the key's fields the
  // index's, so a key is hashed as a record is.
  struct TEntry {
    uint64_t Hash = 0;
    TZRecord* Record = nullptr;  // null for a free entry
    int32_t Next = -1;
  };

  uint64_t KeyOf(const TZRecord& record);
  size_t BucketOf(uint64_t hash) const { return (hash ^ (hash >> 32)) & (buckets_.size() - 1); }
  // The entry of the record, or -1 when it is not filed.
  int32_t EntryOf(const TZRecord& record) const;
  void Link(int32_t entry);
  void Unlink(int32_t entry);
  void Grow();
  void ForgetRecords();

  TSqlBuffer* store_ = nullptr;
  std::vector<int> fieldIndexes_;
  std::vector<const TSqlField*> fields_;
  bool caseInsensitive_ = false;
  std::vector<int32_t> buckets_;       // the first entry of each bucket's chain; a power of two of them
  std::vector<TEntry> entries_;
  int32_t freeEntries_ = -1;           // the chain of free entries
  size_t filed_ = 0;                   // records filed
  std::vector<int32_t> entryByRecord_;  // by record identifier: its entry, -1 for none
  std::string text_;                   // room for a field's text while hashing
  int resets_ = 0;
  std::unique_ptr<TLocateKey> key_;
};

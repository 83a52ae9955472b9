#pragma once
// The fetched records of a dataset by the texts of some key fields, so that a locate by key finds
// its candidates without walking the record store. The index is kept for one list of key fields and
// one case rule at a time; the dataset reports every record it adds, changes or removes.
#include <string>
#include <unordered_map>
#include <vector>

#include "mysql/store/record.h"
#include "mysql/store/sql_buffer.h"
#include "mysql/store/sql_fields.h"

// A prepared key: the fields, the key values stored in a scratch record of the store's layout (in
// the fields' own types) and the key texts that records are compared with.
struct TLocateKey {
  std::vector<int> FieldIndexes;
  std::vector<const TSqlField*> Fields;
  TZRecord Scratch;
  std::vector<std::string> Texts;  // the SQL text of each key value, upper-cased when case-insensitive
  bool CaseInsensitive = false;
  bool PartialKey = false;
  bool WithOptions() const { return CaseInsensitive || PartialKey; }
};

class TLocateIndex {
 public:
  // The SQL text of a field of a record as locate compares it.
  static std::string FieldText(const TSqlBuffer& store, const TSqlField& field, const TZRecord& record,
                               bool caseInsensitive);
  // The texts joined so that no two different lists give the same key.
  static std::string JoinTexts(const std::vector<std::string>& texts);

  // Indexes the visible records of the store for the key's fields and case rule, unless the index
  // already holds exactly that.
  void Prepare(TSqlBuffer& store, const TLocateKey& key);
  // Forgets everything (the store was emptied, reread or refiltered).
  void Reset();
  bool Active() const { return store_ != nullptr; }

  void Add(TZRecord& record);
  void Remove(const TZRecord& record);
  // The record's values changed (its key fields perhaps).
  void Update(TZRecord& record);
  // The records whose key texts are the key's, in no particular order; null when none.
  const std::vector<TZRecord*>* Find(const TLocateKey& key) const;

 private:
  std::string KeyOf(const TZRecord& record) const;

  TSqlBuffer* store_ = nullptr;
  std::vector<int> fieldIndexes_;
  bool caseInsensitive_ = false;
  std::unordered_map<std::string, std::vector<TZRecord*>> buckets_;
  std::unordered_map<const TZRecord*, std::string> keys_;
};

#include "mysql/dataset/locate_index.h"

#include <algorithm>

#include "platform/string_utils.h"

std::string TLocateIndex::FieldText(const TSqlBuffer& store, const TSqlField& field, const TZRecord& record,
                                    bool caseInsensitive) {
  std::string text = store.GetFieldSqlText(field, record);
  return caseInsensitive ? AnsiUpperCase(text) : text;
}

std::string TLocateIndex::JoinTexts(const std::vector<std::string>& texts) {
  if (texts.size() == 1) return texts.front();
  std::string key;
  for (const std::string& text : texts) {
    key += std::to_string(text.size());
    key += ':';
    key += text;
  }
  return key;
}

std::string TLocateIndex::KeyOf(const TZRecord& record) const {
  if (fieldIndexes_.size() == 1)  // the text alone, as JoinTexts leaves it
    return FieldText(*store_, *store_->SqlFields().FieldAt(fieldIndexes_.front()), record, caseInsensitive_);
  std::vector<std::string> texts;
  texts.reserve(fieldIndexes_.size());
  for (int index : fieldIndexes_)
    texts.push_back(FieldText(*store_, *store_->SqlFields().FieldAt(index), record, caseInsensitive_));
  return JoinTexts(texts);
}

void TLocateIndex::Prepare(TSqlBuffer& store, const TLocateKey& key) {
  if (store_ == &store && fieldIndexes_ == key.FieldIndexes && caseInsensitive_ == key.CaseInsensitive) return;
  Reset();
  store_ = &store;
  fieldIndexes_ = key.FieldIndexes;
  caseInsensitive_ = key.CaseInsensitive;
  buckets_.reserve(static_cast<size_t>(store.Count()));
  keys_.reserve(static_cast<size_t>(store.Count()));
  for (int i = 0; i < store.Count(); ++i) Add(*store.RecordAt(i));
}

void TLocateIndex::Reset() {
  store_ = nullptr;
  fieldIndexes_.clear();
  buckets_.clear();
  keys_.clear();
}

void TLocateIndex::Add(TZRecord& record) {
  if (!store_) return;
  std::string key = KeyOf(record);
  buckets_[key].push_back(&record);
  keys_[&record] = std::move(key);
}

void TLocateIndex::Remove(const TZRecord& record) {
  if (!store_) return;
  auto found = keys_.find(&record);
  if (found == keys_.end()) return;
  auto bucket = buckets_.find(found->second);
  if (bucket != buckets_.end()) {
    std::vector<TZRecord*>& records = bucket->second;
    records.erase(std::remove(records.begin(), records.end(), &record), records.end());
    if (records.empty()) buckets_.erase(bucket);
  }
  keys_.erase(found);
}

void TLocateIndex::Update(TZRecord& record) {
  if (!store_) return;
  auto known = keys_.find(&record);
  if (known != keys_.end() && known->second == KeyOf(record)) return;  // an edit of other fields
  Remove(record);
  Add(record);
}

const std::vector<TZRecord*>* TLocateIndex::Find(const TLocateKey& key) const {
  auto bucket = buckets_.find(JoinTexts(key.Texts));
  return bucket == buckets_.end() ? nullptr : &bucket->second;
}

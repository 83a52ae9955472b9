// Record states and the change cache through sequences of posts, deletes and writes, taken the way
// the dataset takes them on its record store and change cache.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "mysql/store/sql_buffer.h"
#include "store_fixture.h"

namespace {

// Plays the dataset's part on a store and its change cache: posts and deletes change store_, and
// each record's first change also puts a copy in cache_, which shares store_'s descriptors. The
// records a, b and c get identifiers 1, 2 and 3, and the first insert gets 4.
class TPostingDataset {
 public:
  TPostingDataset() {
    BindColumns(store_, {{"v", ftString, 11}});
    cache_->SetupFromBuffer(store_);
    for (const char* value : {"a", "b", "c"}) SetValue(*store_.AddRecord(), value);
  }

  // One step: "e1=x" posts an edit of visible record 1, "i0=y" posts a new record at 0, "d2"
  // deletes record 2, "c" cancels an edit (the store and the cache are not touched), "w" writes
  // the cache to the server and clears the change marks.
  void Run(const std::string& step) {
    // The digit after the letter is a visible index and the value follows "=", so "e1=x" edits
    // index 1 with "x".
    const int index = step.size() > 1 ? step[1] - '0' : -1;
    const std::string value = step.size() > 3 ? step.substr(3) : "";
    switch (step[0]) {
      case 'e': PostEdit(index, value); break;
      case 'i': PostInsert(index, value); break;
      case 'd': Delete(index); break;
      case 'c': break;
      case 'w': Write(); break;
    }
  }

  // "1M:x" per record: identifier, type (M, I, D, U) and value.
  static std::string Describe(const TSqlBuffer& buffer, const TSqlBuffer& layout) {
    std::ostringstream text;
    for (int i = 0; i < buffer.Count(); ++i) {
      const TZRecord& r = *buffer.RecordAt(i);
      // The field text is read through the store's layout, since the cache uses the same
      // descriptors.
      text << (i ? " " : "") << r.Identifier << "MIDU"[r.RecordType] << ":"
           << layout.GetFieldSqlText(Column(layout, 0), r);
    }
    return text.str();
  }
  std::string Store() const { return Describe(store_, store_); }
  std::string Cache() const { return Describe(*cache_, store_); }

 private:
  void SetValue(TZRecord& record, const std::string& value) {
    store_.SetFieldValue(Column(store_, 0), TVariant::String(value), record);
  }
  void AddCacheCopy(const TZRecord& record) {
    cache_->CopyRecord(record, *cache_->AddRecord(), true);
  }

  // A copy is taken only while the record has no entry and before its new value is set, so the
  // cache keeps the value from before the first edit; an inserted record stays ztInserted.
  void PostEdit(int index, const std::string& value) {
    TZRecord& record = *store_.RecordAt(index);
    if (record.RecordType == ztUnmodified) record.RecordType = ztModified;
    if (cache_->IndexOfBookmark(record.Identifier) < 0) AddCacheCopy(record);
    SetValue(record, value);
  }
  void PostInsert(int index, const std::string& value) {
    TZRecord& record = *store_.InsertRecord(index);
    SetValue(record, value);
    record.RecordType = ztInserted;
    AddCacheCopy(record);
  }
  // A record inserted since the last write leaves both buffers without trace; any other is marked
  // ztDeleted in both and FilterItem hides it, so index 0 then names the next record.
  void Delete(int index) {
    TZRecord& record = *store_.RecordAt(index);
    const int entry = cache_->IndexOfBookmark(record.Identifier);
    if (record.RecordType == ztInserted) {
      if (entry >= 0) cache_->RemoveRecord(entry);
      store_.RemoveRecord(index);
      return;
    }
    record.RecordType = ztDeleted;
    if (entry >= 0)
      cache_->RecordAt(entry)->RecordType = ztDeleted;
    else
      AddCacheCopy(record);
    store_.FilterItem(index);
  }
  void Write() {
    for (int i = 0; i < cache_->Count(); ++i) {
      TZRecord& entry = *cache_->RecordAt(i);
      if (entry.RecordType == ztUnmodified) continue;
      const int index = store_.FindBookmark(entry.Identifier);
      // On failure ASSERT_GE returns from Write at once.
      ASSERT_GE(index, 0);
      if (store_.RecordAt(index)->RecordType == ztDeleted)
        store_.RemoveRecord(index);
      else
        store_.RecordAt(index)->RecordType = ztUnmodified;
      entry.RecordType = ztUnmodified;
    }
    cache_->ClearRecords(false);
    // Walking backwards keeps the indexes still to visit valid while records are removed.
    for (int i = store_.Count() - 1; i >= 0; --i) {
      if (store_.RecordAt(i)->RecordType == ztDeleted)
        store_.RemoveRecord(i);
      else
        store_.RecordAt(i)->RecordType = ztUnmodified;
    }
  }

  // store_ is declared before cache_ because members are built in that order and CreateCache reads
  // store_; cache_ is also destroyed first.
  TSqlBuffer store_{nullptr};
  std::unique_ptr<TSqlBuffer> cache_ = TSqlBuffer::CreateCache(store_);
};

TEST(ChangeCache, RecordStatesThroughPostsDeletesAndWrites) {
  struct Case {
    std::vector<std::string> steps;
    std::string store, cache;
  };
  // In the steps "i3=n", "d0", "e0=y", "w", the insert lands at the end, "d0" deletes a and index
  // 0 then names b, so the write leaves 2U:y 3U:c 4U:n.
  const Case cases[] = {
      {{}, "1U:a 2U:b 3U:c", ""},
      {{"c"}, "1U:a 2U:b 3U:c", ""},
      {{"e1=x"}, "1U:a 2M:x 3U:c", "2M:b"},
      {{"e1=x", "e1=y"}, "1U:a 2M:y 3U:c", "2M:b"},  // the first entry keeps the values
      {{"i0=n"}, "4I:n 1U:a 2U:b 3U:c", "4I:n"},
      {{"i0=n", "e0=m"}, "4I:m 1U:a 2U:b 3U:c", "4I:n"},
      {{"i0=n", "d0"}, "1U:a 2U:b 3U:c", ""},
      {{"d1"}, "1U:a 3U:c", "2D:b"},
      {{"e1=x", "d1"}, "1U:a 3U:c", "2D:b"},
      {{"d0", "d0", "d0"}, "", "1D:a 2D:b 3D:c"},
      {{"e1=x", "w"}, "1U:a 2U:x 3U:c", ""},
      {{"d1", "w"}, "1U:a 3U:c", ""},
      {{"i3=n", "d0", "e0=y", "w"}, "2U:y 3U:c 4U:n", ""},
      {{"w", "e0=z", "c"}, "1M:z 2U:b 3U:c", "1M:a"},
  };
  for (const auto& c : cases) {
    TPostingDataset dataset;
    std::string name;
    for (const std::string& step : c.steps) {
      dataset.Run(step);
      name += step + " ";
    }
    EXPECT_EQ(dataset.Store(), c.store) << name;
    EXPECT_EQ(dataset.Cache(), c.cache) << name;
  }
}

// The cache shares the store's SqlFields object, but its blob count follows only after
// SetupFromBuffer.
TEST(ChangeCache, SharesTheStoresDescriptors) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"b", ftBlob, 0}, {"n", ftInteger, 4}});
  std::unique_ptr<TSqlBuffer> cache = TSqlBuffer::CreateCache(store);
  EXPECT_TRUE(cache->IsCache());
  EXPECT_FALSE(store.IsCache());
  EXPECT_EQ(&cache->SqlFields(), &store.SqlFields());
  EXPECT_EQ(cache->BlobCount(), 0);
  cache->SetupFromBuffer(store);
  EXPECT_EQ(cache->BlobCount(), 1);
  EXPECT_EQ(cache->AddRecord()->Columns.size(), 2u);
}

}  // namespace

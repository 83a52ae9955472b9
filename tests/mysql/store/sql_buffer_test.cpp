/*
 * Tests TSqlBuffer, the record store behind a dataset. Binding turns server columns and field
 * infos into TSqlField descriptors and a record layout. AddRecord and InsertRecord hand out
 * TZRecord cells numbered by a running identifier that doubles as a bookmark. Values pass through
 * SetFieldValue, SetFieldText and SetFieldData, which convert into each column's form, and a null
 * flag is kept apart from the value. Visible order follows filtering, sorting and reversing as in
 * the item list. Several tests check that cells reused after removals, clears or cache emptying
 * start with every column null. Binding helpers and TRecordingOwner come from store_fixture.h.
 */
#include "mysql/store/sql_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mysql/sql/sql_values.h"
#include "store_fixture.h"

namespace {

// Collects the identifiers of the visible records in visible order, which is how the tests observe
// filters and sorts.
std::vector<int> VisibleIdentifiers(const TSqlBuffer& buffer) {
  std::vector<int> ids;
  for (int i = 0; i < buffer.Count(); ++i) ids.push_back(buffer.RecordAt(i)->Identifier);
  return ids;
}

// ---- Binding ----

TEST(SqlBuffer, BindingCopiesServerColumnsAndDescribesTheOthers) {
  // With a null owner there is no one to receive copy or progress notices; tests that check those
  // notices pass a TRecordingOwner.
  TSqlBuffer store(nullptr);
  TSqlFields columns;
  // The field "Id" is matched to server column "ID" despite the case, so it takes the server's
  // table, type name and auto-increment. "calc" has no server column.
  columns.AddField("t", "ID", "id", "int(11)", ftInteger, 11, 0, 1, false, false, "", 0);
  std::vector<TZFieldInfo> fields = {
      {FakeField(0), "Id", ftLargeint, 8, 1, true, false},
      {FakeField(1), "calc", ftFloat, 8, 0, false, true},
  };
  store.BindFields(columns, fields);
  ASSERT_EQ(store.ColumnCount(), 2);

  const TSqlField& id = Column(store, 0);
  EXPECT_EQ(id.Table, "t");
  EXPECT_EQ(id.TypeName, "int(11)");
  EXPECT_EQ(id.AutoIncrement, 1);
  EXPECT_EQ(id.FieldObject, FakeField(0));
  // The existing note already covers this; below it, the layout assigns Offset by position in the
  // field list, so "calc" gets 1.
  EXPECT_EQ(id.FieldType, ftLargeint);  // the field object's type wins
  EXPECT_EQ(id.Offset, 0);
  EXPECT_EQ(id.ColumnIndex, 0);

  const TSqlField& calc = Column(store, 1);
  EXPECT_EQ(calc.Table, "");
  EXPECT_EQ(calc.Alias, "calc");
  EXPECT_TRUE(calc.IsNullable);
  EXPECT_TRUE(calc.ReadOnly);
  EXPECT_EQ(calc.Offset, 1);
  // A field with no server column gets ColumnIndex -1, an empty table, and the nullability and
  // read-only settings of its field info.
  EXPECT_EQ(calc.ColumnIndex, -1);
}

// A descriptor added after binding has no field object, and ComputeRecordLayout refuses it with
// EDatabaseError.
TEST(SqlBuffer, LayoutRefusesADescriptorWithoutFieldObject) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"a", ftInteger, 4}});
  store.SqlFields().AddField("t", "b", "b", "", ftInteger, 4, 0, 0, true, false, "", 0);
  try {
    store.ComputeRecordLayout(FieldInfos({{"a", ftInteger, 4}}));
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Fatal internal error");
  }
}

// Of the four indices, "gone" has no bound column and "other" is on table t2, and both are
// dropped. "u" is kept with only its bound column.
TEST(SqlBuffer, BindIndicesKeepsBoundColumnsOnly) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"id", ftInteger, 4}, {"code", ftString, 11}});
  TSqlIndices indices;
  indices.AddIndex("PRIMARY", "t", "id", kkPrimary, idAscending);
  indices.AddIndex("u", "t", "code;missing", kkUnique, idAscending);
  indices.AddIndex("gone", "t", "missing", kkUnique, idAscending);
  indices.AddIndex("other", "t2", "id", kkUnique, idAscending);
  store.BindIndices(indices);
  ASSERT_EQ(store.SqlIndices().Count(), 2);
  EXPECT_EQ(store.SqlIndices().IndexAt(0)->KeyKind, kkPrimary);
  const TSqlIndex* u = store.SqlIndices().FindIndex("u");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->ColumnNames, std::vector<std::string>{"code"});
  EXPECT_EQ(u->KeyKind, kkNonUnique);  // a column not in the dataset
}

// ---- Records and identifiers ----

TEST(SqlBuffer, IdentifiersFollowTheFilterRecordAndRestartAfterRefresh) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"a", ftInteger, 4}});
  // The filter record takes identifier 0, so stored records are numbered from 1. A new record is
  // ztUnmodified with its columns null.
  EXPECT_EQ(store.FilterRecord()->Identifier, 0);
  for (int i = 0; i < 5; ++i) store.AddRecord();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(store.RecordAt(0)->RecordType, ztUnmodified);
  EXPECT_TRUE(store.IsFieldNull(Column(store, 0), store.RecordAt(0)));

  // ClearRecords(false) drops the records but keeps the descriptors, and it restarts the
  // numbering, so the next record gets 0.
  store.ClearRecords(false);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.ColumnCount(), 1);  // descriptors survive a refresh
  EXPECT_EQ(store.AddRecord()->Identifier, 0);
}

TEST(SqlBuffer, IndexOfBookmarkFindsMovedRecords) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"a", ftInteger, 4}});
  for (int i = 0; i < 20; ++i) store.AddRecord();  // identifiers 1..20 at indexes 0..19
  struct Case {
    int identifier, index;
  };
  // Identifier 0 is the filter record and is not among the stored records; unknown or out-of-range
  // identifiers give -1.
  const Case before[] = {{1, 0}, {2, 1}, {20, 19}, {0, -1}, {21, -1}, {-5, -1}, {2147483647, -1}};
  for (const auto& c : before) EXPECT_EQ(store.IndexOfBookmark(c.identifier), c.index) << c.identifier;

  store.InsertRecord(0);  // identifier 21 in front: all others move one place on
  store.Exchange(10, 19);
  // Before the exchange, identifier k sits at index k; swapping indexes 10 and 19 then puts 10 at
  // 19 and 19 at 10.
  const Case after[] = {{21, 0}, {1, 1}, {5, 5}, {10, 19}, {19, 10}, {20, 20}};
  for (const auto& c : after) EXPECT_EQ(store.IndexOfBookmark(c.identifier), c.index) << c.identifier;
}

// Under the default ShowRecordTypes, ApplyFilter hides the ztDeleted record. IndexOfBookmark
// misses it, but FindBookmark brings it back into the visible list after the two visible records
// and returns its new index.
TEST(SqlBuffer, FindBookmarkBringsBackRecordsHiddenByTheFilter) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"a", ftInteger, 4}});
  for (int i = 0; i < 3; ++i) store.AddRecord();
  store.RecordAt(1)->RecordType = ztDeleted;
  store.ApplyFilter();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{1, 3}));
  EXPECT_EQ(store.IndexOfBookmark(2), -1);
  EXPECT_EQ(store.FindBookmark(2), 2);
  EXPECT_EQ(store.RecordAt(2)->Identifier, 2);
  EXPECT_EQ(store.FindBookmark(9), -1);
}

TEST(SqlBuffer, BadRecordIndexesRaise) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"a", ftInteger, 4}});
  store.AddRecord();
  // RecordAt and RemoveRecord raise the item list's EListError on bad indexes.
  EXPECT_THROW(store.RecordAt(1), EListError);
  EXPECT_THROW(store.RemoveRecord(-1), EListError);
  store.RemoveRecord(0);
  EXPECT_EQ(store.Count(), 0);
}

// Removed records hand their cells on to the records made next: whatever a removed record held,
// even behind a null flag, a new one starts with every column null and nothing behind the flags.
TEST(SqlBuffer, NewRecordsStartEmptyAfterRemovals) {
  struct Case {
    const char* name;
    TZRecord* (*make)(TSqlBuffer& store);
  };
  const Case cases[] = {
      {"added", [](TSqlBuffer& store) { return store.AddRecord(); }},
      {"inserted in front", [](TSqlBuffer& store) { return store.InsertRecord(0); }},
  };
  for (const Case& c : cases) {
    TSqlBuffer store(nullptr);
    // A 41-byte string, an integer and a memo, so both fixed cells and blob data are checked for
    // leftovers.
    BindColumns(store, {{"s", ftString, 41}, {"n", ftInteger, 4}, {"memo", ftMemo, 0}});
    for (int i = 0; i < 3; ++i) {
      TZRecord* record = store.AddRecord();
      store.SetFieldValue(Column(store, 0), TVariant::String("a text too long for a short string"), *record);
      store.SetFieldValue(Column(store, 1), TVariant::Integer(7), *record);
      store.SetFieldValue(Column(store, 2), TVariant::String("memo"), *record);
      store.SetFieldNull(Column(store, 1), true, *record);  // a value kept behind the flag
    }
    // Removing identifiers 3 and 1 leaves 2. The count has reached 3 and does not go back, so the
    // next record is 4.
    store.RemoveRecord(2);
    store.RemoveRecord(0);
    TZRecord* fresh = c.make(store);
    EXPECT_EQ(fresh->Identifier, 4) << c.name;  // 0 went to the filter record
    EXPECT_EQ(fresh->RecordType, ztUnmodified) << c.name;
    for (int col = 0; col < 3; ++col) {
      EXPECT_TRUE(store.IsFieldNull(Column(store, col), fresh)) << c.name << " column " << col;
      // Clearing the null flag exposes whatever is stored behind it, and that must be nothing.
      store.SetFieldNull(Column(store, col), false, *fresh);
      TVariant behind;
      store.GetFieldData(Column(store, col), &behind, *fresh);
      EXPECT_TRUE(behind.IsNull()) << c.name << " column " << col;
    }
    // The surviving record, found by bookmark 2, still holds its long string, so reusing the
    // removed cells did not touch it.
    EXPECT_EQ(store.GetFieldValue(Column(store, 0), *store.RecordAt(store.IndexOfBookmark(2))),
              TVariant::String("a text too long for a short string"))
        << c.name << ": the record left keeps its values";
  }
}

// A store's records live in cells that the store reuses after a clear: new records there start
// empty, while copies taken out of the store before the clear keep their own values.
TEST(SqlBuffer, RecordsAfterAClearStartEmptyAndCopiesKeepTheirValues) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"s", ftString, 41}, {"n", ftInteger, 4}});
  auto text = [](int i) { return TVariant::String("value number " + std::to_string(i) + " of a long run"); };
  // 1100 records fill more than one block of records.
  for (int i = 0; i < 1100; ++i) {  // past the first block of records
    TZRecord* record = store.AddRecord();
    store.SetFieldValue(Column(store, 0), text(i), *record);
    store.SetFieldValue(Column(store, 1), TVariant::Integer(i), *record);
  }
  // constructed is a plain copy, and copied comes through CopyRecord with its header. Both are
  // taken before the clear and must keep their values after it.
  const TZRecord constructed = *store.RecordAt(1050);
  TZRecord copied;
  store.CopyRecord(*store.RecordAt(3), copied, true);
  store.ClearRecords(false);

  // Both records land in cells the cleared records used.
  TZRecord* fresh = store.AddRecord();
  TZRecord* inserted = store.InsertRecord(0);
  for (TZRecord* record : {fresh, inserted})
    for (int col = 0; col < 2; ++col) {
      EXPECT_TRUE(store.IsFieldNull(Column(store, col), record)) << col;
      store.SetFieldNull(Column(store, col), false, *record);
      EXPECT_TRUE(store.GetFieldValue(Column(store, col), *record).IsNull()) << col;
    }
  store.SetFieldValue(Column(store, 0), TVariant::String("new"), *fresh);

  // AddCopyOf keeps the source's identifier and values, so a record taken out can be put back as
  // it was.
  TZRecord* again = store.AddCopyOf(constructed);
  EXPECT_EQ(again->Identifier, constructed.Identifier);
  EXPECT_EQ(store.GetFieldValue(Column(store, 0), *again), text(1050));
  EXPECT_EQ(store.GetFieldValue(Column(store, 0), constructed), text(1050));
  EXPECT_EQ(store.GetFieldValue(Column(store, 1), copied), TVariant::Integer(3));
  EXPECT_EQ(store.GetFieldValue(Column(store, 0), copied), text(3));
  EXPECT_EQ(store.GetFieldValue(Column(store, 0), *fresh), TVariant::String("new"));
}

// Records are made in cells that earlier records may have used (after a clear or an emptying) or that
// were never used: either way a new record starts empty, with nothing kept behind its null flags.
TEST(SqlBuffer, NewRecordsStartEmptyWhereverTheirCellsComeFrom) {
  struct Case {
    const char* name;
    int filled;                        // records given values first
    void (*empty)(TSqlBuffer& store);  // then this
    int made;                          // then this many new records, each checked
  };
  const Case cases[] = {
      {"after a clear, past the records used", 3, [](TSqlBuffer& s) { s.ClearRecords(false); }, 6},
      {"after a clear, past a block", 1030, [](TSqlBuffer& s) { s.ClearRecords(false); }, 1030},
      {"after removing all", 3, [](TSqlBuffer& s) { s.RemoveAllRecords(); }, 6},
      {"after binding a layout again", 3,
       [](TSqlBuffer& s) {
         // Binding three columns and then two again lays out the records anew. New records must
         // still start empty.
         BindColumns(s, {{"s", ftString, 41}, {"n", ftInteger, 4}, {"x", ftInteger, 4}});
         BindColumns(s, {{"s", ftString, 41}, {"n", ftInteger, 4}});
       },
       6},
  };
  for (const Case& c : cases) {
    TSqlBuffer store(nullptr);
    BindColumns(store, {{"s", ftString, 41}, {"n", ftInteger, 4}});
    for (int i = 0; i < c.filled; ++i) {
      TZRecord* record = store.AddRecord();
      store.SetFieldValue(Column(store, 0), TVariant::String("an old value"), *record);
      store.SetFieldValue(Column(store, 1), TVariant::Integer(i), *record);
    }
    c.empty(store);
    for (int i = 0; i < c.made; ++i) {
      // Even i appends and odd i inserts in front, so both ways of making a record are checked.
      TZRecord* record = i % 2 ? store.InsertRecord(0) : store.AddRecord();
      EXPECT_EQ(record->RecordType, ztUnmodified) << c.name << " " << i;
      for (int col = 0; col < 2; ++col) {
        // ASSERT stops the case at the first dirty column rather than reporting the same leftover
        // again and again.
        ASSERT_TRUE(store.IsFieldNull(Column(store, col), record)) << c.name << " " << i << " column " << col;
        store.SetFieldNull(Column(store, col), false, *record);
        EXPECT_TRUE(store.GetFieldValue(Column(store, col), *record).IsNull()) << c.name << " " << i << " column " << col;
      }
    }
  }
}

// A change cache is emptied after every write and takes its next entries in the same slots and cells:
// each entry holds its own record's values, whatever the entry before it held there.
TEST(SqlBuffer, RemovingAllRecordsLeavesRoomForFreshEntries) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"s", ftString, 41}, {"memo", ftMemo, 0}});
  // The cache takes the store's layout, so the store's descriptors (Column(store, n)) read and
  // write cache entries.
  std::unique_ptr<TSqlBuffer> cache = TSqlBuffer::CreateCache(store);
  cache->SetupFromBuffer(store);
  TZRecord* full = store.AddRecord();
  store.SetFieldValue(Column(store, 0), TVariant::String("stored"), *full);
  store.SetFieldValue(Column(store, 1), TVariant::String("memo bytes"), *full);
  TZRecord* empty = store.AddRecord();
  for (int round = 0; round < 3; ++round) {
    // Each round fills the same slots and cells with a full copy and the header of the empty
    // record, then empties them.
    cache->AddCopyOf(*full);
    cache->AddHeaderOf(*empty);
    EXPECT_EQ(cache->Count(), 2) << round;
    cache->RemoveAllRecords();
    EXPECT_EQ(cache->Count(), 0) << round;
    TZRecord* fresh = cache->AddRecord();
    EXPECT_TRUE(cache->IsFieldNull(Column(store, 0), fresh)) << round;
    EXPECT_TRUE(cache->IsFieldNull(Column(store, 1), fresh)) << round;
    TZRecord* copy = cache->AddCopyOf(*empty);
    // A copy of the empty record keeps its identifier but none of the previous round's values.
    EXPECT_EQ(copy->Identifier, empty->Identifier) << round;
    EXPECT_TRUE(cache->IsFieldNull(Column(store, 0), copy)) << round;
    cache->RemoveAllRecords();
  }
  // The store's memo is intact after three rounds of emptying the cache, so cache entries never
  // shared its blob.
  EXPECT_EQ(store.GetFieldValue(Column(store, 1), *full), TVariant::String("memo bytes"));
}

TEST(SqlBuffer, CopiesAreIndependentAndKeepTheHeaderOnlyWhenAsked) {
  TRecordingOwner owner;
  TSqlBuffer store(&owner);
  BindColumns(store, {{"memo", ftMemo, 0}, {"n", ftInteger, 4}});
  TZRecord* source = store.AddRecord();
  source->RecordType = ztModified;
  store.SetFieldValue(Column(store, 0), TVariant::String("long text"), *source);
  store.SetFieldValue(Column(store, 1), TVariant::Integer(5), *source);

  TZRecord* dest = store.AddRecord();
  // With false, only the values are copied: dest keeps identifier 2 and type ztUnmodified, and the
  // owner sees one copy.
  store.CopyRecord(*source, *dest, false);
  EXPECT_EQ(dest->Identifier, 2);
  EXPECT_EQ(dest->RecordType, ztUnmodified);
  EXPECT_EQ(store.GetFieldValue(Column(store, 1), *dest), TVariant::Integer(5));
  EXPECT_EQ(owner.Copies, 1);

  store.SetFieldValue(Column(store, 0), TVariant::String("changed"), *source);
  // Changing the source's memo later leaves dest's text alone, so the copy holds blob bytes of its
  // own.
  EXPECT_EQ(store.GetFieldValue(Column(store, 0), *dest), TVariant::String("long text"));

  TZRecord full;
  // With true, the header is copied too: identifier 1 and ztModified.
  store.CopyRecord(*source, full, true);
  EXPECT_EQ(full.Identifier, 1);
  EXPECT_EQ(full.RecordType, ztModified);

  // Freeing with false leaves the memo column non-null but empty; with true, every column becomes
  // null.
  store.FreeRecordBlobs(full, false);
  EXPECT_FALSE(store.IsFieldNull(Column(store, 0), &full));
  EXPECT_EQ(store.GetFieldValue(Column(store, 0), full), TVariant::String(""));
  store.FreeRecordBlobs(full, true);
  EXPECT_TRUE(store.IsFieldNull(Column(store, 1), &full));  // every column, not only blobs
}

TEST(SqlBuffer, ClearingReportsProgressOnlyWithBlobColumns) {
  TRecordingOwner owner;
  TSqlBuffer plain(&owner);
  BindColumns(plain, {{"a", ftInteger, 4}});
  plain.AddRecord();
  // A store with no blob columns reports no progress. ClearRecords(true) also drops the
  // descriptors, unlike false.
  plain.ClearRecords(true);
  EXPECT_TRUE(owner.Reports.empty());
  EXPECT_EQ(plain.ColumnCount(), 0);

  TSqlBuffer withBlobs(&owner);
  BindColumns(withBlobs, {{"a", ftInteger, 4}, {"b", ftBlob, 0}});
  EXPECT_EQ(withBlobs.BlobCount(), 1);
  for (int i = 0; i < 3; ++i) withBlobs.AddRecord();
  withBlobs.RemoveRecord(1);
  withBlobs.ClearRecords(false);
  using R = TRecordingOwner::TReport;
  // Clearing the store with a blob column reports start, progress and end. The total is 3 although
  // only two records remain after RemoveRecord(1).
  EXPECT_EQ(owner.Reports, (std::vector<R>{{psStarting, ppClosing, 0, 3},
                                           {psRunning, ppClosing, 1, 3},
                                           {psRunning, ppClosing, 3, 3},
                                           {psEnding, ppClosing, 3, 3}}));
}

// ---- Values ----

TEST(SqlBuffer, SetFieldValueConvertsIntoTheColumnsForm) {
  const std::string text300(300, 'x');
  struct Case {
    const char* name;
    TFieldType type;
    int dataSize;
    TVariant input;
    TVariant expected;  // Null: the column is null afterwards
  };
  const TDateTime noon = EncodeDate(2003, 12, 25) + 0.5;
  // Values that cannot be converted, or fall out of range, leave the column null: "abc", 40000 for
  // a smallint, infinity. Halves round to even (2.5 gives 2). Currency 125000 reads as 12.5, a
  // scale of 10000. A date keeps the whole day, and a time keeps the fraction. A date-time drops
  // everything below a millisecond, so 1.4 ms becomes 1 ms.
  const Case cases[] = {
      {"text into integer", ftInteger, 4, TVariant::String("abc"), TVariant::Null()},
      {"empty text into integer", ftInteger, 4, TVariant::String(""), TVariant::Null()},
      {"leading zeros", ftInteger, 4, TVariant::String("007"), TVariant::Integer(7)},
      {"smallint range", ftSmallint, 2, TVariant::Integer(40000), TVariant::Null()},
      {"integer rounds halves to even", ftInteger, 4, TVariant::Double(2.5), TVariant::Integer(2)},
      {"string longer than its size kept whole", ftString, 256, TVariant::String(text300),
       TVariant::String(text300)},
      {"number into string", ftString, 21, TVariant::Double(2.5), TVariant::String("2.5")},
      {"text into memo", ftMemo, 0, TVariant::String(text300), TVariant::String(text300)},
      {"number into memo", ftMemo, 0, TVariant::Integer(-5), TVariant::String("-5")},
      {"largeint keeps 64 bits", ftLargeint, 8, TVariant::String("9007199254740993"),
       TVariant::Int64(9007199254740993)},
      {"largeint unsigned", ftLargeint, 8, TVariant::UInt64(18446744073709551615u),
       TVariant::UInt64(18446744073709551615u)},
      {"bcd exact", ftBCD, 8, TVariant::Decimal("123456789012345678.90"),
       TVariant::Decimal("123456789012345678.9")},
      {"bcd from currency", ftBCD, 8, TVariant::Currency(125000), TVariant::Decimal("12.5")},
      {"bcd as it stands", ftBCD, 8, TVariant::Decimal("-12.05"), TVariant::Decimal("-12.05")},
      {"bcd bare point", ftBCD, 8, TVariant::Decimal("5."), TVariant::Decimal("5")},
      {"bcd negative zero", ftBCD, 8, TVariant::Decimal("-0"), TVariant::Decimal("0")},
      {"smallint at its limit", ftSmallint, 2, TVariant::Integer(-32768), TVariant::Integer(-32768)},
      {"int64 into integer", ftInteger, 4, TVariant::Int64(7), TVariant::Integer(7)},
      {"unsigned within the signed range", ftLargeint, 8, TVariant::UInt64(5), TVariant::Int64(5)},
      {"infinite float", ftFloat, 8, TVariant::Double(HUGE_VAL), TVariant::Null()},
      {"boolean from text", ftBoolean, 2, TVariant::String("TRUE"), TVariant::Boolean(true)},
      {"boolean from number", ftBoolean, 2, TVariant::Integer(0), TVariant::Boolean(false)},
      {"float from text", ftFloat, 8, TVariant::String("2.25"), TVariant::Double(2.25)},
      {"date drops the time", ftDate, 4, TVariant::Date(noon), TVariant::Date(noon - 0.5)},
      {"time drops the date", ftTime, 4, TVariant::Date(noon), TVariant::Date(0.5)},
      {"date from SQL text", ftDate, 4, TVariant::String("2003-12-25"),
       TVariant::Date(noon - 0.5)},
      {"date from other text", ftDate, 4, TVariant::String("soon"), TVariant::Null()},
      {"date-time to the msec", ftDateTime, 8, TVariant::Date(1.0 + 1.4 / 86400000),
       TVariant::Date(1.0 + 1.0 / 86400000)},
  };
  for (const auto& c : cases) {
    TSqlBuffer store(nullptr);
    BindColumns(store, {{"c", c.type, c.dataSize}});
    TZRecord* record = store.AddRecord();
    // The column holds a value first, so a case expecting Null shows the failed conversion cleared
    // it rather than skipping the write.
    store.SetFieldValue(Column(store, 0), TVariant::String("1"), *record);  // a value first
    store.SetFieldValue(Column(store, 0), c.input, *record);
    EXPECT_EQ(store.GetFieldValue(Column(store, 0), *record), c.expected) << c.name;
  }
}

// The server's zero date leaves a null column null and goes back as a zero date; a date value of
// day 0 (1899-12-30) is a date like any other.
TEST(SqlBuffer, ZeroDateKeepsTheNullFlag) {
  // A zero date leaves a null column null and is kept on a non-null one. Day 0 (1899-12-30) and
  // midnight are real values.
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"d", ftDate, 4}, {"t", ftTime, 4}, {"s", ftDateTime, 8}});
  const TSqlField& date = Column(store, 0);
  TZRecord* record = store.AddRecord();
  store.SetFieldText(date, "0000-00-00", *record);  // how the server sends a zero date
  EXPECT_TRUE(store.IsFieldNull(date, record));
  store.SetFieldValue(date, TVariant::Integer(0), *record);
  EXPECT_TRUE(store.IsFieldNull(date, record));

  store.SetFieldValue(date, TVariant::Date(EncodeDate(2000, 1, 1)), *record);
  store.SetFieldText(date, "0000-00-00", *record);
  EXPECT_FALSE(store.IsFieldNull(date, record));
  EXPECT_EQ(store.GetFieldSqlText(date, *record), "0000-00-00");

  TZRecord* dayZero = store.AddRecord();
  store.SetFieldValue(date, TVariant::Date(0), *dayZero);
  EXPECT_FALSE(store.IsFieldNull(date, dayZero));
  EXPECT_EQ(store.GetFieldValue(date, *dayZero), TVariant::Date(0));
  EXPECT_EQ(store.GetFieldSqlText(date, *dayZero), "1899-12-30");
  store.SetFieldValue(Column(store, 2), TVariant::Date(0.5), *dayZero);
  EXPECT_FALSE(store.IsFieldNull(Column(store, 2), dayZero));
  EXPECT_EQ(store.GetFieldSqlText(Column(store, 2), *dayZero), "1899-12-30 12:00:00");

  store.SetFieldValue(Column(store, 1), TVariant::Date(0), *record);  // midnight is a time
  EXPECT_FALSE(store.IsFieldNull(Column(store, 1), record));
}

// The null flag hides the stored 42 without erasing it, and clearing the flag brings it back. A
// null record pointer counts as null.
TEST(SqlBuffer, NullFlagAndValueAreKeptApart) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"n", ftInteger, 4}});
  const TSqlField& n = Column(store, 0);
  TZRecord* record = store.AddRecord();
  store.SetFieldValue(n, TVariant::Integer(42), *record);
  store.SetFieldNull(n, true, *record);
  EXPECT_EQ(store.GetFieldValue(n, *record), TVariant::Null());
  TVariant data;
  EXPECT_FALSE(store.GetFieldData(n, &data, *record));
  store.SetFieldNull(n, false, *record);
  EXPECT_EQ(store.GetFieldValue(n, *record), TVariant::Integer(42));
  EXPECT_TRUE(store.IsFieldNull(n, nullptr));
}

// SetFieldDataLen stores the seven bytes as given, the zero byte included, though the column size
// is 6. A null pointer with length 0 makes the column null.
TEST(SqlBuffer, FieldDataIsCopiedAsItStands) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"s", ftString, 6}, {"w", ftWord, 2}});
  const TSqlField& s = Column(store, 0);
  TZRecord* record = store.AddRecord();

  const char bytes[] = {'a', '\0', 'b', 'c', 'd', 'e', 'f'};
  store.SetFieldDataLen(s, bytes, sizeof bytes, *record);
  TVariant data;
  ASSERT_TRUE(store.GetFieldData(s, &data, *record));
  EXPECT_EQ(data, TVariant::String(std::string(bytes, sizeof bytes)));  // whole, zero byte kept
  store.SetFieldDataLen(s, nullptr, 0, *record);
  EXPECT_TRUE(store.IsFieldNull(s, record));

  // A type without a form of its own: data goes in and out, values are neither written nor read.
  const TSqlField& w = Column(store, 1);
  const TVariant word = TVariant::Integer(65535);
  store.SetFieldData(w, &word, *record);
  store.SetFieldValue(w, TVariant::Integer(1), *record);
  ASSERT_TRUE(store.GetFieldData(w, &data, *record));
  EXPECT_EQ(data, word);
  EXPECT_EQ(store.GetFieldValue(w, *record), TVariant::Null());
}

// A memo's value and SQL text are its bytes.
TEST(SqlBuffer, BlobValuesAreTheirBytes) {
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"m", ftMemo, 0}, {"b", ftBytes, 8}});
  const TSqlField& memo = Column(store, 0);
  TZRecord* record = store.AddRecord();
  store.SetFieldValue(memo, TVariant::String("abc"), *record);
  EXPECT_FALSE(store.IsFieldNull(memo, record));
  EXPECT_EQ(store.GetFieldValue(memo, *record), TVariant::String("abc"));
  EXPECT_EQ(store.GetFieldSqlText(memo, *record), "abc");
  const TVariant bytes = TVariant::String("xy");
  store.SetFieldData(Column(store, 1), &bytes, *record);
  EXPECT_EQ(store.GetFieldValue(Column(store, 1), *record), TVariant::Null());  // MySQL bytes
}

// A new record's column gives "NULL" as SQL text. The other texts come back as set, except that a
// decimal loses its leading and trailing zeros.
TEST(SqlBuffer, SqlTextsRoundTrip) {
  struct Case {
    TFieldType type;
    int dataSize;
    std::string text, expected;
  };
  const Case cases[] = {
      {ftInteger, 4, "-12", "-12"},
      {ftBoolean, 2, "Y", "Y"},
      {ftBCD, 8, "0012.500", "12.5"},
      {ftLargeint, 8, "18446744073709551615", "18446744073709551615"},
      {ftDateTime, 8, "2003-12-25 14:30:00", "2003-12-25 14:30:00"},
      {ftString, 11, "text", "text"},
  };
  for (const auto& c : cases) {
    TSqlBuffer store(nullptr);
    BindColumns(store, {{"c", c.type, c.dataSize}});
    TZRecord* record = store.AddRecord();
    EXPECT_EQ(store.GetFieldSqlText(Column(store, 0), *record), "NULL");
    store.SetFieldText(Column(store, 0), c.text, *record);
    EXPECT_EQ(store.GetFieldSqlText(Column(store, 0), *record), c.expected) << c.text;
  }
}

// A decimal column's text from the server is stored as reading it as a value and converting that
// would store it, whichever form the text has.
TEST(SqlBuffer, DecimalTextsAreStoredInTheColumnsForm) {
  // Well-formed and malformed texts alike. The test only requires the read path and the value path
  // to agree on null and value, whatever those are.
  const char* const texts[] = {"0",     "-0",    "0.00",   "-0.00", "12",   "12.50", "-12.50", "100",
                               "100.0", "0.05",  "-0.050", "5.",    ".5",   "-.5",   "0012.5", "00",
                               "1e3",   "1,5",   " 7",     "-",     "",     "1.2.3", "12a",    "99999999999999999999.990"};
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"d", ftBCD, 8}});
  const TSqlField& column = Column(store, 0);
  for (const char* text : texts) {
    TZRecord* read = store.AddRecord();
    TZRecord* converted = store.AddRecord();
    store.SetFieldText(column, text, *read);
    // SqlTextToValue converts the text as read for the MySQL dialect, then SetFieldValue stores
    // that value.
    store.SetFieldValue(column, SqlTextToValue(text, ftBCD, sdMySql), *converted);
    EXPECT_EQ(store.IsFieldNull(column, read), store.IsFieldNull(column, converted)) << text;
    EXPECT_EQ(store.GetFieldValue(column, *read), store.GetFieldValue(column, *converted)) << text;
  }
}

// Decimal values into a decimal column lose their trailing fraction zeros, one after the other in
// the same cell (each replaces the longer or shorter text before it).
TEST(SqlBuffer, DecimalValuesKeepNoTrailingFractionZeros) {
  // All values go into one cell, each replacing the last, so a shorter text must not keep any of a
  // longer one. Twenty integer digits survive.
  const struct {
    const char* value;
    const char* stored;
  } cases[] = {{"12345678901234567890.1200", "12345678901234567890.12"},
               {"12.50", "12.5"},
               {"-0.00", "0"},
               {"-0", "0"},
               {"5.", "5"},
               {"100", "100"},
               {"-0.050", "-0.05"},
               {"7.25", "7.25"}};
  TSqlBuffer store(nullptr);
  BindColumns(store, {{"d", ftBCD, 8}});
  const TSqlField& column = Column(store, 0);
  TZRecord* record = store.AddRecord();
  for (const auto& c : cases) {
    store.SetFieldValue(column, TVariant::Decimal(c.value), *record);
    EXPECT_FALSE(store.IsFieldNull(column, record)) << c.value;
    EXPECT_EQ(store.GetFieldValue(column, *record), TVariant::Decimal(c.stored)) << c.value;
  }
}

// ---- Field lists, comparison and order ----

class SqlBufferOrder : public ::testing::Test {
 protected:
  // Columns 0 to 4: A, name, Amount, big, flag.
  void SetUp() override {
    BindColumns(store, {{"A", ftInteger, 4}, {"name", ftString, 21}, {"Amount", ftBCD, 8},
                        {"big", ftLargeint, 8}, {"flag", ftBoolean, 2}});
  }
  // A record with the values (null where Null) of the first columns.
  TZRecord* Add(std::vector<TVariant> values) {
    // Columns past the given values stay null, as a new record starts.
    TZRecord* record = store.AddRecord();
    for (size_t i = 0; i < values.size(); ++i)
      store.SetFieldValue(Column(store, static_cast<int>(i)), values[i], *record);
    return record;
  }
  TSqlBuffer store{nullptr};
};

TEST_F(SqlBufferOrder, ParseFieldList) {
  struct Case {
    std::string list;
    std::vector<int> expected;
  };
  std::string many;
  // 300 entries of the same name, to show the parsed list is cut at 255.
  for (int i = 0; i < 300; ++i) many += "name,";
  // Items split on commas and semicolons, with blanks trimmed and quotes or brackets stripped.
  // Digits give a column index directly, and empty items are skipped.
  const Case cases[] = {
      {" 2 , name ; [Amount]", {2, 1, 2}},
      {"'A';\"big\"", {0, 3}},
      {" ,; ,", {}},
      {many, std::vector<int>(255, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(store.ParseFieldList(c.list), c.expected) << c.list;

  // With five columns, 5 and 7 are out of range. Names match regardless of case ("a" finds A), and
  // the message shows the unknown name upper-cased.
  const std::pair<std::string, std::string> errors[] = {
      {"7", "Unknown field 7"},
      {"5", "Unknown field 5"},
      {"2x", "Unknown field 2X"},
      {"a, missing", "Unknown field MISSING"},
  };
  for (const auto& [list, message] : errors) {
    try {
      store.ParseFieldList(list);
      ADD_FAILURE() << list << ": no exception";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

// Each case adds two records and compares them on the parsed fields. A null comes before any
// value, and the first column that differs decides.
TEST_F(SqlBufferOrder, CompareRecordsPutsNullsFirst) {
  const TVariant null;
  struct Case {
    const char* name;
    std::vector<TVariant> first, second;
    std::string fields;
    int expected;  // sign
  };
  const Case cases[] = {
      {"both A null: B decides", {null, TVariant::String("b")}, {null, TVariant::String("a")},
       "A,name", 1},
      {"null before value", {null}, {TVariant::Integer(-5)}, "A", -1},
      {"value after null", {TVariant::Integer(-5)}, {null}, "A", 1},
      {"all null", {null, null}, {null, null}, "A,name", 0},
      {"integers", {TVariant::Integer(2)}, {TVariant::Integer(10)}, "A", -1},
      {"strings", {null, TVariant::String("abc")}, {null, TVariant::String("abd")}, "name", -1},
      {"decimals by value", {null, null, TVariant::Decimal("9.5")},
       {null, null, TVariant::Decimal("10")}, "Amount", -1},
      {"negative decimals", {null, null, TVariant::Decimal("-9.5")},
       {null, null, TVariant::Decimal("-10.25")}, "Amount", 1},
      {"large integers above 32 bits", {null, null, null, TVariant::Int64(0x100000001)},
       {null, null, null, TVariant::Int64(0x200000001)}, "big", -1},
      {"signed against unsigned", {null, null, null, TVariant::Int64(-1)},
       {null, null, null, TVariant::UInt64(18446744073709551615u)}, "big", -1},
      {"false before true", {null, null, null, null, TVariant::Boolean(false)},
       {null, null, null, null, TVariant::Boolean(true)}, "flag", -1},
  };
  // Comparisons report only a sign, so the results are reduced to -1, 0 or 1 before checking.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const auto& c : cases) {
    TZRecord* a = Add(c.first);
    TZRecord* b = Add(c.second);
    const std::vector<int> indexes = store.ParseFieldList(c.fields);
    EXPECT_EQ(sign(store.CompareRecords(*a, *b, indexes)), c.expected) << c.name;
    store.SortByFields("", 2);  // descending inverts every decision
    EXPECT_EQ(sign(store.CompareRecords(*a, *b, indexes)), -c.expected) << c.name;
    store.SortByFields("", 0);
  }
}

// Ascending on A then name puts the null A's first, ordered by name (4 "a", 2 "z"), then A=1 (3)
// and A=2 (1).
TEST_F(SqlBufferOrder, SortByFieldsAndReverse) {
  const TVariant null;
  Add({TVariant::Integer(2), TVariant::String("b")});  // id 1
  Add({null, TVariant::String("z")});                  // id 2
  Add({TVariant::Integer(1), TVariant::String("c")});  // id 3
  Add({null, TVariant::String("a")});                  // id 4

  store.SortByFields("A;name", 0);
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{4, 2, 3, 1}));
  EXPECT_TRUE(store.Sorted);
  store.SortByFields("A;name", 2);
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{1, 3, 2, 4}));

  store.ReverseRecords();
  EXPECT_TRUE(store.Reversed());
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{4, 2, 3, 1}));
  Add({TVariant::Integer(0)});  // id 5, appended at the end
  store.SortRecords();          // sorted descending again, then reversed again
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{4, 2, 5, 3, 1}));
  EXPECT_TRUE(store.Reversed());
  // Descending gives {1,3,5,2,4}, and reversing that gives the list checked above. A second
  // reverse then undoes Reversed.
  store.ReverseRecords();
  EXPECT_FALSE(store.Reversed());

  // An empty field list brings back slot order and clears Sorted, but reversing still works on
  // that order.
  store.SortByFields("", 0);  // no fields: slot order again
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(store.Sorted);
  store.ReverseRecords();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{5, 4, 3, 2, 1}));
  // From {5,4,3,2,1}, the exchange gives {4,5,3,2,1}, which reverses to {1,2,3,5,4}.
  store.Exchange(0, 1);
  store.ReverseRecords();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{1, 2, 3, 5, 4}));
}

TEST_F(SqlBufferOrder, FilterByRecordTypeAndLinkValues) {
  // Identifiers 1 to 4 get A values 0, 1, 0, 1.
  for (int i = 0; i < 4; ++i) Add({TVariant::Integer(i % 2), TVariant::String("n")});
  store.RecordAt(1)->RecordType = ztDeleted;
  store.ApplyFilter();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{1, 3, 4}));

  // ShowRecordTypes decides which record types survive ApplyFilter, so only deleted records show
  // now.
  store.ShowRecordTypes = {ztDeleted};
  store.ApplyFilter();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{2}));

  store.ShowRecordTypes = {ztModified, ztInserted, ztDeleted, ztUnmodified};
  // With column 0 as a link field, a record passes only if its A equals the filter record's A, so
  // 1 keeps identifiers 2 and 4.
  store.LinkFieldIndexes = {0};
  store.SetFieldValue(Column(store, 0), TVariant::Integer(1), *store.FilterRecord());
  store.ApplyFilter();
  EXPECT_EQ(VisibleIdentifiers(store), (std::vector<int>{2, 4}));
  store.SetFieldNull(Column(store, 0), true, *store.FilterRecord());
  store.ApplyFilter();  // a null link value matches only nulls
  EXPECT_TRUE(VisibleIdentifiers(store).empty());
}

}  // namespace

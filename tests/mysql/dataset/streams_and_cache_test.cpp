// Memo and blob streams, cached updates and the record types shown.
#include <gtest/gtest.h>

#include "mysql/dataset/memo_stream.h"
#include "tests/mysql/dataset/dataset_fixture.h"

namespace {

// Reads at most 64 bytes in a single call and cuts the string to the count Read returns, so a
// stream at its end gives "".
std::string ReadAll(TStream& stream) {
  std::string text(64, '\0');
  text.resize(stream.Read(text.data(), text.size()));
  return text;
}

}  // namespace

TEST_F(DatasetTest, MemoStreamsReadAndWriteWithinTheValue) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, note TEXT, data BLOB)");
  Admin("INSERT INTO t VALUES (1, NULL, '0123456789')");
  Open("select * from t");
  TField& note = query.FieldByName("note");
  TField& data = query.FieldByName("data");

  // A NULL memo reads as empty. A stream that writes is refused unless the dataset is in Edit or
  // Insert.
  auto reader = query.OpenBlobStream(note, bmRead);
  EXPECT_EQ(ReadAll(*reader), "");
  EXPECT_EQ(ErrorOf([&] { query.OpenBlobStream(note, bmWrite); }), "Not in Insert or Edit mode");

  query.Edit();
  auto notes = query.OpenBlobStream(note, bmReadWrite);
  // The bytes written land in the field value at once.
  notes->Write("abc");
  EXPECT_EQ(note.AsString(), "abc");
  auto blob = query.OpenBlobStream(data, bmReadWrite);
  blob->Write("xy");
  // Writing overwrites from the stream position and keeps the rest: "xy" over ten digits gives
  // "xy23456789".
  EXPECT_EQ(data.AsString(), "xy23456789");
  // Seek stays within 0..10. From the beginning, 100 gives 10. From there, -100 gives 0. From the
  // end, -3 gives 7, which leaves the three bytes 789 to read and then nothing.
  EXPECT_EQ(blob->Seek(100, soBeginning), 10);
  EXPECT_EQ(blob->Seek(-100, soCurrent), 0);
  EXPECT_EQ(blob->Seek(-3, soEnd), 7);
  EXPECT_EQ(ReadAll(*blob), "789");
  EXPECT_EQ(ReadAll(*blob), "");
  // A bmWrite stream empties the value first, so the field is NULL with size 0. The two bytes
  // written then become the whole value, a zero byte among them.
  auto writer = query.OpenBlobStream(data, bmWrite);
  EXPECT_TRUE(data.IsNull());
  EXPECT_EQ(writer->Size(), 0);
  writer->Write(std::string("\0\1", 2));
  query.Post();
  EXPECT_EQ(Rows("t"), std::string("1|abc|\0\1", 8));
}

TEST_F(DatasetTest, CachedUpdatesWaitForTheFlush) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, a VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  query.CachedUpdates = true;
  Open("select * from t order by id");
  // Clears the statements sent by the open, so the later check sees only what the edits sent.
  Sent();
  query.Edit();
  query.FieldByName("a").SetAsString("x");
  query.Post();
  EXPECT_EQ(query.CurrentUpdateStatus(), 1);
  query.Append();
  query.FieldByName("id").SetAsInteger(4);
  query.Post();
  query.Append();
  query.FieldByName("id").SetAsInteger(5);
  query.Post();
  query.Delete();  // an inserted record that was never written: nothing to send
  query.First();
  query.Next();
  // First then Next reaches id 2. After this delete, the records 1, 3 and 4 remain in view.
  query.Delete();
  EXPECT_EQ(query.RecordCount(), 3);
  EXPECT_TRUE(Sent().empty());
  std::vector<TUpdateKind> kinds;
  query.OnUpdateRecord = [&](TDataSet*, TUpdateKind kind, TUpdateAction&) { kinds.push_back(kind); };
  // The flush calls OnUpdateRecord once for each pending change, in the order modify, insert,
  // delete, and sends the matching statements. The insert of id 5 was deleted before the flush, so
  // nothing goes out for it.
  query.WritePendingChanges();
  EXPECT_EQ(kinds, (std::vector<TUpdateKind>{ukModify, ukInsert, ukDelete}));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"UPDATE `t` SET `a`= 'x' WHERE `id`=1",
                                              "INSERT INTO `t` (`id`, `a`) VALUES (4, NULL)",
                                              "DELETE FROM `t` WHERE `id`=2"}));
  EXPECT_EQ(Rows("t"), "1|x;3|c;4|NULL");
  EXPECT_EQ(query.CurrentUpdateStatus(), 0);
}

// Record 1 is edited to the key of record 2, and record 2 is edited to z. The handler answers
// daAbort, so the flush stops with the server's message after one call. The table ends with 2|z
// and record 1 unchanged.
TEST_F(DatasetTest, ApplyUpdateErrorDecidesAboutAFailedWrite) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, a VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  query.CachedUpdates = true;
  Open("select * from t order by id");
  query.Edit();
  query.FieldByName("id").SetAsInteger(2);  // refused by the server
  query.Post();
  query.Next();
  query.Edit();
  query.FieldByName("a").SetAsString("z");
  query.Post();
  int calls = 0;
  query.OnApplyUpdateError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
    ++calls;
    action = daAbort;
  };
  EXPECT_EQ(ErrorOf([&] { query.WritePendingChanges(); }), "Duplicate entry '2' for key 'PRIMARY'");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Rows("t"), "1|a;2|z");
}

// With cached updates a deleted record is hidden. Showing only deleted records brings back id 1
// with status 3. The other set shows id 2 again.
TEST_F(DatasetTest, ShowRecordTypesHidesAndShowsRecords) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t VALUES (1), (2)");
  query.CachedUpdates = true;
  Open("select * from t order by id");
  query.Delete();
  EXPECT_EQ(query.RecordCount(), 1);
  query.SetShowRecordTypes({ztDeleted});
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  EXPECT_EQ(query.CurrentUpdateStatus(), 3);
  query.SetShowRecordTypes({ztModified, ztInserted, ztUnmodified});
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 2);
}

// Refresh reads the changed value. The new id 0 sorts first, so the current record id 2 is now
// number 3.
TEST_F(DatasetTest, RefreshReadsTheTableAgainAndKeepsTheRecord) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, a VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  Open("select * from t order by id");
  query.Next();
  transact.ExecuteSql("UPDATE t SET a = 'B' WHERE id = 2");
  transact.ExecuteSql("INSERT INTO t VALUES (0, 'z')");
  query.Refresh();
  EXPECT_EQ(query.FieldByName("a").AsString(), "B");
  EXPECT_EQ(query.RecNo(), 3);
  EXPECT_EQ(query.RecordCount(), 3);
}

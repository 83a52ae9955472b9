/*
 * Runs a dataset over an in-memory table through browsing, editing, posting and its failures,
 * locating, data-link events, bookmarks, field value conversions and destroy notifications. The
 * fixture builds a three-row table with a unique id key and opens it before each test. Each write
 * is staged by Append, Insert or Edit, filled through fields, then kept by Post or dropped by
 * Cancel. The in-memory table records every kept write in Log as one line of text, which the tests
 * compare.
 */
#include "platform/dataset.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/format_settings.h"
#include "tests/support/memory_dataset.h"

namespace {

// A table of people: id (unique), name, score.
class DataSetTest : public ::testing::Test {
 protected:
  // The fourth argument marks id as required, so posting a null id fails. The lowercase "bob" and
  // his null score serve the case-insensitive locate and null-reading tests.
  void SetUp() override {
    table.FieldDefs.Add("id", ftInteger, 0, true);
    table.FieldDefs.Add("name", ftString, 20);
    table.FieldDefs.Add("score", ftFloat);
    table.UniqueKey = {"id"};
    table.AddRow({TVariant::Integer(1), TVariant::String("Ann"), TVariant::Double(1.5)});
    table.AddRow({TVariant::Integer(2), TVariant::String("bob"), TVariant()});
    table.AddRow({TVariant::Integer(3), TVariant::String("Cid"), TVariant::Double(3)});
    table.Open();
  }

  // Moves the cursor: it ends at Eof with the last record still current, so tests that need a
  // position set it again afterwards.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (table.First(); !table.Eof(); table.Next()) names.push_back(table.FieldByName("name").AsString());
    return names;
  }

  // Makes the protected filter call public, so a test can run the filter event on a record that is
  // not in the table.
  struct TestTable : TMemoryDataSet {
    using TDataSet::FilterRecordByEvent;
  };
  TestTable table;
};

TEST_F(DataSetTest, BrowsesFromFirstToEof) {
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "bob", "Cid"}));
  EXPECT_TRUE(table.Eof());
  // Next past the last record sets Eof without leaving the record, so its fields still read id 3.
  EXPECT_EQ(table.FieldByName("id").AsInteger(), 3);  // stays on the last record
  table.SetRecNo(2);
  // Field lookup ignores case.
  EXPECT_EQ(table.FieldByName("NAME").AsString(), "bob");
  EXPECT_TRUE(table.FieldByName("score").IsNull());
  EXPECT_EQ(table.FindField("missing"), nullptr);
  EXPECT_THROW(table.FieldByName("missing"), EDatabaseError);
}

TEST_F(DataSetTest, AppendInsertEditAndDeleteWriteThrough) {
  table.Append();
  EXPECT_EQ(table.State(), dsInsert);
  table.FieldByName("id").SetAsString("4");
  table.FieldByName("name").SetAsString("Dan");
  table.Post();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.FieldByName("name").AsString(), "Dan");  // the new record is current

  table.First();
  // Insert puts the new row before Ann, which is why Names later starts with its empty name.
  table.Insert();  // before the current record
  table.FieldByName("id").SetAsInteger(0);
  table.Post();

  ASSERT_TRUE(table.Locate("name", {TVariant::String("bob")}, {}));
  table.Edit();
  table.FieldByName("score").SetAsFloat(2.5);
  table.Post();

  // The value is text and id is an integer, so Locate converts before it compares.
  ASSERT_TRUE(table.Locate("id", {TVariant::String("3")}, {}));
  table.Delete();
  // Dan was appended after Cid, so deleting Cid makes Dan current.
  EXPECT_EQ(table.FieldByName("name").AsString(), "Dan");  // the next record becomes current

  EXPECT_EQ(table.Log, (std::vector<std::string>{"INSERT 4|Dan|NULL", "INSERT 0|NULL|NULL",
                                                 "UPDATE 2|bob|2.5", "DELETE 3|Cid|3"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Ann", "bob", "Dan"}));
}

// Cancel undoes staged field values and, after an Append, returns to the record that was current
// before it. Nothing reaches Log.
TEST_F(DataSetTest, CancelRestoresTheRecordAndPosition) {
  table.SetRecNo(2);
  table.Edit();
  table.FieldByName("name").SetAsString("changed");
  table.Cancel();
  EXPECT_EQ(table.FieldByName("name").AsString(), "bob");
  table.Append();
  table.Cancel();
  EXPECT_EQ(table.FieldByName("name").AsString(), "bob");
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_TRUE(table.Log.empty());
}

TEST_F(DataSetTest, FailedPostKeepsTheStateUntilCancel) {
  table.Append();
  table.FieldByName("id").SetAsInteger(2);  // duplicate key
  EXPECT_THROW(table.Post(), EDatabaseError);
  // The dataset stays in insert state after the refused Post, so the values can still be
  // corrected.
  EXPECT_EQ(table.State(), dsInsert);
  table.Cancel();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.RowCount(), 3);

  table.Append();  // a required field left null
  EXPECT_THROW(table.Post(), EDatabaseError);
  table.Cancel();

  // PostCheck returns an empty string to accept a row; any other text becomes the EDatabaseError
  // message.
  table.PostCheck = [](const std::vector<TVariant>& v) { return v[1] == TVariant::String("bad") ? "no bad names" : ""; };
  table.Edit();
  table.FieldByName("name").SetAsString("bad");
  try {
    table.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "no bad names");
  }
  EXPECT_EQ(table.State(), dsEdit);
  table.Cancel();
  // Row is zero-based: index 2 is the third row added in SetUp.
  EXPECT_EQ(table.Row(2).at(1), TVariant::String("Cid"));
}

// The handler runs once per failed Post. Setting daRetry makes Post try again with the mended id
// 10, which succeeds, so there is one call and one INSERT.
TEST_F(DataSetTest, PostErrorEventCanRetryOrAbort) {
  int calls = 0;
  table.OnPostError = [&](TDataSet* ds, EDatabaseError&, TDataAction& action) {
    ++calls;
    ds->FieldByName("id").SetAsInteger(10);  // mend the key and try again
    action = daRetry;
  };
  table.Append();
  table.FieldByName("id").SetAsInteger(1);
  table.Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(table.Log.back(), "INSERT 10|NULL|NULL");

  // With daAbort, Post raises EAbort instead of the database error.
  table.OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
  table.Append();
  table.FieldByName("id").SetAsInteger(1);
  EXPECT_THROW(table.Post(), EAbort);
}

// Keys are separated by ';' and take values in the same order. The first option makes the
// comparison case-insensitive; the second lets a value match the start of the field, as "ci"
// matches "Cid".
TEST_F(DataSetTest, LocateOptionsAndKeyLists) {
  struct Case {
    const char* keys;
    std::vector<TVariant> values;
    TLocateOptions options;
    bool found;
    int id;
  };
  const Case cases[] = {
      {"name", {TVariant::String("BOB")}, {}, false, 0},
      {"name", {TVariant::String("BOB")}, {true, false}, true, 2},
      {"name", {TVariant::String("ci")}, {true, true}, true, 3},
      {"id;name", {TVariant::String("1"), TVariant::String("Ann")}, {}, true, 1},
      {"id;name", {TVariant::String("1"), TVariant::String("bob")}, {}, false, 0},
      {"id;", {TVariant::String("1")}, {}, false, 0},  // a key column without a value
      {";id", {TVariant::String("1")}, {}, false, 0},
  };
  for (const auto& c : cases) {
    table.First();
    EXPECT_EQ(table.Locate(c.keys, c.values, c.options), c.found) << c.keys;
    if (c.found) {
      EXPECT_EQ(table.FieldByName("id").AsInteger(), c.id) << c.keys;
    }
  }
  // Two key columns with one value is an error, not a miss.
  EXPECT_THROW(table.Locate("id;name", {TVariant::String("1")}, {}), EDatabaseError);
}

// DisableControls is counted. Links hear nothing until every disable is matched, then get a single
// deDataSetChange for everything that happened meanwhile.
TEST_F(DataSetTest, DisabledControlsHearOneChangeWhenEnabledAgain) {
  struct Recorder : TDataLink {
    void DataEvent(TDataEvent event, const TField*) override { events.push_back(event); }
    std::vector<TDataEvent> events;
  };
  TDataSource source;
  source.SetDataSet(&table);
  Recorder link;
  link.SetDataSource(&source);

  table.DisableControls();
  table.DisableControls();
  table.Append();
  table.FieldByName("id").SetAsInteger(4);
  table.Post();
  table.EnableControls();
  EXPECT_TRUE(table.ControlsDisabled());
  EXPECT_TRUE(link.events.empty());
  table.EnableControls();
  EXPECT_EQ(link.events, std::vector<TDataEvent>{deDataSetChange});

  link.events.clear();
  // With no change between disable and enable, no event is sent.
  table.DisableControls();  // nothing happened meanwhile: nothing to tell
  table.EnableControls();
  // The extra enable leaves the count at zero, so later moves notify at once.
  table.EnableControls();  // one too many changes nothing
  EXPECT_TRUE(link.events.empty());
  EXPECT_FALSE(table.ControlsDisabled());
  table.Next();
  EXPECT_FALSE(link.events.empty());
}

// CompareBookmarks is negative when the first bookmark is earlier, and 0 when either bookmark is
// empty.
TEST_F(DataSetTest, BookmarksReturnToARecord) {
  table.SetRecNo(3);
  std::optional<TBookmark> mark = table.GetBookmark();
  table.First();
  EXPECT_LT(table.CompareBookmarks(table.GetBookmark(), mark), 0);
  EXPECT_EQ(table.CompareBookmarks(std::nullopt, mark), 0);
  table.GotoBookmark(*mark);
  EXPECT_EQ(table.FieldByName("name").AsString(), "Cid");
  // Deleting the marked record makes its bookmark invalid.
  table.Delete();
  EXPECT_FALSE(table.BookmarkValid(mark));
}

// Writing a field needs an edit state and a writable field; a read-only table refuses Edit and
// Delete.
TEST_F(DataSetTest, WritesNeedEditStateAndWritableFields) {
  EXPECT_THROW(table.FieldByName("name").SetAsString("x"), EDatabaseError);
  table.Edit();
  table.FieldByName("name").ReadOnly = true;
  EXPECT_THROW(table.FieldByName("name").SetAsString("x"), EDatabaseError);
  table.Cancel();
  table.ReadOnlyTable = true;
  EXPECT_THROW(table.Edit(), EDatabaseError);
  EXPECT_THROW(table.Delete(), EDatabaseError);
}

// Close drops the fields but not the rows, so reopening shows the same three records. An OpenError
// makes Open throw and leaves the dataset closed.
TEST_F(DataSetTest, RowsOutliveCloseAndOpen) {
  table.Close();
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.FieldCount(), 0);
  EXPECT_THROW(table.RecordCount(), EDatabaseError);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
  table.Close();
  table.OpenError = "Table 'x' doesn't exist";
  EXPECT_THROW(table.Open(), EDatabaseError);
  EXPECT_FALSE(table.Active());
}

// While the event runs, the dataset is in filter state and its fields read the tested record.
// Afterwards the browse state and the current record, Ann, come back.
TEST_F(DataSetTest, FilterEventSeesTheTestedRecord) {
  table.SetFiltered(true);
  std::string seen;
  table.OnFilterRecord = [&](TDataSet* ds, bool& accept) {
    EXPECT_EQ(ds->State(), dsFilter);
    seen = ds->FieldByName("name").AsString();
    accept = false;
  };
  TRecordBuffer record;
  record.Values = {TVariant::Integer(9), TVariant::String("Zed"), TVariant()};
  EXPECT_FALSE(table.FilterRecordByEvent(record));
  EXPECT_EQ(seen, "Zed");
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.FieldByName("name").AsString(), "Ann");
}

// Each way of writing a field: the links hear one field change naming the field, once its value is
// in place; a refused write tells them nothing and leaves the value.
TEST_F(DataSetTest, FieldWritesTellTheLinksAfterTheValueIsThere) {
  struct Recorder : TDataLink {
    void DataEvent(TDataEvent event, const TField* field) override {
      if (event == deFieldChange) seen.push_back(field->FieldName() + "=" + field->AsString());
    }
    std::vector<std::string> seen;
  };
  TDataSource source;
  source.SetDataSet(&table);
  Recorder link;
  link.SetDataSource(&source);
  TField& id = table.FieldByName("id");
  TField& name = table.FieldByName("name");
  TField& score = table.FieldByName("score");

  EXPECT_THROW(name.SetAsString("x"), EDatabaseError);
  table.Append();
  name.SetAsString("a rather long name");
  // The shorter value replaces the longer one completely, as the recorded "name=Di" shows.
  name.SetAsString("Di");  // shorter, over the longer one
  // A string field keeps decimal text as written.
  name.SetAsDecimalText("1.50");
  id.SetAsLargeInt(7);
  score.SetAsDecimalText("2.5");
  score.SetAsVariant(TVariant::String("3"));
  name.Clear();
  EXPECT_EQ(link.seen, (std::vector<std::string>{"name=a rather long name", "name=Di", "name=1.50", "id=7",
                                                  "score=2.5", "score=3", "name="}));
  link.seen.clear();

  struct Refused {
    std::function<void()> write;
    const char* message;
  };
  // Each refused write raises EConvertError with this message and sends no field change.
  const Refused refused[] = {
      {[&] { id.SetAsLargeInt(INT64_C(2147483648)); }, "2147483648 is out of range for field id"},
      {[&] { score.SetAsDecimalText("1.2.3"); }, "'1.2.3' is not a valid decimal value"},
  };
  for (const Refused& r : refused) {
    try {
      r.write();
      ADD_FAILURE() << r.message;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  name.ReadOnly = true;
  try {
    name.SetAsString("x");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field name cannot be modified");
  }
  // Refused writes left the earlier values and sent no events.
  EXPECT_TRUE(link.seen.empty());
  EXPECT_EQ(id.AsInteger(), 7);
  EXPECT_EQ(score.AsFloat(), 3.0);
  EXPECT_TRUE(name.IsNull());
}

// One field of each value kind, written as text and read back.
TEST(FieldConversion, TextsBecomeTheFieldsValueKind) {
  struct Case {
    TFieldType type;
    const char* text;
    // A refused write must also leave the field null.
    TVariant stored;  // Null() with ok false: the write is refused
    bool ok;
    const char* back;
  };
  // Currency keeps four decimals and rounds, so "12.34567" is stored as 123457 and read back as
  // "12.3457". Empty text makes an integer null. Dates are only accepted as year-month-day, and
  // booleans only as true or false.
  const Case cases[] = {
      {ftString, " a b ", TVariant::String(" a b "), true, " a b "},
      {ftInteger, "-42", TVariant::Integer(-42), true, "-42"},
      {ftInteger, "2147483648", TVariant(), false, ""},
      {ftInteger, "4.2", TVariant(), false, ""},
      {ftSmallint, "40000", TVariant(), false, ""},
      {ftWord, "-1", TVariant(), false, ""},
      {ftInteger, "", TVariant(), true, ""},
      {ftLargeint, "-9223372036854775808", TVariant::Int64(INT64_MIN), true, "-9223372036854775808"},
      {ftLargeint, "18446744073709551615", TVariant::UInt64(UINT64_MAX), true, "18446744073709551615"},
      {ftBCD, "-12345678901234567890.123456789", TVariant::Decimal("-12345678901234567890.123456789"), true,
       "-12345678901234567890.123456789"},
      {ftBCD, "1.2.3", TVariant(), false, ""},
      {ftCurrency, "12.34567", TVariant::Currency(123457), true, "12.3457"},
      {ftFloat, "1.25", TVariant::Double(1.25), true, "1.25"},
      {ftBoolean, "true", TVariant::Boolean(true), true, "True"},
      {ftBoolean, "yes", TVariant(), false, ""},
      {ftDate, "2024-03-05", TVariant::Date(EncodeDate(2024, 3, 5)), true, "2024-03-05"},
      {ftTime, "14:30", TVariant::Date(EncodeTime(14, 30, 0, 0)), true, "14:30:00"},
      {ftDateTime, "2024-03-05 14:30", TVariant::Date(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0)), true,
       "2024-03-05 14:30:00"},
      {ftDate, "05/03/2024", TVariant(), false, ""},
  };
  for (const auto& c : cases) {
    TMemoryDataSet table;
    table.FieldDefs.Add("f", c.type);
    table.Open();
    table.Append();
    TField& field = table.FieldByName("f");
    if (c.ok) {
      field.SetAsString(c.text);
      EXPECT_EQ(field.AsVariant(), c.stored) << c.text;
      EXPECT_EQ(field.AsString(), c.back) << c.text;
    } else {
      EXPECT_THROW(field.SetAsString(c.text), EConvertError) << c.text;
      EXPECT_TRUE(field.IsNull()) << c.text;
    }
  }
}

TEST(FieldConversion, TypedWritesAndReadsConvertBetweenKinds) {
  TMemoryDataSet table;
  table.FieldDefs.Add("big", ftLargeint);
  table.FieldDefs.Add("dec", ftBCD);
  table.FieldDefs.Add("cur", ftCurrency);
  table.FieldDefs.Add("txt", ftMemo);
  table.Open();
  table.Append();
  TField& big = table.FieldByName("big");
  TField& dec = table.FieldByName("dec");
  TField& cur = table.FieldByName("cur");
  TField& txt = table.FieldByName("txt");
  // 2^63 fits as UInt64 and reads as text, but it does not fit the signed AsLargeInt, which
  // throws.
  big.SetAsVariant(TVariant::UInt64(9223372036854775808ULL));
  EXPECT_EQ(big.AsString(), "9223372036854775808");
  EXPECT_THROW(big.AsLargeInt(), EConvertError);
  // A float written to an integer field rounds, so 2.6 becomes 3.
  big.SetAsFloat(2.6);
  EXPECT_EQ(big.AsLargeInt(), 3);
  // SetAsCurrency takes ten-thousandths, so -15000 is -1.5000 with its four places kept.
  dec.SetAsCurrency(-15000);
  EXPECT_EQ(dec.AsVariant(), TVariant::Decimal("-1.5000"));
  dec.SetAsLargeInt(INT64_MAX);
  EXPECT_EQ(dec.AsString(), "9223372036854775807");
  cur.SetAsString("3");
  EXPECT_EQ(cur.AsFloat(), 3.0);
  txt.SetAsBoolean(true);
  EXPECT_EQ(txt.AsString(), "True");
  txt.Clear();
  EXPECT_TRUE(txt.IsNull());
  EXPECT_EQ(txt.AsString(), "");

  // The settings are global, so they are saved and restored here. EXPECT failures do not stop the
  // test, so the restore still runs.
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  // The ',' separator is honoured when reading and writing text, but the decimal is stored with
  // '.'.
  dec.SetAsString("1234,50");
  EXPECT_EQ(dec.AsVariant(), TVariant::Decimal("1234.50"));  // stored with "."
  EXPECT_EQ(dec.AsString(), "1234,50");
  FormatSettings() = saved;
}

// FreeNotification links the watcher to the table. Destroying the table calls the watcher's
// Notification with opRemove, and the watcher clears its pointer.
TEST(DataSetDestroy, LinkedComponentHearsOfIt) {
  struct Watcher : TComponent {
    TDataSet* dataSet = nullptr;
    void Notification(TComponent* component, TOperation operation) override {
      if (operation == opRemove && component == dataSet) dataSet = nullptr;
    }
  };
  Watcher watcher;
  {
    TMemoryDataSet table;
    watcher.dataSet = &table;
    watcher.FreeNotification(&table);
  }
  EXPECT_EQ(watcher.dataSet, nullptr);

  // The other way round: a destroyed watcher is no longer told anything.
  TMemoryDataSet table;
  {
    // The watcher is destroyed before the table. The table's destruction at the end of the test
    // must not call it, so the test passes by completing.
    Watcher gone;
    gone.FreeNotification(&table);
  }
}

}  // namespace

// Links between datasets: a detail following its master's record, and parameters from a source.
#include <gtest/gtest.h>

#include "tests/mysql/dataset/dataset_fixture.h"

// Runs a detail query on table d against a live master query on table m, and the fixture recreates
// both tables for every test. The source object wraps master, so the detail can take it either as
// its master source or as its parameter source. OpenLinked sets the link options and link fields
// before opening master and then the detail. TearDown closes the detail before the master.
class LinksTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    // Stops when the base set-up was skipped or failed, so no table statement runs after that.
    if (IsSkipped() || HasFatalFailure()) return;
    Admin("CREATE TABLE m (id INT PRIMARY KEY)");
    Admin("CREATE TABLE d (id INT PRIMARY KEY, m INT)");
    Admin("INSERT INTO m VALUES (1), (2), (3)");
    Admin("INSERT INTO d VALUES (10, 1), (11, 1), (20, 2)");
    master.SetDatabase(&db);
    master.SetTransaction(&transact);
    master.SetRequestLive(true);
    master.SetSql("select * from m order by id");
    source.SetDataSet(&master);
  }
  void TearDown() override {
    query.Close();
    master.Close();
    DatasetTest::TearDown();
  }
  // Opens the master and the detail d linked to it by m = id.
  void OpenLinked(TZLinkOptions options) {
    query.LinkOptions = options;
    query.SetLinkFields("m=id");
    query.SetMasterSource(&source);
    master.Open();
    Open("select * from d order by id");
  }
  std::string DetailIds() {
    std::string ids;
    for (query.First(); !query.Eof(); query.Next()) ids += query.FieldByName("id").AsString() + " ";
    return ids;
  }

  TZMySqlQuery master;
  TDataSource source;
};

TEST_F(LinksTest, DetailShowsTheRecordsOfTheMastersRecord) {
  // The first round links without loLinkRequery and the second with it. Detail 30, posted in the
  // first round, stays in d, so the second round finds it under master 3.
  for (bool requery : {false, true}) {
    query.Close();
    OpenLinked(requery ? TZLinkOptions{loLinkRequery, loAlwaysResync} : TZLinkOptions{loAlwaysResync});
    EXPECT_EQ(DetailIds(), "10 11 ") << requery;
    master.Next();
    EXPECT_EQ(DetailIds(), "20 ") << requery;
    master.Next();
    EXPECT_EQ(DetailIds(), requery ? "30 " : "") << requery;  // the first round's new record
    query.Append();
    EXPECT_EQ(query.FieldByName("m").AsInteger(), 3) << requery;  // a new detail takes the master's values
    query.FieldByName("id").SetAsInteger(requery ? 31 : 30);
    query.Post();
    EXPECT_EQ(DetailIds(), requery ? "30 31 " : "30 ");
    master.Close();
  }
}

TEST_F(LinksTest, CascadeUpdateCarriesTheMastersNewKey) {
  OpenLinked({loCascadeUpdate});
  // Moving away and back puts master on id 1 before the edit. The cascade then writes the new key
  // 7 into the m of details 10 and 11.
  master.Next();
  master.Prior();
  master.Edit();
  master.FieldByName("id").SetAsInteger(7);
  master.Post();
  EXPECT_EQ(DetailIds(), "10 11 ");
  EXPECT_EQ(Rows("d"), "10|7;11|7;20|2");
}

TEST_F(LinksTest, CascadeDeleteRemovesTheDetailsOfADeletedMaster) {
  OpenLinked({loCascadeDelete});
  master.Next();  // a move to another master record deletes nothing
  master.Prior();
  EXPECT_EQ(DetailIds(), "10 11 ");
  master.Delete();  // the details of the deleted master go with it
  EXPECT_EQ(DetailIds(), "20 ");
  EXPECT_EQ(Rows("d"), "20|2");
}

TEST_F(LinksTest, ParametersComeFromTheSourceDataset) {
  master.Open();
  query.SetSql("select * from d where m = :id order by id");
  query.SetDataSource(&source);
  query.Open();
  // With no link fields, the detail fills its :id parameter from the current master record, so
  // each master move selects other rows.
  EXPECT_EQ(DetailIds(), "10 11 ");
  master.Next();
  EXPECT_EQ(DetailIds(), "20 ");
}

TEST_F(LinksTest, CyclicLinksAreRefused) {
  TDataSource own;
  own.SetDataSet(&query);
  // own shows query itself, so making it query's master would link query to itself.
  EXPECT_EQ(ErrorOf([&] { query.SetMasterSource(&own); }), "Cyclic link in Dataset");
  query.SetMasterSource(&source);
  // query already follows master through source, so master taking its data source from query would
  // close a loop.
  EXPECT_EQ(ErrorOf([&] { master.SetDataSource(&own); }), "Cyclic link in Dataset");
  // A link text without an equals sign is accepted when set, and refused only when the detail
  // opens.
  query.SetLinkFields("nope");
  master.Open();
  EXPECT_EQ(ErrorOf([&] { Open("select * from d"); }), "Incorrect links was defined");
}

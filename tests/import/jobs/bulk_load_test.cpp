// The bulk road's hooks against the server: the writing can be canceled (by the hook, or by the
// importer's own cancel that its cancel event confirms), which takes the load back, and the caller
// hears when the file is whole. A table without transactions keeps what the server loaded until the
// cancel, and the abort counts exactly those rows.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "import/jobs/bulk_load.h"
#include "import/jobs/bulk_load_rows.h"
#include "import/jobs/server_operations.h"
#include "tests/import/jobs/temp_dir.h"
#include "tests/mysql/driver/server_fixture.h"

namespace {

class BulkLoad : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateConnection();
    ConnectToServer(server.Host, server.Port, server.User, server.Password);
    databases.Add().Name = database;
    files.Databases = &databases;
    std::string rows;
    for (int i = 1; i <= kRows; ++i) rows += std::to_string(i) + ",row number " + std::to_string(i) + "\n";
    source = dir.Write("rows.csv", rows);
  }
  void TearDown() override {
    FreeConnection();
    ServerTest::TearDown();
  }
  std::string Count() { return admin->Value("SELECT COUNT(*) FROM `" + database + "`.t"); }

  static constexpr int kRows = 100000;  // a bulk file of several blocks
  TTempDir dir;
  TkvImportDatabases databases;
  TkvImportFiles files;
  std::string source;
};

}  // namespace

TEST_F(BulkLoad, CancelsTakeTheLoadBackAndTheEndOfTheWritingIsHeard) {
  enum TCancel { ccNone, ccHook, ccImporter };
  struct Case {
    const char* Name;
    const char* Engine;
    TCancel Cancel;
    int AtPoll;  // the block before which the writing is canceled
  } cases[] = {
      {"no cancel", "InnoDB", ccNone, 0},
      {"the hook cancels at once", "InnoDB", ccHook, 1},
      {"the hook cancels later", "InnoDB", ccHook, 3},
      {"the hook cancels later, no transactions", "MyISAM", ccHook, 3},
      {"the importer's own cancel", "InnoDB", ccImporter, 2},
      {"the importer's own cancel, no transactions", "MyISAM", ccImporter, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, note VARCHAR(40)) ENGINE=" +
                std::string(c.Engine));
    TkvImportFile& file = files.AddFile(iftCSV, 0, source, "t");
    file.Importer().Map() = {"id=1", "note=2"};
    file.TempCSV = dir.File("bulk.csv");
    file.Importer().OnImportCancel = [](TQImport*, bool& Continue) { Continue = false; };
    int polls = 0, writingDone = 0;
    TBulkLoadHooks hooks;
    hooks.CancelRequested = [&] {
      if (++polls != c.AtPoll) return false;
      if (c.Cancel == ccImporter) file.Importer().Cancel();
      return c.Cancel == ccHook;
    };
    hooks.WritingDone = [&] { ++writingDone; };
    try {
      const TBulkLoadReport report = RunBulkLoad(file, hooks);
      EXPECT_EQ(c.Cancel, ccNone);
      EXPECT_EQ(report.Records, kRows);
      EXPECT_EQ(writingDone, 1);
      EXPECT_EQ(Count(), std::to_string(kRows));
    } catch (const EBulkLoadAborted& aborted) {
      EXPECT_NE(c.Cancel, ccNone) << aborted.what();
      EXPECT_TRUE(aborted.Canceled);
      EXPECT_EQ(writingDone, 0);
      EXPECT_EQ(Count(), std::to_string(aborted.RowsKept));
      if (std::string(c.Engine) == "InnoDB") {
        EXPECT_EQ(aborted.RowsKept, 0);
      }
      EXPECT_LT(aborted.RowsKept, kRows);
    }
    // The connection goes on working, and holds no lock on the table, for the next case.
  }
}

// The server waits for the rest of the file while the writer pauses: a large source still opening,
// or a cancel question the user leaves open. A pause longer than the session's read timeout must not
// cut the load short.
TEST_F(BulkLoad, AWriterPausingLongerThanTheServersReadTimeoutStillLoadsEveryRow) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, note VARCHAR(40)) ENGINE=InnoDB");
  ExecuteCommand(database, "SET SESSION net_read_timeout = 1");
  TkvImportFile& file = files.AddFile(iftCSV, 0, source, "t");
  file.Importer().Map() = {"id=1", "note=2"};
  file.TempCSV = dir.File("bulk.csv");
  int polls = 0;
  TBulkLoadHooks hooks;
  hooks.CancelRequested = [&] {
    if (++polls == 2) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return false;
  };
  EXPECT_EQ(RunBulkLoad(file, hooks).Records, kRows);
  EXPECT_EQ(Count(), std::to_string(kRows));
}

// A record's place in the source: records follow lines one by one, until a row the engine failed, a
// row over several lines or another kind of place shifts them.
TEST(BulkRecordPlaces, EachRecordFindsItsPlace) {
  TBulkRecordPlaces places;
  const TRowPlace added[] = {{rpLine, 2}, {rpLine, 3}, {rpLine, 5}, {rpLine, 6}, {rpLine, 9}, {rpRecord, 10}};
  for (size_t i = 0; i < std::size(added); ++i) places.Add(static_cast<int64_t>(i) + 1, added[i]);
  for (size_t i = 0; i < std::size(added); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(places.Of(static_cast<int64_t>(i) + 1).Text(), added[i].Text());
  }
  EXPECT_EQ(places.Of(0).Text(), "");
  EXPECT_EQ(TBulkRecordPlaces().Of(1).Text(), "");
}

// Whose rows a bulk load sends: its own file, made new, or none. The bulk file or SQL log that is
// another file of the run stops it before it connects.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/console/console_fixture.h"

namespace {

std::string BulkTemplate(const std::string& connection, const std::string& database, const std::string& source,
                         const std::string& options = "") {
  return connection + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + source +
         "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n" + options;
}

}  // namespace

// jan/sales.csv and feb/sales.csv into one table share the default bulk file name. The first run's
// load waits for a lock that a third session holds; meanwhile the second run fails, naming the file
// and the first run, and the first one loads exactly its own rows once the lock is gone.
TEST_F(Console, TwoRunsAtOnceWithOneBulkFileName) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  std::filesystem::create_directories(dir + "/jan");
  std::filesystem::create_directories(dir + "/feb");
  const std::string jan = Write("jan/sales.csv", NumberLines(1, 2000));
  const std::string feb = Write("feb/sales.csv", NumberLines(5001, 6000));
  Write("jan.itm", BulkTemplate(Connection(server.Password), database, jan));
  Write("feb.itm", BulkTemplate(Connection(server.Password), database, feb));
  const std::string bulk = home + "/.zarn/.kelvado/" + database + "_t_sales_csv.csv";

  auto locker = Session(true);
  ASSERT_TRUE(locker->Open());
  locker->Exec("LOCK TABLES t READ");
  const pid_t first = Start({"jan.itm"}, "jan");
  const bool waiting = WaitForStatement("LOAD DATA%");
  const TRun second = Run({"feb.itm"});
  locker->Exec("UNLOCK TABLES");
  const TRun run = Finish(first, "jan");
  ASSERT_TRUE(waiting) << run.Errors;

  EXPECT_EQ(second.Status, 4);
  EXPECT_EQ(second.Output, Connected() + "Importing file " + feb + " to " + database + ".t...\nImport failed.\n\n");
  EXPECT_EQ(second.Errors, "kelvadoc: " + feb + ": Cannot create the bulk file " + bulk +
                               ": another run is loading a file of that name: process " + std::to_string(first) +
                               " (" + KV_KELVADOC + " jan.itm)\n");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "kelvadoc: " + jan + ": records 2000, deleted 0, skipped 0, warnings 0\n");
  EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MIN(id), ' ', MAX(id)) FROM `" + database + "`.t"), "2000 1 2000");
  EXPECT_FALSE(std::filesystem::exists(bulk));
}

// Something planted at the bulk file's name is neither written, nor followed, nor removed; the file
// fails and nothing is loaded.
TEST_F(Console, APlantedFileAtTheBulkFileName) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT)");
  const std::string csv = Write("a.csv", "1\n2\n");
  const std::string target = Write("target.txt", "someone else's\n");
  const std::string bulk = home + "/.zarn/.kelvado/bulk.csv";
  struct Case {
    const char* Name;
    std::function<void()> Plant;
    const char* Reason;
  } cases[] = {
      {"a file", [&] { std::ofstream(bulk) << "planted\n"; },
       "a file of that name exists (one that an earlier run kept, or another's); remove it or name another bulk "
       "file"},
      {"a symbolic link", [&] { std::filesystem::create_symlink(target, bulk); },
       "a symbolic link of that name exists, and a bulk file is never written through one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(bulk);
    c.Plant();
    Write("t.itm", BulkTemplate(Connection(server.Password), database, csv, "TempCSV=bulk.csv\nDeleteTempCSV=1\n"));
    const TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(run.Errors, "kelvadoc: " + csv + ": Cannot create the bulk file " + bulk + ": " + c.Reason + "\n");
    EXPECT_EQ(ReadFile(bulk), std::filesystem::is_symlink(bulk) ? "someone else's\n" : "planted\n");
    EXPECT_EQ(ReadFile(target), "someone else's\n");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "0");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(bulk));
}

// A bulk file or SQL log that is the source, its memo file, the template or the other kind of output,
// by any spelling, stops the run before it connects, naming the section and the key; nothing is
// touched.
TEST_F(Console, OutputsThatAreOtherFilesOfTheRun) {
  const std::string source = Write("src.csv", "1\n");
  const std::string table = Write("c.dbf", "not read before the run connects");
  const std::string memo = Write("c.dbt", "memo");
  std::filesystem::create_directories(dir + "/sub");
  ASSERT_EQ(::link(source.c_str(), (dir + "/hard.csv").c_str()), 0);
  std::filesystem::create_symlink(source, dir + "/soft.csv");
  const std::string templatePath = dir + "/t.itm";
  struct Case {
    std::string Source;   // the file's source and its import type
    std::string Type;
    std::string Options;  // its import options
    std::string Message;  // after "kelvadoc: "
  } cases[] = {
      {source, "3", "ImportKind=1\nTempCSV=./src.csv\n",
       "TempCSV \"./src.csv\" in section FILE_00_IMPORT_OPTIONS is the source file " + source +
           ": a bulk file must be a file of its own"},
      {source, "3", "ImportKind=1\nTempCSV=" + dir + "/sub/../src.csv\n",
       "TempCSV \"" + dir + "/sub/../src.csv\" in section FILE_00_IMPORT_OPTIONS is the source file " + source +
           ": a bulk file must be a file of its own"},
      {source, "3", "ImportKind=1\nTempCSV=./hard.csv\n",
       "TempCSV \"./hard.csv\" in section FILE_00_IMPORT_OPTIONS is the source file " + source +
           ": a bulk file must be a file of its own"},
      {source, "3", "ImportKind=1\nTempCSV=./soft.csv\n",
       "TempCSV \"./soft.csv\" in section FILE_00_IMPORT_OPTIONS is the source file " + source +
           ": a bulk file must be a file of its own"},
      {source, "3", "EnableSQLLog=1\nSQLLogFileName=./src.csv\n",
       "SQLLogFileName \"./src.csv\" in section FILE_00_IMPORT_OPTIONS is the source file " + source +
           ": an SQL log must be a file of its own"},
      {source, "3", "ImportKind=1\nTempCSV=./t.itm\n",
       "TempCSV \"./t.itm\" in section FILE_00_IMPORT_OPTIONS is the template " + templatePath +
           ": a bulk file must be a file of its own"},
      {source, "3", "EnableSQLLog=1\nSQLLogFileName=" + templatePath + "\n",
       "SQLLogFileName \"" + templatePath + "\" in section FILE_00_IMPORT_OPTIONS is the template " + templatePath +
           ": an SQL log must be a file of its own"},
      {table, "1", "ImportKind=1\nTempCSV=./c.dbt\n",
       "TempCSV \"./c.dbt\" in section FILE_00_IMPORT_OPTIONS is the memo file " + memo +
           ": a bulk file must be a file of its own"},
      {source, "3", "ImportKind=1\nTempCSV=out.csv\nEnableSQLLog=1\nSQLLogFileName=./sub/../home/.zarn/.kelvado/out.csv\n",
       "SQLLogFileName \"./sub/../home/.zarn/.kelvado/out.csv\" in section FILE_00_IMPORT_OPTIONS is the bulk file "
       "of " + source + ": an SQL log must be a file of its own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options);
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + c.Source +
                       "\nImportType=" + c.Type + "\n[FILE_00_MAP]\nid=" + (c.Type == "1" ? "ID" : "1") +
                       "\n[FILE_00_IMPORT_OPTIONS]\n" + c.Options);
    const TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Output, Banner);
    EXPECT_EQ(run.Errors, "kelvadoc: " + c.Message + "\n");
    EXPECT_EQ(ReadFile(source), "1\n");
    EXPECT_EQ(ReadFile(memo), "memo");
    EXPECT_NE(ReadFile(templatePath).find("[FILE_00]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home + "/.zarn/.kelvado/out.csv"));
  }
}

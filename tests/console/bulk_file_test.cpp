// Whose rows a bulk load sends: its own file, made new or taken over from a run that is gone, or none.
// The bulk file or SQL log that is another file of the run, and a bulk file name that is not free,
// stop the run before it connects.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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
// load waits for a lock that a third session holds; meanwhile the second run fails before it connects,
// naming the file and the first run, and the first one loads exactly its own rows once the lock is gone.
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
  EXPECT_EQ(second.Output, Banner + "Import failed.\n\n");
  EXPECT_EQ(second.Errors, "kelvadoc: " + feb + ": Cannot create the bulk file " + bulk +
                               ": another run is loading a file of that name: process " + std::to_string(first) +
                               " (" + KV_KELVADOC + " jan.itm)\n");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "kelvadoc: " + jan + ": records 2000, deleted 0, skipped 0, warnings 0\n");
  EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MIN(id), ' ', MAX(id)) FROM `" + database + "`.t"), "2000 1 2000");
  EXPECT_FALSE(std::filesystem::exists(bulk));
}

// What a bulk file may never replace: a symbolic link, another user's file, a file with other names,
// something other than a regular file, a file that a live run holds (here: this test, with the lock a
// run holds its file by), and no data directory at all. The file fails before the run connects: the
// before-import script that would empty the table does not run, and nothing planted is touched.
TEST_F(Console, BulkFileNamesThatAreNotFree) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT) ENGINE=InnoDB");
  admin->Exec("INSERT INTO `" + database + "`.t VALUES (7)");
  const std::string csv = Write("a.csv", "1\n2\n");
  const std::string target = Write("target.txt", "someone else's\n");
  const std::string bulk = home + "/.zarn/.kelvado/bulk.csv";
  int held = -1;
  struct Case {
    const char* Name;
    std::function<void()> Plant;
    std::string Reason;  // after "Cannot create the bulk file <bulk>: "; empty: the data directory's message
    bool RootOnly = false;
  } cases[] = {
      {"a symbolic link", [&] { std::filesystem::create_symlink(target, bulk); },
       "a symbolic link of that name exists, and a bulk file is never written through one"},
      {"another user's file",
       [&] {
         std::ofstream(bulk) << "someone else's\n";
         ASSERT_EQ(::chown(bulk.c_str(), 65534, 65534), 0);
       },
       "a file of that name belongs to another user, and a bulk file never replaces one", true},
      {"a file with another name", [&] { std::filesystem::create_hard_link(target, bulk); },
       "a file of that name has other names (hard links), and a bulk file never replaces one"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(bulk.c_str(), 0600), 0); },
       "something other than a regular file has that name"},
      {"a file a live run holds",
       [&] {
         std::ofstream(bulk) << "someone else's\n";
         held = ::open(bulk.c_str(), O_RDWR);
         struct flock lock {};
         lock.l_type = F_WRLCK;
         lock.l_whence = SEEK_SET;
         ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
       },
       "another run is loading a file of that name: process " + std::to_string(::getpid()) + " ("},
      {"no data directory", [&] { std::filesystem::remove_all(home + "/.zarn"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.RootOnly && ::geteuid() != 0) continue;  // only root makes another user's file
    std::filesystem::create_directories(home + "/.zarn/.kelvado");
    std::filesystem::remove(bulk);
    c.Plant();
    Write("t.itm", BulkTemplate(Connection(server.Password), database, csv, "TempCSV=bulk.csv\nDeleteTempCSV=1\n") +
                       "[" + database + "_BEFORE_IMPORT_SCRIPT]\nline0=DELETE FROM t\n");
    const TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(run.Output, Banner + "Import failed.\n\n");
    const std::string message =
        c.Reason.empty() ? "The data directory " + home + "/.zarn/.kelvado/ does not exist; create it with: mkdir -p " +
                               home + "/.zarn/.kelvado/"
                         : "Cannot create the bulk file " + bulk + ": " + c.Reason;
    EXPECT_EQ(run.Errors.rfind("kelvadoc: " + csv + ": " + message, 0), 0u) << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id) FROM `" + database + "`.t"), "7");
    EXPECT_EQ(ReadFile(target), "someone else's\n");
    if (std::filesystem::is_regular_file(bulk)) EXPECT_EQ(ReadFile(bulk), "someone else's\n");
    if (held >= 0) ::close(held);
    held = -1;
  }
  EXPECT_FALSE(std::filesystem::exists(home + "/.zarn"));
}

// A bulk file that no live run holds, a regular file of the user's own with one name, is a leftover:
// the file that a nightly run with DeleteTempCSV=0 kept (night 2 empties the table in its before-import
// script and must still load), one a run killed by SIGKILL left, one planted by the user. Each is
// replaced: the table holds the new rows, as many as the server counted.
TEST_F(Console, LeftoverBulkFilesAreReplaced) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  const std::string bulk = home + "/.zarn/.kelvado/prices.csv";
  const std::string csv = dir + "/prices.csv";
  const std::string table = "`" + database + "`.t";
  auto nightly = [&](const std::string& rows, const char* deleteFile, bool script = true) {
    Write("prices.csv", rows);
    Write("t.itm", BulkTemplate(Connection(server.Password), database, csv,
                                std::string("TempCSV=prices.csv\nDeleteTempCSV=") + deleteFile + "\n") +
                       (script ? "[" + database + "_BEFORE_IMPORT_SCRIPT]\nline0=DELETE FROM t\n" : ""));
  };
  auto expectLoaded = [&](const TRun& run, const std::string& rows) {
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "kelvadoc: " + csv + ": records " + Rows("SELECT COUNT(*) FROM " + table) +
                              ", deleted 0, skipped 0, warnings 0\n");
    EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MIN(id), ' ', MAX(id)) FROM " + table), rows);
  };
  // Night 1 keeps its file; night 2 replaces it.
  nightly(NumberLines(1, 3), "0");
  expectLoaded(Run({"t.itm"}), "3 1 3");
  EXPECT_EQ(ReadFile(bulk), "\"1\"\n\"2\"\n\"3\"\n");
  nightly(NumberLines(11, 14), "0");
  expectLoaded(Run({"t.itm"}), "4 11 14");
  EXPECT_EQ(ReadFile(bulk), "\"11\"\n\"12\"\n\"13\"\n\"14\"\n");

  // A run killed while its load waits for a lock leaves its file; nothing of it is stored.
  nightly(NumberLines(101, 2000), "1", false);
  auto locker = Session(true);
  ASSERT_TRUE(locker->Open());
  locker->Exec("LOCK TABLES " + table + " READ");
  const pid_t killed = Start({"t.itm"}, "killed");
  const bool waiting = WaitForStatement("LOAD DATA%");
  ::kill(killed, SIGKILL);
  Finish(killed, "killed");
  locker->Exec("UNLOCK TABLES");
  ASSERT_TRUE(waiting);
  EXPECT_TRUE(std::filesystem::is_regular_file(bulk));
  nightly(NumberLines(21, 25), "1");
  expectLoaded(Run({"t.itm"}), "5 21 25");
  EXPECT_FALSE(std::filesystem::exists(bulk));

  // The user's own file, made owner-only once it is a bulk file.
  std::ofstream(bulk) << "planted\n";
  ::chmod(bulk.c_str(), 0644);
  nightly(NumberLines(31, 32), "0");
  expectLoaded(Run({"t.itm"}), "2 31 32");
  struct stat info;
  ASSERT_EQ(::stat(bulk.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Two files of one template with one bulk name (jan/sales.csv and feb/sales.csv into one table share
// the default one): one after the other they may use it, unless the earlier keeps its file, which the
// later would replace. That stops the run before it connects, before any row is committed.
TEST_F(Console, TwoFilesOfOneTemplateWithOneBulkName) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  std::filesystem::create_directories(dir + "/jan");
  std::filesystem::create_directories(dir + "/feb");
  const std::string jan = Write("jan/sales.csv", NumberLines(1, 3));
  const std::string feb = Write("feb/sales.csv", NumberLines(11, 12));
  const std::string bulk = home + "/.zarn/.kelvado/" + database + "_t_sales_csv.csv";
  auto section = [&](int n, const std::string& source, const char* deleteFile) {
    const std::string s = "FILE_0" + std::to_string(n);
    return "[" + s + "]\nDatabase=" + database + "\nTable=t\nFileName=" + source + "\nImportType=3\n[" + s +
           "_MAP]\nid=1\n[" + s + "_IMPORT_OPTIONS]\nImportKind=1\nDeleteTempCSV=" + deleteFile + "\n";
  };
  struct Case {
    const char* JanDeletes;
    const char* FebDeletes;
    int Status;
    std::string Rows;  // of the table afterwards
    std::string Kept;  // the bulk file afterwards; empty: none
  } cases[] = {
      {"1", "1", 0, "5 1 12", ""},
      {"1", "0", 0, "5 1 12", "\"11\"\n\"12\"\n"},
      {"0", "1", 1, "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.JanDeletes) + c.FebDeletes);
    admin->Exec("DELETE FROM `" + database + "`.t");
    std::filesystem::remove(bulk);
    Write("t.itm", Connection(server.Password) + section(0, jan, c.JanDeletes) + section(1, feb, c.FebDeletes));
    const TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, c.Status) << run.Errors;
    if (c.Status == 1) {
      EXPECT_EQ(run.Output, Banner);
      EXPECT_EQ(run.Errors, "kelvadoc: TempCSV \"" + database + "_t_sales_csv.csv\" in section FILE_01_IMPORT_OPTIONS "
                            "is the bulk file of " + jan + ", which DeleteTempCSV=0 keeps: a bulk file must be a file "
                            "of its own\n");
    } else {
      EXPECT_EQ(run.Errors, "kelvadoc: " + jan + ": records 3, deleted 0, skipped 0, warnings 0\nkelvadoc: " + feb +
                                ": records 2, deleted 0, skipped 0, warnings 0\n");
    }
    EXPECT_EQ(Rows("SELECT IF(COUNT(*) = 0, '0', CONCAT(COUNT(*), ' ', MIN(id), ' ', MAX(id))) FROM `" + database + "`.t"),
              c.Rows);
    EXPECT_EQ(std::filesystem::exists(bulk) ? ReadFile(bulk) : "", c.Kept);
  }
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

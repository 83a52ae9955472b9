// kelvadoc under server settings that change what its statements mean. Each setting is made by the
// client option file's init-command, so that every session kelvadoc opens begins with it as with a
// global setting of the server, while the other tests' sessions never see it.
#include "tests/console/console_fixture.h"

namespace {

// The settings a script's session reports: those it ran under.
const std::string SeenSettings = "SELECT CONCAT_WS('|', @@SESSION.sql_mode, @@SESSION.sql_select_limit, "
                                 "@@SESSION.autocommit, @@SESSION.completion_type)";

}  // namespace

// Under each setting: rows inserted, then updated or inserted by key with a commit after every row,
// then loaded in bulk leave the tables holding what the files hold, while the scripts ran under the
// setting; and rows written wait for their commit.
TEST_F(Console, TheImportSessionSetsWhatItsStatementsRelyOn) {
  struct Case {
    std::string Name;
    std::string Setting;  // the statement every new session begins with
  };
  const Case cases[] = {
      {"server defaults", "DO 0"},
      {"sql_select_limit=2", "SET SESSION sql_select_limit = 2"},
      {"EMPTY_STRING_IS_NULL", "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',EMPTY_STRING_IS_NULL')"},
      {"sql_mode=ORACLE", "SET SESSION sql_mode = 'ORACLE'"},
      {"ANSI with padded CHAR values", "SET SESSION sql_mode = 'ANSI,PAD_CHAR_TO_FULL_LENGTH,HIGH_NOT_PRECEDENCE'"},
      {"completion_type=RELEASE", "SET SESSION completion_type = 'RELEASE'"},
      {"autocommit=0", "SET SESSION autocommit = 0"},
      {"autocommit=0 and completion_type=CHAIN", "SET SESSION autocommit = 0, completion_type = 'CHAIN'"},
  };
  // code is the only key, and its collation does not pad: a padded value names no row.
  const std::string columns =
      " (code CHAR(4) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin PRIMARY KEY, name VARCHAR(10) NOT NULL, "
      "note VARCHAR(10) NULL, n INT NULL) ENGINE=InnoDB";
  const std::string first = Write("first.csv", "a,one,,1\nb,two,x,2\nc,three,y,3\n");
  const std::string second = Write("second.csv", "b,TWO,,20\nd,four,w,4\n");
  const std::string held = Write("held.csv", "1\n2\n3\n4\n");
  const std::string map = "code=1\nname=2\nnote=3\nn=4\n";
  const std::string templateText =
      CsvTemplate(Connection(server.Password), database, first, map, "CommitRecCount=1\n") +
      "[FILE_01]\nDatabase=" + database + "\nTable=t\nFileName=" + second + "\nImportType=3\n[FILE_01_MAP]\n" + map +
      "[FILE_01_IMPORT_OPTIONS]\nImportMode=3\nCommitRecCount=1\n[FILE_01_KEY_COLUMNS]\nItem_0=code\n"
      "[FILE_02]\nDatabase=" + database + "\nTable=u\nFileName=" + first + "\nImportType=3\n[FILE_02_MAP]\n" + map +
      "[FILE_02_IMPORT_OPTIONS]\nImportKind=1\n"
      "[" + database + "_BEFORE_IMPORT_SCRIPT]\nline0=CREATE TABLE seen_before (s VARCHAR(400)) AS " + SeenSettings +
      " AS s;\n[" + database + "_AFTER_IMPORT_SCRIPT]\nline0=CREATE TABLE seen_after (s VARCHAR(400)) AS " +
      SeenSettings + " AS s;\n";
  const std::string rows = "SELECT GROUP_CONCAT(CONCAT_WS(':', code, name, IFNULL(note, 'NULL'), n) ORDER BY code "
                           "SEPARATOR ';') FROM `" + database + "`.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(home + "/.my.cnf") << "[client]\ninit-command=" << c.Setting << "\n";
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t, `" + database + "`.u, `" + database + "`.seen_before, `" +
                database + "`.seen_after");
    admin->Exec("CREATE TABLE `" + database + "`.t" + columns);
    admin->Exec("CREATE TABLE `" + database + "`.u" + columns);
    Write("t.itm", templateText);
    TRun run = Run({"t.itm"});
    auto script = [&](const std::string& when) {
      return database + " - Executing " + when + " import script\nScript executed successfully\n";
    };
    EXPECT_EQ(run.Output,
              Connected() + script("before") + "\nImporting file " + first + " to " + database +
                  ".t...\nInserted rows - 3\nImport finished successfully.\n\n\nImporting file " + second + " to " +
                  database + ".t...\nInserted rows - 1\nUpdated rows - 1\nImport finished successfully.\n\n\n"
                  "Importing file " + first + " to " + database + ".u...\n" + script("after"));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Rows(rows + "t"), "a:one::1;b:TWO::20;c:three:y:3;d:four:w:4");
    EXPECT_EQ(Rows(rows + "u"), "a:one::1;b:two:x:2;c:three:y:3");
    // The scripts ran under the server's settings, as a session of the test that begins alike reads them.
    auto reference = Session(true);
    ASSERT_TRUE(reference->Open());
    reference->Exec(c.Setting);
    const std::string settings = reference->Value(SeenSettings);
    EXPECT_EQ(Rows("SELECT s FROM `" + database + "`.seen_before"), settings);
    EXPECT_EQ(Rows("SELECT s FROM `" + database + "`.seen_after"), settings);

    // The rows wait for their commit: while the run waits for a row that another session holds, the
    // rows before it are not in the table for others.
    admin->Exec("DROP TABLE `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto holder = Session(true);
    ASSERT_TRUE(holder->Open());
    holder->Exec("BEGIN");
    holder->Exec("INSERT INTO t VALUES (3)");
    Write("held.itm", CsvTemplate(Connection(server.Password), database, held, "id=1\n", ""));
    const pid_t pid = Start({"held.itm"}, "held");
    const bool waiting = WaitForStatement("INSERT%(3)");
    const std::string seenMeanwhile = Rows("SELECT COUNT(*) FROM `" + database + "`.t");
    holder->Exec("ROLLBACK");
    run = Finish(pid, "held");
    ASSERT_TRUE(waiting) << run.Errors;
    EXPECT_EQ(seenMeanwhile, "0");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "4");
  }
}

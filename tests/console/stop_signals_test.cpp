// SIGINT, SIGTERM and SIGHUP stop a run at once: the statement under way is ended (a script's, a key
// search, a write, a bulk load; a connect gives up), nothing after it is sent, what is open is rolled
// back, standard error says how many rows of the file were committed, and exactly those are in the
// table.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include "tests/console/console_fixture.h"
#include "tests/support/poll.h"

namespace {

struct TStopSignal {
  int Signal;
  const char* Name;
  int Status;
};
const TStopSignal StopSignals[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 129}};

// Far longer than a stop takes on a busy machine, and shorter than the waits that the runs are stopped
// in (a lock wait times out after 50 seconds): a stop that waited for the server's answer would show.
constexpr int kRunBound = 30;

// A listener of the test's own on 127.0.0.1 that accepts connections and never answers them.
class TSilentServer {
 public:
  TSilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener_, 8) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~TSilentServer() {
    for (int client : clients_) ::close(client);
    ::close(listener_);
  }
  int Port() const { return port_; }
  // Waits, for at most 30 seconds, for a client to connect, and keeps the connection open unanswered.
  bool AcceptOne() {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 30000) != 1) return false;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0) clients_.push_back(client);
    return client >= 0;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> clients_;
};

// A template whose file goes to the silent server listening on `port`.
std::string SilentServerTemplate(int port, const std::string& database, const std::string& csv) {
  return "[CONNECTION]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nLogin=u\nPassword=p\n[FILE_00]\nDatabase=" +
         database + "\nTable=t\nFileName=" + csv + "\nImportType=3\n[FILE_00_MAP]\nid=1\n";
}

}  // namespace

// The run waits on row 550, which a third session holds, when the signal comes; 500 rows were
// committed by then. The wait is ended while the session still holds the row, and the run stops there.
TEST_F(Console, AStopSignalDuringARowByRowImport) {
  const std::string table = "`" + database + "`.t";
  const std::string csv = Write("a.csv", NumberLines(1, 1000));
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nCommitRecCount=100\n");
  for (const TStopSignal& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    admin->Exec("DROP TABLE IF EXISTS " + table);
    admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto holder = Session(true);
    ASSERT_TRUE(holder->Open());
    holder->Exec("BEGIN");
    holder->Exec("INSERT INTO t VALUES (550)");
    const pid_t pid = Start({"t.itm"}, "run");
    const bool waiting = WaitForStatement("INSERT%(550)");
    ::kill(pid, stop.Signal);
    const TRun run = Finish(pid, "run", kRunBound);  // while the row is still held
    holder->Exec("ROLLBACK");
    ASSERT_TRUE(waiting) << run.Errors;
    EXPECT_EQ(run.Status, stop.Status);
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n");
    EXPECT_EQ(run.Errors, "kelvadoc: " + csv + ": line 550: Query execution was interrupted\nkelvadoc: " + csv +
                              ": stopped by " + stop.Name + "; 500 rows of the file were committed\nkelvadoc: " +
                              csv + ": 49 rows reported since the last commit were rolled back\n");
    EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MAX(id)) FROM " + table), "500 500");
  }
}

// The load waits for a lock that a third session holds when the signal comes: it is aborted at once,
// nothing of the file is committed and the bulk file is removed as the template asks.
TEST_F(Console, AStopSignalDuringABulkLoad) {
  const std::string table = "`" + database + "`.t";
  const std::string csv = Write("a.csv", NumberLines(1, 2000));
  const std::string bulk = home + "/.zarn/.kelvado/bulk.csv";
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\nTempCSV=bulk.csv\n"
                     "DeleteTempCSV=1\n");
  for (const TStopSignal& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    admin->Exec("DROP TABLE IF EXISTS " + table);
    admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto locker = Session(true);
    ASSERT_TRUE(locker->Open());
    locker->Exec("LOCK TABLES t READ");
    const pid_t pid = Start({"t.itm"}, "run");
    const bool waiting = WaitForStatement("LOAD DATA%");
    ::kill(pid, stop.Signal);
    const TRun run = Finish(pid, "run", kRunBound);  // while the lock is still held
    locker->Exec("UNLOCK TABLES");
    ASSERT_TRUE(waiting) << run.Errors;
    EXPECT_EQ(run.Status, stop.Status);
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n");
    EXPECT_EQ(run.Errors, "kelvadoc: " + csv + ": stopped by " + stop.Name + "; 0 rows of the file were committed\n");
    EXPECT_FALSE(std::filesystem::exists(bulk));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + table), "0");
  }
}

// A before-import script sleeps when the signal comes: the sleep is ended at once and the DELETE after
// it is never sent. A SELECT learns that it was ended; a DO takes it as done, and the script stops
// before its next statement. No file is imported.
TEST_F(Console, AStopSignalDuringAScript) {
  struct Case {
    const char* Sleep;
    const char* StoppedAt;
  };
  const Case cases[] = {
      {"SELECT SLEEP(600);", "\"SELECT SLEEP(600);\": Query execution was interrupted"},
      {"DO SLEEP(600);", "\"DELETE FROM t;\": The statement was not sent: a stop was asked for"},
  };
  const std::string table = "`" + database + "`.t";
  const std::string csv = Write("a.csv", NumberLines(10, 12));
  for (const Case& c : cases) {
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\n", "") + "[" + database +
                       "_BEFORE_IMPORT_SCRIPT]\nline0=" + c.Sleep + "\nline1=DELETE FROM t;\n");
    for (const TStopSignal& stop : StopSignals) {
      SCOPED_TRACE(std::string(c.Sleep) + " " + stop.Name);
      admin->Exec("DROP TABLE IF EXISTS " + table);
      admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY) ENGINE=InnoDB");
      admin->Exec("INSERT INTO " + table + " VALUES (1), (2), (3)");
      const pid_t pid = Start({"t.itm"}, "run");
      const bool sleeping = WaitForStatement("%SLEEP(600)%");
      ::kill(pid, stop.Signal);
      const TRun run = Finish(pid, "run", kRunBound);
      ASSERT_TRUE(sleeping) << run.Errors;
      EXPECT_EQ(run.Status, stop.Status);
      EXPECT_EQ(run.Output, Connected() + database + " - Executing before import script\n");
      EXPECT_EQ(run.Errors, "kelvadoc: " + database + " before import script: stopped by " + stop.Name +
                                " at statement " + c.StoppedAt + "\nkelvadoc: stopped by " + stop.Name +
                                " with 0 of 1 files imported\n");
      EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + table), "3");
      // Ended, not left to the server: a run that only closed its connection would leave it sleeping
      // for ten minutes. The server takes the ended statement off its list a moment after the answer.
      EXPECT_TRUE(PollUntil([&] {
        return Rows("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%SLEEP(600)%' "
                    "AND ID <> CONNECTION_ID()") == "0";
      })) << "the sleep still runs";
    }
  }
}

// A key search waits for a lock when the signal comes (row 7 of the view asks for a lock that the test
// holds once a search reads it): the search is ended while the lock is still held, and the rows since
// the last commit are rolled back.
TEST_F(Console, AStopSignalDuringAKeySearch) {
  const std::string gate = "kv_gate_" + std::to_string(::getpid());  // lock names are the server's
  admin->Exec("CREATE TABLE `" + database + "`.b (id INT, v INT) ENGINE=InnoDB");
  admin->Exec("CREATE VIEW `" + database + "`.t AS SELECT id, v FROM `" + database + "`.b WHERE id <> 7 OR GET_LOCK('" +
              gate + "', 600) >= 0");
  // Line 8 searches for key 7 again, which line 7 inserted: the first search that meets row 7.
  std::string lines;
  for (int i = 1; i <= 7; ++i) lines += std::to_string(i) + "," + std::to_string(i) + "\n";
  for (int i = 7; i <= 20; ++i) lines += std::to_string(i) + ",0\n";
  const std::string csv = Write("a.csv", lines);
  Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nv=2\n",
                             "ImportMode=1\nCommitRecCount=5\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n"));
  auto holder = Session(true);
  ASSERT_TRUE(holder->Open());
  holder->Exec("DO GET_LOCK('" + gate + "', 0)");
  const pid_t pid = Start({"t.itm"}, "run");
  const bool waiting = WaitForStatement("SELECT%", "STATE = 'User lock'");
  ::kill(pid, SIGTERM);
  const TRun run = Finish(pid, "run", kRunBound);
  holder->Exec("DO RELEASE_LOCK('" + gate + "')");
  ASSERT_TRUE(waiting) << run.Errors;
  EXPECT_EQ(run.Status, 143);
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n");
  EXPECT_TRUE(Contains(run.Errors, "kelvadoc: " + csv + ": stopped by SIGTERM; 5 rows of the file were committed\n"))
      << run.Errors;
  EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MAX(id)) FROM `" + database + "`.b"), "5 5");
}

// A server that accepts the connection and never answers: the run fails once the connect timeout
// (here an option file's) is over, and a long statement on a good server is not cut by that limit.
TEST_F(Console, TheConnectTimeout) {
  Write("home/.my.cnf", "[client]\nconnect-timeout=2\n");
  TSilentServer silent;
  ASSERT_NE(silent.Port(), 0);
  const std::string csv = Write("a.csv", NumberLines(1, 2));
  Write("t.itm", SilentServerTemplate(silent.Port(), database, csv));
  const pid_t pid = Start({"t.itm"}, "silent");
  EXPECT_TRUE(silent.AcceptOne());
  TRun run = Finish(pid, "silent", 20);  // well below the connect timeout of 30 seconds
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Output, Banner + "Connecting to 127.0.0.1...\nConnection failed.\n");
  EXPECT_TRUE(Contains(run.Errors, "handshake")) << run.Errors;

  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY)");
  Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\n", "") + "[" + database +
                     "_BEFORE_IMPORT_SCRIPT]\nline0=DO SLEEP(3);\n");
  run = Run({"t.itm"});
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_TRUE(Contains(run.Output, "Script executed successfully")) << run.Output;
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "2");
}

// One SIGTERM ends a run whose server accepted the connection and never answers, long before the
// connect timeout.
TEST_F(Console, AStopSignalWhileConnecting) {
  TSilentServer silent;
  ASSERT_NE(silent.Port(), 0);
  const std::string csv = Write("a.csv", NumberLines(1, 2));
  Write("t.itm", SilentServerTemplate(silent.Port(), database, csv));
  const pid_t pid = Start({"t.itm"}, "silent");
  const bool accepted = silent.AcceptOne();
  ::kill(pid, SIGTERM);
  // Well below the connect timeout of 30 seconds.
  const TRun run = Finish(pid, "silent", 20);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(run.Status, 143);
  EXPECT_EQ(run.Output, Banner + "Connecting to 127.0.0.1...\n");
  EXPECT_EQ(run.Errors, "kelvadoc: stopped by SIGTERM while connecting to 127.0.0.1\n");
}

// A server that takes no KILL (here: the run's login may hold two connections, and both are in use)
// gets the statement's connection cut instead: the run ends all the same, and the statement, never
// ended, is left to the server.
TEST_F(Console, AStopSignalWhenTheServerTakesNoKill) {
  const std::string user = "kv_stop_" + std::to_string(::getpid());
  admin->Exec("DROP USER IF EXISTS '" + user + "'@'%'");
  admin->Exec("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'pw' WITH MAX_USER_CONNECTIONS 2");
  admin->Exec("GRANT ALL ON `" + database + "`.* TO '" + user + "'@'%'");
  admin->Exec("GRANT SELECT ON mysql.db TO '" + user + "'@'%'");  // the run connects to mysql first
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY)");
  const std::string csv = Write("a.csv", NumberLines(1, 2));
  Write("t.itm", "[CONNECTION]\nHost=" + server.Host + "\nPort=" + server.Port + "\nLogin=" + user +
                     "\nPassword=pw\n[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[" + database + "_BEFORE_IMPORT_SCRIPT]\n"
                     "line0=SELECT SLEEP(600);\n");
  const pid_t pid = Start({"t.itm"}, "run");
  const bool sleeping = WaitForStatement("SELECT SLEEP(600)%");
  ::kill(pid, SIGTERM);
  const TRun run = Finish(pid, "run", kRunBound);
  const std::string left = Rows("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + user +
                                "' AND INFO LIKE 'SELECT SLEEP(600)%'");
  if (!left.empty()) admin->Exec("KILL " + left);
  admin->Exec("DROP USER '" + user + "'@'%'");
  ASSERT_TRUE(sleeping) << run.Errors;
  EXPECT_EQ(run.Status, 143);
  EXPECT_EQ(run.Output, Connected() + database + " - Executing before import script\n");
  EXPECT_TRUE(Contains(run.Errors, "kelvadoc: " + database + " before import script: stopped by SIGTERM at statement "
                                   "\"SELECT SLEEP(600);\": Lost connection"))
      << run.Errors;
  EXPECT_TRUE(Contains(run.Errors, "kelvadoc: stopped by SIGTERM with 0 of 1 files imported\n")) << run.Errors;
  EXPECT_FALSE(left.empty());
}

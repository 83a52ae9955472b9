// kelvadoc against a server of its own that the test can refuse local files on and stop by its PID
// in the middle of an import. The server is started here, so this test fails (never skips) when it
// cannot be started.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include "tests/console/console_fixture.h"

namespace {

const std::string TestServerScript = std::string(KV_FIXTURES) + "/../../scripts/test-server.sh";
const char* const ServerVariables[] = {"KV_TEST_HOST", "KV_TEST_PORT", "KV_TEST_SOCKET", "KV_TEST_USER",
                                       "KV_TEST_PASSWORD", "KV_TEST_CNF"};

// A TCP port that nothing listens on at the moment.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

}  // namespace

class OwnServerConsole : public Console {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_own_server_XXXXXX";
    serverDir = ::mkdtemp(pattern);
    for (const char* name : ServerVariables)
      if (const char* value = std::getenv(name)) savedVariables.emplace_back(name, value);
    int port = FreePort();
    ASSERT_GT(port, 0);
    ASSERT_EQ(std::system(("bash " + ShellQuote(TestServerScript) + " start " + ShellQuote(serverDir) + " " +
                           std::to_string(port) + " >/dev/null")
                              .c_str()),
              0)
        << "the test's own server did not start";
    std::string variables = CommandOutput("bash " + ShellQuote(TestServerScript) + " env " + ShellQuote(serverDir));
    std::smatch match;
    for (std::string rest = variables; std::regex_search(rest, match, std::regex("export (\\w+)=(.*)\n"));
         rest = match.suffix())
      ::setenv(match[1].str().c_str(), match[2].str().c_str(), 1);
    Console::SetUp();
  }
  void TearDown() override {
    Console::TearDown();
    std::system(("bash " + ShellQuote(TestServerScript) + " stop " + ShellQuote(serverDir) + " >/dev/null").c_str());
    std::filesystem::remove_all(serverDir);
    for (const char* name : ServerVariables) ::unsetenv(name);
    for (const auto& [name, value] : savedVariables) ::setenv(name.c_str(), value.c_str(), 1);
  }

  pid_t ServerPid() const { return static_cast<pid_t>(std::stol(ReadFile(serverDir + "/mysqld.pid"))); }
  // Starts the stopped server again on its data and reconnects the admin session.
  void Restart() {
    std::string cnf = serverDir + "/my.cnf";
    ASSERT_EQ(std::system(("setsid mariadbd --defaults-file=" + ShellQuote(cnf) + " </dev/null >/dev/null 2>&1 & echo $! > " +
                           ShellQuote(serverDir + "/launcher.pid") + "; for i in $(seq 300); do mariadb-admin --defaults-file=" +
                           ShellQuote(cnf) + " --connect-timeout=1 ping >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1")
                              .c_str()),
              0);
    admin = Session(true, "");
    ASSERT_TRUE(admin->Open()) << admin->Transact.GetErrorText();
  }

  std::string serverDir;
  std::vector<std::pair<std::string, std::string>> savedVariables;
};

// The server refuses local files: the bulk file fails with the server's reason.
TEST_F(OwnServerConsole, ARefusedLocalFileSaysSo) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT)");
  admin->Exec("SET GLOBAL local_infile = 0");
  std::string csv = Write("a.csv", "1\n");
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n");
  TRun run = Run({"t.itm"});
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\nImport failed.\n\n");
  EXPECT_TRUE(std::regex_match(run.Errors, std::regex("kelvadoc: " + csv + ": .*local infile.*\n"))) << run.Errors;
  EXPECT_EQ(run.Status, 4);
}

// The server stopped by its PID while rows go in one by one: the file fails with one account of the
// lost connection, the rows committed before are counted on standard error, and exactly those are in
// the table.
TEST_F(OwnServerConsole, AServerStoppedDuringTheImport) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  std::string rows;
  for (int i = 1; i <= 300000; ++i) rows += std::to_string(i) + "\n";
  std::string csv = Write("a.csv", rows);
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nCommitRecCount=100\n");
  pid_t serverPid = ServerPid();
  std::thread stopper([&] {
    auto watcher = Session(true, "");
    if (!watcher->Open()) return;
    for (int i = 0; i < 600; ++i) {
      std::string count = watcher->Value("SELECT COUNT(*) FROM `" + database + "`.t");
      if (count != "0" && count.find("failed") == std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(serverPid, SIGKILL);
  });
  TRun run = Run({"t.itm"});
  stopper.join();
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\nImport failed.\n\n");
  EXPECT_EQ(run.Status, 4);
  std::smatch committed;
  ASSERT_TRUE(std::regex_search(run.Errors, committed,
                                std::regex("\nkelvadoc: " + csv + ": (The connection to the server was lost, and with "
                                           "it the open transaction|The connection was lost while COMMIT was on its "
                                           "way): [^\n]*\nkelvadoc: " + csv + ": ([0-9]+) rows were committed before "
                                           "the failure\n(kelvadoc: " + csv + ": [0-9]+ rows reported since the last "
                                           "commit were rolled back\n"
                                           "|kelvadoc: " + csv + ": [0-9]+ rows since the last commit may or may not have "
                                           "been kept by the server: the connection was lost while their COMMIT was on "
                                           "its way\n)?$")))
      << run.Errors;
  for (int waited = 0; ::kill(serverPid, 0) == 0 && waited < 300; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Restart();
  // A commit that the server made durable just before it died may never have been answered: then the
  // table holds one more batch than kelvadoc could know of, never any other number.
  long stored = std::stol(Rows("SELECT COUNT(*) FROM `" + database + "`.t"));
  long reported = std::stol(committed[2].str());
  EXPECT_TRUE(stored == reported || stored == reported + 100) << stored << " rows stored, " << reported << " reported";
  EXPECT_NE(reported, 0);
}

// A row larger than the server's max_allowed_packet fails before it is sent, naming both sizes; the
// rows around it are stored, in a table with transactions and in one without.
TEST_F(OwnServerConsole, ARowOverMaxAllowedPacket) {
  admin->Exec("SET GLOBAL max_allowed_packet = 4096");
  const std::string csv = Write("a.csv", "1,a\n2," + std::string(6000, 'x') + "\n3,c\n");
  for (const char* engine : {"InnoDB", "MyISAM"}) {
    SCOPED_TRACE(engine);
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, v TEXT) ENGINE=" + engine);
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                       "\nImportType=3\n[FILE_00_MAP]\nid=1\nv=2\n");
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database +
                              ".t...\nInserted rows - 2\nError count - 1\nImport finished with errors.\n\n");
    EXPECT_EQ(run.Status, 5);
    EXPECT_TRUE(std::regex_search(run.Errors, std::regex(": line 2: The statement of [0-9]+ bytes is larger than the "
                                                         "server's max_allowed_packet of 4096 bytes; it was not sent\n")))
        << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "1,3");
  }
}

#pragma once
// kelvadoc end to end: the built program runs templates against the test server in a folder of its
// own, with HOME set to a home folder there; standard output and standard error are kept apart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/mysql/driver/server_fixture.h"

inline const std::string Banner = "Kelvado, version 1.5.0.3\n\n\n";

struct TRun {
  std::string Output;  // standard output
  std::string Errors;  // standard error
  int Status = -1;
};

// The failure lines of a run's standard error whose place is a `place` ("line" of a text file, "row"
// of a worksheet): the text from the place on ("line 4: Column ..."), one a line, in order.
inline std::string FailureLines(const std::string& errors, const std::string& place = "line") {
  std::string lines;
  const std::string marker = ": " + place + " ";
  for (size_t start = 0; start < errors.size();) {
    size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    const std::string line = errors.substr(start, end - start);
    if (const size_t at = line.find(marker); at != std::string::npos) lines += line.substr(at + 2) + "\n";
    start = end + 1;
  }
  return lines;
}

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The bytes as upper-case hexadecimal digits, as the server's HEX() gives them.
inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A template of one delimited file into table t of `database`, with the map's and the import options'
// lines.
inline std::string CsvTemplate(const std::string& connection, const std::string& database, const std::string& csv,
                            const std::string& map, const std::string& options) {
  return connection + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv + "\nImportType=3\n[FILE_00_MAP]\n" +
         map + "[FILE_00_IMPORT_OPTIONS]\n" + options;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Console : public ServerTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_console_XXXXXX";
    dir = ::mkdtemp(pattern);
    home = dir + "/home";
    std::filesystem::create_directories(home + "/.zarn/.kelvado");
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    other = database.substr(0, 60) + "_two";
    admin->Exec("DROP DATABASE IF EXISTS `" + other + "`");
    admin->Exec("CREATE DATABASE `" + other + "` DEFAULT CHARACTER SET utf8mb4");
  }
  void TearDown() override {
    if (admin && !other.empty()) admin->Exec("DROP DATABASE IF EXISTS `" + other + "`");
    ServerTest::TearDown();
    std::filesystem::remove_all(dir);
  }

  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    return dir + "/" + name;
  }
  std::string Connection(const std::string& password) const {
    return "[CONNECTION]\nHost=" + server.Host + "\nPort=" + server.Port + "\nLogin=" + server.User +
           "\nPassword=" + password + "\n";
  }
  // Runs kelvadoc in the test's folder with HOME set to its home folder, after the shell commands of
  // `limits` (such as "ulimit -v 1048576 && ").
  TRun Run(const std::vector<std::string>& arguments, const std::string& limits = "") const {
    std::string command = "cd " + ShellQuote(dir) + " && " + limits + "HOME=" + ShellQuote(home) + " " + KV_KELVADOC;
    for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
    command += " 2>" + ShellQuote(dir + "/stderr.txt");
    TRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Output.append(buffer, n);
    int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Errors = ReadFile(dir + "/stderr.txt");
    return run;
  }
  // Starts kelvadoc in the background as Run does, keeping its output in files named after `tag`;
  // Finish waits for it to end.
  pid_t Start(const std::vector<std::string>& arguments, const std::string& tag) const {
    // Everything is made before the fork: the child only opens, redirects and runs the program.
    std::vector<std::string> words{KV_KELVADOC};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment{"HOME=" + home};
    for (char** variable = environ; *variable; ++variable)
      if (std::string(*variable).rfind("HOME=", 0) != 0) environment.push_back(*variable);
    auto pointers = [](std::vector<std::string>& texts) {
      std::vector<char*> list;
      for (std::string& text : texts) list.push_back(text.data());
      list.push_back(nullptr);
      return list;
    };
    std::vector<char*> argv = pointers(words), envp = pointers(environment);
    const std::string outPath = dir + "/" + tag + ".out", errPath = dir + "/" + tag + ".err";
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    // As started from a terminal, whatever the test runner ignores.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(KV_KELVADOC, argv.data(), envp.data());
    ::_exit(127);
  }
  // With `seconds`, a run that has not ended that long after the call is killed (its Status is -1).
  TRun Finish(pid_t pid, const std::string& tag, int seconds = 0) const {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (seconds <= 0) ::waitpid(pid, &status, 0);
    while (seconds > 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    TRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = ReadFile(dir + "/" + tag + ".out");
    run.Errors = ReadFile(dir + "/" + tag + ".err");
    return run;
  }
  // Waits, for at most 30 seconds, until a connection on the test database runs a statement LIKE
  // `pattern` and meets `condition` (on the process list's columns).
  bool WaitForStatement(const std::string& pattern, const std::string& condition = "TRUE") {
    const std::string question = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + database +
                                 "' AND INFO LIKE '" + pattern + "' AND " + condition;
    for (int i = 0; i < 600; ++i) {
      if (admin->Value(question) == "1") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The numbers from `first` to `last`, a line each.
  static std::string NumberLines(int first, int last) {
    std::string lines;
    for (int i = first; i <= last; ++i) lines += std::to_string(i) + "\n";
    return lines;
  }
  std::string Rows(const std::string& sql) { return admin->Value(sql); }
  // Standard output up to the empty line after a successful connection.
  std::string Connected() const { return Banner + "Connecting to " + server.Host + "...\nConnection successful.\n\n"; }

  std::string dir, home, other;
};


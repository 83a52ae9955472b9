#pragma once
// What the kelvadoc benchmarks share: the test server's settings, timed shell commands, the bench
// database and a template that imports a delimited file into one of its tables.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) {
    std::fprintf(stderr, "%s is not set: start a server with scripts/test-server.sh and load its env\n", name);
    std::exit(2);
  }
  return value;
}

template <class F>
double Timed(F action) {
  auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void Shell(const std::string& command) {
  int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    std::exit(1);
  }
}

inline std::string Client() { return "mariadb --defaults-file=" + Env("KV_TEST_CNF"); }

// CPU seconds the server has used so far, read from /proc through the pid file that
// scripts/test-server.sh keeps beside the socket; a negative answer when there is none to read.
inline double ServerCpuSeconds() {
  const char* socket = std::getenv("KV_TEST_SOCKET");
  if (socket == nullptr) return -1;
  long pid = 0;
  if (!(std::ifstream(std::filesystem::path(socket).parent_path() / "mysqld.pid") >> pid)) return -1;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 1; i < 14 && stat >> field; ++i) {  // utime and stime are fields 14 and 15
  }
  unsigned long long user = 0, system = 0;
  if (!(stat >> user >> system)) return -1;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A fresh database kv_bench with two identical tables, bench_kelvadoc and bench_peer.
inline void CreateBenchTables(const std::string& columns) {
  std::string table = "(" + columns + ") ENGINE=InnoDB";
  Shell(Client() + " -e \"DROP DATABASE IF EXISTS kv_bench; CREATE DATABASE kv_bench DEFAULT CHARACTER SET utf8mb4;"
                   " CREATE TABLE kv_bench.bench_kelvadoc " + table + "; CREATE TABLE kv_bench.bench_peer " + table +
        "\"");
}

// The first value that the client prints for `query` (a SELECT answering one value).
inline std::string QueryValue(const std::string& query) {
  const std::string command = Client() + " -N -e \"" + query + "\"";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    std::fprintf(stderr, "cannot run: %s\n", command.c_str());
    std::exit(1);
  }
  char line[256] = "";
  if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = '\0';
  const int status = pclose(pipe);
  std::string value(line);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  if (status != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    std::exit(1);
  }
  return value;
}

// Fails unless both tables hold `rows` rows.
inline void CheckRowCounts(long rows) {
  const std::string count = std::to_string(rows);
  for (const char* table : {"bench_kelvadoc", "bench_peer"}) {
    const std::string found = QueryValue(std::string("SELECT COUNT(*) FROM kv_bench.") + table);
    if (found != count) {
      std::fprintf(stderr, "kv_bench.%s holds %s rows, not %s\n", table, found.c_str(), count.c_str());
      std::exit(1);
    }
  }
}

// A template importing the delimited `source` into `table` of kv_bench with `map` and `options` lines.
inline void WriteTemplate(const std::string& path, const std::string& source, const std::string& map,
                          const std::string& options, const std::string& table = "bench_kelvadoc") {
  std::ofstream(path) << "[CONNECTION]\nHost=" << Env("KV_TEST_HOST") << "\nPort=" << Env("KV_TEST_PORT")
                      << "\nLogin=" << Env("KV_TEST_USER") << "\nPassword=" << Env("KV_TEST_PASSWORD")
                      << "\n[FILE_00]\nDatabase=kv_bench\nTable=" << table << "\nFileName=" << source
                      << "\nImportType=3\n[FILE_00_MAP]\n" << map << "[FILE_00_IMPORT_OPTIONS]\n" << options;
}

// KV_BENCH_WRAPPER, when set, runs the measured programs under a tool ("valgrind --tool=callgrind ...").
inline std::string Wrapped(const std::string& command) {
  const char* wrapper = std::getenv("KV_BENCH_WRAPPER");
  return wrapper ? std::string(wrapper) + " " + command : command;
}

// Runs the two sides of the pair with the given index, `a` first in even pairs and second in odd ones,
// so that neither side always meets the machine as the other leaves it.
template <class A, class B>
void RunInTurn(int pair, A a, B b) {
  if (pair % 2 == 0) {
    a();
    b();
  } else {
    b();
    a();
  }
}

// The kelvadoc that runs: KV_BENCH_KELVADOC, when set (an older build, for figures from before a
// change), else the one built beside the bench.
inline std::string Kelvadoc() {
  const char* other = std::getenv("KV_BENCH_KELVADOC");
  return other ? other : KV_KELVADOC;
}

inline void RunKelvadoc(const std::string& home, const std::string& templatePath) {
  Shell("HOME=" + home + " " + Wrapped(Kelvadoc() + " " + templatePath) + " > /dev/null 2>&1");
}

// One kelvadoc run as a child of its own, its output thrown away: its wall seconds and its own peak
// resident memory, which no other program that the bench starts adds to.
struct KelvadocRun {
  double Seconds = 0;
  long PeakKiB = 0;
};

inline KelvadocRun RunKelvadocMeasured(const std::string& home, const std::string& templatePath) {
  const std::string program = Kelvadoc(), homeVariable = "HOME=" + home;
  KelvadocRun run;
  int status = 0;
  rusage usage{};
  run.Seconds = Timed([&] {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      putenv(const_cast<char*>(homeVariable.c_str()));
      execl(program.c_str(), program.c_str(), templatePath.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    wait4(pid, &status, 0, &usage);
  });
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed (%d): %s %s\n", status, program.c_str(), templatePath.c_str());
    std::exit(1);
  }
  run.PeakKiB = usage.ru_maxrss;
  return run;
}

// An empty working folder in the temporary folder, named `name` and the server's port (benches against
// different servers run side by side), with kelvadoc's data folder below home/.
inline std::filesystem::path FreshBenchDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / (name + "_" + Env("KV_TEST_PORT"));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "home/.zarn/.kelvado");
  return dir;
}

// Prints both timings and their ratio (followed by `ratioNote`), then drops the bench database and
// the working folder.
inline void ReportAndCleanUp(long rows, double kelvadoc, const char* peerName, double peer, const char* ratioNote,
                             const std::filesystem::path& dir) {
  std::printf("rows                 %ld\n", rows);
  std::printf("%-21s%.2f s  %.0f rows/s\n", "kelvadoc", kelvadoc, rows / kelvadoc);
  std::printf("%-21s%.2f s  %.0f rows/s\n", peerName, peer, rows / peer);
  std::printf("ratio                %.2f%s\n", kelvadoc / peer, ratioNote);
  Shell(Client() + " -e \"DROP DATABASE kv_bench\"");
  std::filesystem::remove_all(dir);
}

// Bulk import end to end: a template runs through kelvadoc (delimited file -> bulk file -> LOAD DATA
// LOCAL INFILE -> table) beside mariadb-import --local loading the same rows, already in the bulk
// format, into an identical table on the same server. Both are timed as whole processes.
//
//   kelvadoc_bulk_bench [rows]      (default 1000000; the server from the KV_TEST_* variables, as
//                                    scripts/test-server.sh env prints them)
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) {
    std::fprintf(stderr, "%s is not set: start a server with scripts/test-server.sh and load its env\n", name);
    std::exit(2);
  }
  return value;
}

double Run(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    std::exit(1);
  }
  return seconds;
}

// The same rows twice: as the delimited source of the template, and in the bulk format that
// kelvadoc's engine writes ("|" between fields, every value in double quotes).
void Generate(const std::string& source, const std::string& peer, long rows) {
  std::ofstream csv(source, std::ios::binary), bulk(peer, std::ios::binary);
  char line[256];
  for (long i = 0; i < rows; ++i) {
    long cents = i % 100000;
    int n = std::snprintf(line, sizeof line, "%ld,item %ld,%ld.%02ld,2024-%02ld-%02ld,\"note, %ld\"\n", i, i % 1000,
                          cents, i % 100, i % 12 + 1, i % 28 + 1, i % 7);
    csv.write(line, n);
    n = std::snprintf(line, sizeof line, "\"%ld\"|\"item %ld\"|\"%ld.%02ld\"|\"2024-%02ld-%02ld\"|\"note, %ld\"\n", i,
                      i % 1000, cents, i % 100, i % 12 + 1, i % 28 + 1, i % 7);
    bulk.write(line, n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::string cnf = Env("KV_TEST_CNF");
  auto dir = std::filesystem::temp_directory_path() / "kv_kelvadoc_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "home/.zarn/.kelvado");
  std::string source = (dir / "rows.csv").string(), peer = (dir / "bench_peer.txt").string();
  Generate(source, peer, rows);

  std::string client = "mariadb --defaults-file=" + cnf;
  const char* table = "(id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), day DATE, note VARCHAR(40))";
  Run(client + " -e \"DROP DATABASE IF EXISTS kv_bench; CREATE DATABASE kv_bench DEFAULT CHARACTER SET latin1;"
               " CREATE TABLE kv_bench.bench_kelvadoc " + table + "; CREATE TABLE kv_bench.bench_peer " + table + "\"");

  std::string templatePath = (dir / "bench.itm").string();
  std::ofstream(templatePath) << "[CONNECTION]\nHost=" << Env("KV_TEST_HOST") << "\nPort=" << Env("KV_TEST_PORT")
                              << "\nLogin=" << Env("KV_TEST_USER") << "\nPassword=" << Env("KV_TEST_PASSWORD")
                              << "\n[FILE_00]\nDatabase=kv_bench\nTable=bench_kelvadoc\nFileName=" << source
                              << "\nImportType=3\n[FILE_00_MAP]\nid=1\nname=2\namount=3\nday=4\nnote=5\n"
                                 "[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n";

  double kelvadoc = Run("HOME=" + (dir / "home").string() + " " + KV_KELVADOC + " " + templatePath + " > /dev/null");
  double mariadbImport = Run("mariadb-import --defaults-file=" + cnf +
                             " --local --fields-terminated-by='|' --fields-optionally-enclosed-by='\"'"
                             " --lines-terminated-by='\\n' kv_bench " + peer + " > /dev/null");
  Run(client + " -N -e \"SELECT IF((SELECT COUNT(*) FROM kv_bench.bench_kelvadoc) = " + std::to_string(rows) +
      " AND (SELECT COUNT(*) FROM kv_bench.bench_peer) = " + std::to_string(rows) + ", 1, 1/0)\" > /dev/null");

  std::printf("rows                 %ld\n", rows);
  std::printf("kelvadoc             %.2f s  %.0f rows/s\n", kelvadoc, rows / kelvadoc);
  std::printf("mariadb-import       %.2f s  %.0f rows/s\n", mariadbImport, rows / mariadbImport);
  std::printf("ratio                %.2f (goal: at most 1.2)\n", kelvadoc / mariadbImport);
  Run(client + " -e \"DROP DATABASE kv_bench\"");
  std::filesystem::remove_all(dir);
}

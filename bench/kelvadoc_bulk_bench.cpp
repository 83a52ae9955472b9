// Bulk import end to end: a template runs through kelvadoc (delimited file -> bulk file -> LOAD DATA
// LOCAL INFILE -> table) beside mariadb-import --local loading the same rows, already in the bulk
// format, into an identical table on the same server. Both are timed as whole processes.
//
//   kelvadoc_bulk_bench [rows]      (default 1000000; the server from the KV_TEST_* variables, as
//                                    scripts/test-server.sh env prints them)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kelvadoc_bench_support.h"

namespace {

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
  auto dir = FreshBenchDir("kv_kelvadoc_bench");
  std::string source = (dir / "rows.csv").string(), peer = (dir / "bench_peer.txt").string();
  Generate(source, peer, rows);

  CreateBenchTables("id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), day DATE, note VARCHAR(40)");
  std::string templatePath = (dir / "bench.itm").string();
  WriteTemplate(templatePath, source, "id=1\nname=2\namount=3\nday=4\nnote=5\n", "ImportKind=1\n");

  double kelvadoc = Timed([&] { RunKelvadoc((dir / "home").string(), templatePath); });
  double mariadbImport = Timed([&] {
    Shell("mariadb-import --defaults-file=" + cnf +
          " --local --fields-terminated-by='|' --fields-optionally-enclosed-by='\"'"
          " --lines-terminated-by='\\n' kv_bench " + peer + " > /dev/null");
  });
  CheckRowCounts(rows);

  ReportAndCleanUp(rows, kelvadoc, "mariadb-import", mariadbImport, " (goal: at most 1.2)", dir);
}

// Bulk import end to end: a template runs through kelvadoc (delimited file -> bulk file -> LOAD DATA
// LOCAL INFILE -> table) beside mariadb-import --local loading the same rows, already in the bulk
// format, into an identical table on the same server, over TCP as kelvadoc's template connects (not
// the socket the client options name), and with --ignore: duplicate keys are kept out the same way
// as kelvadoc's default "IGNORE". What still differs is the character set: kelvadoc's statement
// names utf8mb4, so the server checks every text, where mariadb-import loads the bytes as binary.
// Both are timed as whole processes, in interleaved pairs (the order swapped every pair), each into
// an emptied table; medians are printed, and the two tables must end equal.
//
//   kelvadoc_bulk_bench [rows] [pairs]   (default 1000000 rows, 5 pairs; the server from the KV_TEST_*
//                                         variables, as scripts/test-server.sh env prints them)
//
// It also prints kelvadoc's peak resident memory: the largest of this program's children up to the
// end of the first kelvadoc run, which runs before any mariadb-import.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "median.h"
#include "kelvadoc_bench_support.h"

namespace {

// The same rows twice: as the delimited source of the template, and in the bulk format that
// kelvadoc's engine writes ("|" between fields, every value in double quotes). Ten columns: four
// numbers, two dates and four texts.
void Generate(const std::string& source, const std::string& peer, long rows) {
  std::ofstream csv(source, std::ios::binary), bulk(peer, std::ios::binary);
  char values[10][48];
  char line[512];
  for (long i = 0; i < rows; ++i) {
    std::snprintf(values[0], 48, "%ld", i);
    std::snprintf(values[1], 48, "item %ld", i % 1000);
    std::snprintf(values[2], 48, "%ld.%02ld", i % 100000, i % 100);
    std::snprintf(values[3], 48, "2024-%02ld-%02ld", i % 12 + 1, i % 28 + 1);
    std::snprintf(values[4], 48, "note, %ld", i % 7);
    std::snprintf(values[5], 48, "%ld", -(i % 5000));
    std::snprintf(values[6], 48, "%ld.%ld", i % 977, i % 10);
    std::snprintf(values[7], 48, "2023-%02ld-%02ld %02ld:%02ld:00", i % 12 + 1, i % 27 + 1, i % 24, i % 60);
    std::snprintf(values[8], 48, "C%ld", i % 31);
    std::snprintf(values[9], 48, "city %ld", i % 97);
    int n = 0;
    std::string bulkLine;
    for (int v = 0; v < 10; ++v) {
      bool quoted = v == 4;  // the only value with the delimiter in it
      n += std::snprintf(line + n, sizeof line - n, quoted ? "%s\"%s\"" : "%s%s", v ? "," : "", values[v]);
      bulkLine += (v ? "|\"" : "\"") + std::string(values[v]) + "\"";
    }
    line[n++] = '\n';
    csv.write(line, n);
    bulk << bulkLine << '\n';
  }
}

// Fails unless the two bench tables hold the same rows.
void CheckTablesEqual() {
  auto checksum = [](const char* table) {
    const std::string line = QueryValue(std::string("CHECKSUM TABLE kv_bench.") + table);
    return line.substr(line.find('\t') + 1);
  };
  if (checksum("bench_kelvadoc") != checksum("bench_peer")) {
    std::fprintf(stderr, "the tables differ\n");
    std::exit(1);
  }
}

long PeakChildRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string cnf = Env("KV_TEST_CNF");
  auto dir = FreshBenchDir("kv_kelvadoc_bench");
  std::string source = (dir / "rows.csv").string(), peer = (dir / "bench_peer.txt").string();
  Generate(source, peer, rows);

  CreateBenchTables(
      "id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), day DATE, note VARCHAR(40), qty INT,"
      " price DOUBLE, stamp DATETIME, code VARCHAR(10), city VARCHAR(20)");
  std::string templatePath = (dir / "bench.itm").string();
  WriteTemplate(templatePath, source, "id=1\nname=2\namount=3\nday=4\nnote=5\nqty=6\nprice=7\nstamp=8\ncode=9\ncity=10\n", "ImportKind=1\n");

  std::vector<double> kelvadoc, mariadbImport, ratios;
  long kelvadocRss = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    Shell(Client() + " -e \"TRUNCATE kv_bench.bench_kelvadoc; TRUNCATE kv_bench.bench_peer\"");
    auto runKelvadoc = [&] {
      kelvadoc.push_back(Timed([&] { RunKelvadoc((dir / "home").string(), templatePath); }));
      if (pair == 0) kelvadocRss = PeakChildRssKiB();
    };
    auto runPeer = [&] {
      mariadbImport.push_back(Timed([&] {
        Shell("mariadb-import --defaults-file=" + cnf + " --protocol=tcp --host=" + Env("KV_TEST_HOST") +
              " --local --ignore --fields-terminated-by='|' --fields-optionally-enclosed-by='\"'"
              " --lines-terminated-by='\\n' kv_bench " + peer + " > /dev/null");
      }));
    };
    RunInTurn(pair, runKelvadoc, runPeer);
    ratios.push_back(kelvadoc.back() / mariadbImport.back());
    CheckRowCounts(rows);
  }
  CheckTablesEqual();
  std::printf("pairs                %d (interleaved, medians below)\n", pairs);
  std::printf("time ratio           %.3f (median of the pairs' kelvadoc/mariadb-import times; goal: at most 1.03)\n",
              Median(ratios));
  PrintSortedRatios(ratios);
  std::printf("kelvadoc peak RSS    %ld KiB\n", kelvadocRss);
  ReportAndCleanUp(rows, Median(kelvadoc), "mariadb-import", Median(mariadbImport), "", dir);
}

// Row-by-row import end to end, two measures:
//
//   kelvadoc_rows_bench [rows] [pairs]   (default 100000 rows, 5 pairs)
//     A template with an insert-all import of the rows runs through kelvadoc (delimited file ->
//     dataset -> one INSERT per row, one commit at the end) beside a plain client loop that sends
//     the same INSERT statements over one connection and commits once at the end. The two run in
//     interleaved pairs (the order swapped every pair), each into an emptied table; medians are
//     printed, and the two tables must end equal. The loop runs as a program of its own, started
//     through the shell like kelvadoc (`kelvadoc_rows_bench loop SOURCE`). Run inside this program, the
//     same loop took less time in most pairs (a median of 0.76 of its time as a program, in 7 pairs of
//     20,000 rows), which comes from where the system runs it, not from its work per row.
//
//   kelvadoc_rows_bench keyed [rounds]   (default 5 rounds)
//     An update by one key column (the primary key) of every row of a table of 10,000, 30,000 and
//     100,000 rows, the three sizes interleaved in every round, beside the plain loop sending one
//     UPDATE by the key per line (`kelvadoc_rows_bench loop SOURCE keyed`), both committing every 100
//     rows; medians per size and the growth from 10,000 to 100,000 rows (linear: 10) of both, the
//     loop's growth being the server's own. The two updated tables must end equal, every row updated.
//
//   kelvadoc_rows_bench table-size [rounds]   (default 5 rounds)
//     An update by the key of 600 rows, spread over the table, into a table of 2,000 rows beside the
//     same into one of 2,000,000 (both in every round, in turn first): medians of kelvadoc's time and
//     of its own peak memory per table, and their growth from the small table to the large one, which
//     a keyed import whose cost follows its file keeps near 1. Every row must be updated.
//
// The server comes from the KV_TEST_* variables, as scripts/test-server.sh env prints them.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "median.h"
#include "kelvadoc_bench_support.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/mysql_dir_query.h"
#include "mysql/driver/mysql_dir_transact.h"

namespace {

constexpr int KeyedCommitEvery = 100;
const char* const Columns = "id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2)";

// The plain loop: reads the source line by line and sends one INSERT per line with its three fields as
// they stand, one commit at the end; or, keyed, one UPDATE by the id per line, a commit every
// KeyedCommitEvery lines and at the end.
void ClientLoop(const char* sourcePath, bool keyed) {
  std::FILE* source = std::fopen(sourcePath, "rb");
  if (!source) {
    std::perror(sourcePath);
    std::exit(1);
  }
  TDirMySqlConnect connect;
  connect.Host = Env("KV_TEST_HOST");
  connect.Port = Env("KV_TEST_PORT");
  connect.Login = Env("KV_TEST_USER");
  connect.Password = Env("KV_TEST_PASSWORD");
  connect.Database = "kv_bench";
  TDirMySqlTransact transact(&connect);
  transact.TransactSafe = true;
  TDirMySqlQuery query(&connect, &transact);
  connect.Connect();
  transact.Connect();
  char line[256], sql[512];
  long lines = 0;
  while (std::fgets(line, sizeof line, source)) {
    char* name = std::strchr(line, ',');
    char* amount = name ? std::strchr(name + 1, ',') : nullptr;
    if (!amount) {
      std::fprintf(stderr, "client loop: a line without three fields: %s\n", line);
      std::exit(1);
    }
    *name++ = '\0';
    *amount++ = '\0';
    amount[std::strcspn(amount, "\r\n")] = '\0';
    if (keyed)
      std::snprintf(sql, sizeof sql, "UPDATE bench_peer SET name = '%s', amount = %s WHERE id = %s", name, amount, line);
    else
      std::snprintf(sql, sizeof sql, "INSERT INTO bench_peer (id, name, amount) VALUES (%s, '%s', %s)", line, name,
                    amount);
    query.Sql = sql;
    query.ExecSql();
    if (query.Status != qryDone) {
      std::fprintf(stderr, "client loop: %s\n", query.GetErrorText().c_str());
      std::exit(1);
    }
    if (keyed && ++lines % KeyedCommitEvery == 0) transact.Commit();
  }
  transact.Commit();
  transact.Disconnect();
  connect.Disconnect();
  std::fclose(source);
}

// The rows both sides import: id, "item id%1000", id%100000 + id%100 / 100.
void WriteSource(const std::string& path, long rows) {
  std::ofstream csv(path, std::ios::binary);
  for (long i = 0; i < rows; ++i)
    csv << i << ",item " << i % 1000 << ',' << i % 100000 << '.' << i % 100 / 10 << i % 10 << '\n';
}

void Sql(const std::string& statements) { Shell(Client() + " -e \"" + statements + "\""); }

void RecreateTable(const char* table) {
  Sql(std::string("DROP TABLE kv_bench.") + table + "; CREATE TABLE kv_bench." + table + " (" + Columns +
      ") ENGINE=InnoDB");
}

// Fails unless the two bench tables hold the same rows.
void CheckTablesEqual() {
  const std::string differing = QueryValue(
      "SELECT COUNT(*) FROM (SELECT id FROM (SELECT * FROM kv_bench.bench_kelvadoc UNION ALL"
      " SELECT * FROM kv_bench.bench_peer) a GROUP BY id, name, amount HAVING COUNT(*) <> 2) d");
  if (differing != "0") {
    std::fprintf(stderr, "the tables differ in %s rows\n", differing.c_str());
    std::exit(1);
  }
}

// CPU seconds one side of a pair spent: the client's in user and system mode, and the server's.
struct CpuUse {
  double user = 0, system = 0, server = 0;
};

// CPU used so far by this process (RUSAGE_SELF) or by its finished children, and by the server.
CpuUse CpuSoFar(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime), ServerCpuSeconds()};
}

// Runs the action, adds the CPU that `who` and the server spent meanwhile to `used`, answers its wall time.
template <class F>
double TimedWithCpu(int who, std::vector<CpuUse>& used, F action) {
  const CpuUse before = CpuSoFar(who);
  const double wall = Timed(action);
  const CpuUse after = CpuSoFar(who);
  used.push_back({after.user - before.user, after.system - before.system, after.server - before.server});
  return wall;
}

// The median of one measure of a side's runs, in microseconds per row.
double MedianPerRow(const std::vector<CpuUse>& used, double CpuUse::*measure, long rows) {
  std::vector<double> values;
  for (const CpuUse& use : used) values.push_back(use.*measure);
  return Median(values) / static_cast<double>(rows) * 1e6;
}

int InsertAll(long rows, int pairs) {
  auto dir = FreshBenchDir("kv_kelvadoc_rows_bench");
  std::string source = (dir / "rows.csv").string();
  WriteSource(source, rows);
  CreateBenchTables(Columns);
  std::string templatePath = (dir / "bench.itm").string();
  WriteTemplate(templatePath, source, "id=1\nname=2\namount=3\n",
                "ImportKind=0\nImportMode=0\nCommitRecCount=0\nCommitAfterDone=1\n");

  std::vector<double> kelvadoc, loop, ratios;
  std::vector<CpuUse> kelvadocCpu, loopCpu;
  for (int pair = 0; pair < pairs; ++pair) {
    RecreateTable("bench_kelvadoc");
    RecreateTable("bench_peer");
    auto runKelvadoc = [&] {
      kelvadoc.push_back(
          TimedWithCpu(RUSAGE_CHILDREN, kelvadocCpu, [&] { RunKelvadoc((dir / "home").string(), templatePath); }));
    };
    auto runLoop = [&] {
      loop.push_back(TimedWithCpu(RUSAGE_CHILDREN, loopCpu, [&] {
        Shell(Wrapped(std::filesystem::read_symlink("/proc/self/exe").string() + " loop " + source));
      }));
    };
    RunInTurn(pair, runKelvadoc, runLoop);
    ratios.push_back(loop.back() / kelvadoc.back());
    CheckRowCounts(rows);
  }
  CheckTablesEqual();
  std::printf("pairs                %d (interleaved, medians below)\n", pairs);
  std::printf("rate of the loop     %.2f (median of the pairs' kelvadoc/loop rates; goal: at least 0.90)\n",
              Median(ratios));
  PrintSortedRatios(ratios);
  std::printf("CPU per row (us)     kelvadoc user %.1f system %.1f, loop user %.1f system %.1f (medians)\n",
              MedianPerRow(kelvadocCpu, &CpuUse::user, rows), MedianPerRow(kelvadocCpu, &CpuUse::system, rows),
              MedianPerRow(loopCpu, &CpuUse::user, rows), MedianPerRow(loopCpu, &CpuUse::system, rows));
  if (ServerCpuSeconds() >= 0)
    std::printf("server CPU per row   %.1f us beside kelvadoc, %.1f us beside the loop (medians)\n",
                MedianPerRow(kelvadocCpu, &CpuUse::server, rows), MedianPerRow(loopCpu, &CpuUse::server, rows));
  ReportAndCleanUp(rows, Median(kelvadoc), "client loop", Median(loop), "", dir);
  return 0;
}

// Fills both bench tables with `rows` rows that the update changes.
void FillKeyedTables(long rows) {
  const std::string last = std::to_string(rows - 1);
  RecreateTable("bench_kelvadoc");
  RecreateTable("bench_peer");
  for (const char* table : {"bench_kelvadoc", "bench_peer"})
    Sql(std::string("INSERT INTO kv_bench.") + table + " SELECT seq, CONCAT('old ', seq), 0 FROM kv_bench.seq_0_to_" +
        last);
  // The server purges the old versions of the last update and of this fill in the background; left
  // to run into the next timed update, that work lands in one run's time and not in another's.
  Sql("SET GLOBAL innodb_max_purge_lag_wait = 0");
}

int Keyed(int rounds) {
  const long sizes[] = {10000, 30000, 100000};
  auto dir = FreshBenchDir("kv_kelvadoc_rows_bench");
  CreateBenchTables(Columns);
  std::vector<std::string> templates, sources;
  for (long rows : sizes) {
    std::string source = (dir / ("keyed" + std::to_string(rows) + ".csv")).string();
    sources.push_back(source);
    WriteSource(source, rows);
    templates.push_back((dir / ("keyed" + std::to_string(rows) + ".itm")).string());
    WriteTemplate(templates.back(), source, "id=1\nname=2\namount=3\n",
                  "ImportKind=0\nImportMode=2\nCommitRecCount=" + std::to_string(KeyedCommitEvery) +
                      "\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n");
  }
  std::vector<double> kelvadoc[3], loop[3];
  for (int round = 0; round < rounds; ++round) {
    for (int step = 0; step < 3; ++step) {
      const int size = (round + step) % 3;  // every size runs first, second and third in turn
      FillKeyedTables(sizes[size]);
      auto runKelvadoc = [&] {
        kelvadoc[size].push_back(Timed([&] { RunKelvadoc((dir / "home").string(), templates[size]); }));
      };
      auto runLoop = [&] {
        loop[size].push_back(Timed([&] {
          Shell(Wrapped(std::filesystem::read_symlink("/proc/self/exe").string() + " loop " + sources[size] +
                        " keyed"));
        }));
      };
      RunInTurn(round, runKelvadoc, runLoop);
      if (QueryValue("SELECT COUNT(*) FROM kv_bench.bench_kelvadoc WHERE name LIKE 'old %'") != "0") {
        std::fprintf(stderr, "kelvadoc left rows of %ld not updated\n", sizes[size]);
        std::exit(1);
      }
      CheckTablesEqual();
    }
  }
  std::printf("rounds               %d (sizes interleaved, medians below)\n", rounds);
  for (int size = 0; size < 3; ++size)
    std::printf("update %-7ld rows   kelvadoc %.2f s  %.0f rows/s, loop %.2f s\n", sizes[size],
                Median(kelvadoc[size]), sizes[size] / Median(kelvadoc[size]), Median(loop[size]));
  // Each round's own growth too, as the other benches give each pair's ratio: a slow or fast spell of
  // the machine then weighs on one round only.
  auto growths = [&](const std::vector<double>(&times)[3]) {
    std::vector<double> each;
    for (int round = 0; round < rounds; ++round) each.push_back(times[2][round] / times[0][round]);
    return each;
  };
  std::printf("growth 10k -> 100k   kelvadoc %.1f (goal: at most 11), loop %.1f\n",
              Median(kelvadoc[2]) / Median(kelvadoc[0]), Median(loop[2]) / Median(loop[0]));
  std::printf("growth of the rounds kelvadoc %.1f, loop %.1f (medians)\n", Median(growths(kelvadoc)),
              Median(growths(loop)));
  PrintSortedRatios(growths(kelvadoc), "kelvadoc's rounds   ");
  PrintSortedRatios(growths(loop), "the loop's rounds   ");
  Sql("DROP DATABASE kv_bench");
  std::filesystem::remove_all(dir);
  return 0;
}

int TableSize(int rounds) {
  const long sizes[] = {2000, 2000000};
  const char* const tables[] = {"bench_kelvadoc", "bench_peer"};
  constexpr long FileRows = 600;
  auto dir = FreshBenchDir("kv_kelvadoc_rows_bench");
  CreateBenchTables(Columns);
  for (int t = 0; t < 2; ++t)
    Sql(std::string("INSERT INTO kv_bench.") + tables[t] + " SELECT seq, CONCAT('old ', seq), 0 FROM kv_bench.seq_0_to_" +
        std::to_string(sizes[t] - 1));
  // Two files with other names for the same keys, one a round, so that every run changes its rows.
  std::vector<std::string> templates[2];
  for (int variant = 0; variant < 2; ++variant) {
    for (int t = 0; t < 2; ++t) {
      const std::string name = "size" + std::to_string(sizes[t]) + "_" + std::to_string(variant);
      const std::string source = (dir / (name + ".csv")).string();
      std::ofstream csv(source, std::ios::binary);
      for (long i = 0; i < FileRows; ++i)
        csv << i * (sizes[t] / FileRows) << ",round " << variant << ' ' << i << ',' << i << ".5\n";
      templates[variant].push_back((dir / (name + ".itm")).string());
      WriteTemplate(templates[variant].back(), source, "id=1\nname=2\namount=3\n",
                    "ImportKind=0\nImportMode=2\nCommitRecCount=100\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n", tables[t]);
    }
  }
  std::vector<double> seconds[2], peaks[2], timeGrowths, memoryGrowths;
  for (int round = 0; round < rounds; ++round) {
    KelvadocRun runs[2];
    for (int step = 0; step < 2; ++step) {
      const int t = (round + step) % 2;
      Sql("SET GLOBAL innodb_max_purge_lag_wait = 0");  // the earlier writes' purge, as in the keyed bench
      runs[t] = RunKelvadocMeasured((dir / "home").string(), templates[round % 2][t]);
      const std::string updated = QueryValue(std::string("SELECT COUNT(*) FROM kv_bench.") + tables[t] +
                                             " WHERE name LIKE 'round " + std::to_string(round % 2) + " %'");
      if (updated != std::to_string(FileRows)) {
        std::fprintf(stderr, "kelvadoc updated %s rows of %ld in the table of %ld\n", updated.c_str(), FileRows,
                     sizes[t]);
        std::exit(1);
      }
    }
    for (int t = 0; t < 2; ++t) {
      seconds[t].push_back(runs[t].Seconds);
      peaks[t].push_back(static_cast<double>(runs[t].PeakKiB));
    }
    timeGrowths.push_back(runs[1].Seconds / runs[0].Seconds);
    memoryGrowths.push_back(static_cast<double>(runs[1].PeakKiB) / static_cast<double>(runs[0].PeakKiB));
  }
  std::printf("rounds               %d (both tables every round, medians below)\n", rounds);
  for (int t = 0; t < 2; ++t)
    std::printf("600 rows into %-7ld kelvadoc %.3f s, peak RSS %.0f KiB\n", sizes[t], Median(seconds[t]),
                Median(peaks[t]));
  std::printf("growth 2k -> 2M      time %.2f (goal: at most 4), memory %.2f (goal: at most 3)\n",
              Median(seconds[1]) / Median(seconds[0]), Median(peaks[1]) / Median(peaks[0]));
  PrintSortedRatios(timeGrowths, "rounds' time growth ");
  PrintSortedRatios(memoryGrowths, "rounds' memory      ");
  Sql("DROP DATABASE kv_bench");
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "loop") == 0) {
    ClientLoop(argv[2], argc > 3 && std::strcmp(argv[3], "keyed") == 0);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "keyed") == 0) return Keyed(argc > 2 ? std::atoi(argv[2]) : 5);
  if (argc > 1 && std::strcmp(argv[1], "table-size") == 0) return TableSize(argc > 2 ? std::atoi(argv[2]) : 5);
  return InsertAll(argc > 1 ? std::atol(argv[1]) : 100000, argc > 2 ? std::atoi(argv[2]) : 5);
}

// Row-by-row import end to end: a template with an insert-all import of N rows runs through kelvadoc
// (delimited file -> dataset -> one INSERT per row, a commit every 100 rows) beside a plain client
// loop that sends the same INSERT statements over one connection with the same commits.
//
//   kelvadoc_rows_bench [rows]      (default 100000; the server from the KV_TEST_* variables, as
//                                    scripts/test-server.sh env prints them)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kelvadoc_bench_support.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/mysql_dir_query.h"
#include "mysql/driver/mysql_dir_transact.h"

namespace {

constexpr int CommitEvery = 100;

// The plain loop: one INSERT per row, a commit after every CommitEvery rows and at the end.
void ClientLoop(long rows) {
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
  char sql[256];
  for (long i = 0; i < rows; ++i) {
    std::snprintf(sql, sizeof sql, "INSERT INTO bench_peer (id, name, amount) VALUES (%ld, 'item %ld', %ld.%02ld)", i,
                  i % 1000, i % 100000, i % 100);
    query.Sql = sql;
    query.ExecSql();
    if (query.Status != qryDone) {
      std::fprintf(stderr, "client loop: %s\n", query.GetErrorText().c_str());
      std::exit(1);
    }
    if ((i + 1) % CommitEvery == 0) transact.Commit();
  }
  transact.Commit();
  transact.Disconnect();
  connect.Disconnect();
}

}  // namespace

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  auto dir = FreshBenchDir("kv_kelvadoc_rows_bench");
  std::string source = (dir / "rows.csv").string();
  {
    std::ofstream csv(source, std::ios::binary);
    for (long i = 0; i < rows; ++i) csv << i << ",item " << i % 1000 << ',' << i % 100000 << '.' << i % 100 / 10 << i % 10 << '\n';
  }
  CreateBenchTables("id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2)");
  std::string templatePath = (dir / "bench.itm").string();
  WriteTemplate(templatePath, source, "id=1\nname=2\namount=3\n",
                "ImportKind=0\nImportMode=0\nCommitRecCount=" + std::to_string(CommitEvery) + "\n");

  double kelvadoc = Timed([&] { RunKelvadoc((dir / "home").string(), templatePath); });
  double loop = Timed([&] { ClientLoop(rows); });
  CheckRowCounts(rows);

  ReportAndCleanUp(rows, kelvadoc, "client loop", loop, "", dir);
}

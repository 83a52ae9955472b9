// Row-by-row writes through the table query against the test server (scripts/test-server.sh env):
//   insert  N rows through TZMySqlQuery (records begun with Append, then with Insert) against a plain
//           loop of the same INSERT statements sent with the client library on one connection in one
//           transaction;
//   locate  locate-and-edit of every row of an N-row table, by key, in a shuffled order;
//   delete  locate-and-delete of every row of an N-row table, by key, in a shuffled order;
//   upsert  locate-and-edit or insert of 2N keys in a table holding every second one.
// Usage: ./bench/dataset_bench [insert|locate|delete|upsert N...]...; without arguments: insert
// 100000, locate 10000 30000 100000. Prints rows/s, the client's user time per row and the peak
// resident memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "mysql/driver/client_calls.h"
#include "mysql/driver/mysql_dir_transact.h"

namespace {

const char* const Database = "kv_dataset_bench";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The processor time the client spent in its own code (user time; the socket work of the kernel
// is the same for every loop and swings with the server's load).
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

double lastCpuSeconds = 0;  // the client's user time of the last measured work

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  work();
  lastCpuSeconds = CpuSeconds() - cpuStart;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct TServer {
  TZMySqlDatabase db;
  TZMySqlTransact transact;

  TServer() {
    db.SetHost("localhost");
    db.Port = Env("KV_TEST_SOCKET");
    db.Login = Env("KV_TEST_USER");
    db.Password = Env("KV_TEST_PASSWORD");
    db.SetDatabase(Database);
    transact.AutoCommit = false;
    transact.SetTransactSafe(true);
    transact.SetDatabase(&db);
  }
  void Exec(const std::string& sql) {
    transact.Connect();
    transact.ExecuteSql(sql);
  }
  // A live table query on the shared transaction, as the programs open their destination.
  void OpenTable(TZMySqlQuery& query, const std::string& sql) {
    query.SetDatabase(&db);
    query.SetTransaction(&transact);
    query.SetRequestLive(true);
    query.SetSql(sql);
    query.Open();
  }
};

void CreateDatabase() {
  TZMySqlDatabase db;
  db.SetHost("localhost");
  db.Port = Env("KV_TEST_SOCKET");
  db.Login = Env("KV_TEST_USER");
  db.Password = Env("KV_TEST_PASSWORD");
  db.SetDatabase("mysql");
  TZMySqlTransact transact;
  transact.SetDatabase(&db);
  transact.Connect();
  transact.ExecuteSql(std::string("DROP DATABASE IF EXISTS ") + Database);
  transact.ExecuteSql(std::string("CREATE DATABASE ") + Database + " DEFAULT CHARACTER SET utf8mb4");
}

const char* const Table = "CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), born DATE)";

std::string Name(int i) { return "name " + std::to_string(i) + " o'clock"; }
std::string Amount(int i) { return std::to_string(i % 100000) + "." + std::to_string(10 + i % 90); }

void PrintRate(const char* what, int rows, double seconds, double cpuSeconds) {
  std::printf("%-34s %8d rows %8.3f s %10.0f rows/s %7.2f us/row (client user cpu %5.2f us/row)\n", what, rows, seconds,
              rows / seconds, seconds * 1e6 / rows, cpuSeconds * 1e6 / rows);
}

// The statements the dataset sends for the rows, sent straight through the client library.
double PlainInserts(TServer& server, int rows) {
  server.Exec("DROP TABLE IF EXISTS b");
  server.Exec(Table);
  server.transact.Commit();
  MYSQL* handle = server.transact.MySqlTransactHandle()->Handle();
  const double seconds = Seconds([&] {
    for (int i = 1; i <= rows; ++i) {
      std::string sql = "INSERT INTO `b` (`id`, `name`, `amount`, `born`) VALUES (" + std::to_string(i) + ", 'name " +
                        std::to_string(i) + " o\\'clock', " + Amount(i) + ", '2024-02-29')";
      if (CliRealQuery(handle, sql.data(), sql.size()) != 0 || CliAffectedRows(handle) != 1) std::abort();
    }
    server.transact.Commit();
  });
  return seconds;
}

// Begins each record with Append, or with Insert (in front of the current record) as the import
// component does by default.
double DatasetInserts(TServer& server, int rows, bool insert) {
  server.Exec("DROP TABLE IF EXISTS b");
  server.Exec(Table);
  server.transact.Commit();
  TZMySqlQuery query;
  server.OpenTable(query, "select * from `b` limit 0");
  TField& id = query.FieldByName("id");
  TField& name = query.FieldByName("name");
  TField& amount = query.FieldByName("amount");
  TField& born = query.FieldByName("born");
  return Seconds([&] {
    for (int i = 1; i <= rows; ++i) {
      insert ? query.Insert() : query.Append();
      id.SetAsString(std::to_string(i));
      name.SetAsString(Name(i));
      amount.SetAsString(Amount(i));
      born.SetAsString("2024-02-29");
      query.Post();
    }
    server.transact.Commit();
  });
}

void InsertBench(int rows) {
  TServer server;
  // The best of two rounds, the three loops taking turns so that the server's load hits them alike.
  double plain = 1e9, appended = 1e9, inserted = 1e9, plainCpu = 1e9, appendedCpu = 1e9, insertedCpu = 1e9;
  for (int round = 0; round < 2; ++round) {
    plain = std::min(plain, PlainInserts(server, rows));
    plainCpu = std::min(plainCpu, lastCpuSeconds);
    appended = std::min(appended, DatasetInserts(server, rows, false));
    appendedCpu = std::min(appendedCpu, lastCpuSeconds);
    inserted = std::min(inserted, DatasetInserts(server, rows, true));
    insertedCpu = std::min(insertedCpu, lastCpuSeconds);
  }
  PrintRate("insert: plain client-library loop", rows, plain, plainCpu);
  PrintRate("insert: TZMySqlQuery Append/Post", rows, appended, appendedCpu);
  PrintRate("insert: TZMySqlQuery Insert/Post", rows, inserted, insertedCpu);
  std::printf("insert: rate / plain rate: Append %.2f, Insert %.2f\n", plain / appended, plain / inserted);
}

// A table b of `rows` rows whose keys are step, 2 * step, ...; answers the keys 1 .. rows * step in
// a shuffled order.
std::vector<int> FillTable(TServer& server, int rows, int step) {
  server.Exec("DROP TABLE IF EXISTS b");
  server.Exec(Table);
  server.Exec("INSERT INTO b SELECT seq * " + std::to_string(step) +
              ", CONCAT('name ', seq), seq % 1000, '2024-01-01' FROM seq_1_to_" + std::to_string(rows));
  server.transact.Commit();
  std::vector<int> keys(static_cast<size_t>(rows) * static_cast<size_t>(step));
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int>(i) + 1;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  return keys;
}

// Locates the keys 1..2N in a shuffled order in a table of the N even keys and edits the rows it
// finds, inserting the others in front of the current record (the import's update-or-insert mode
// with its default add type).
void UpsertBench(int rows) {
  TServer server;
  const std::vector<int> keys = FillTable(server, rows, 2);
  TZMySqlQuery query;
  server.OpenTable(query, "select * from `b`");
  const TLocateOptions options{true, false};
  const double seconds = Seconds([&] {
    for (int key : keys) {
      if (query.Locate("id", {TVariant::String(std::to_string(key))}, options)) {
        query.Edit();
      } else {
        query.Insert();
        query.FieldByName("id").SetAsInteger(key);
      }
      query.FieldByName("name").SetAsString(Name(key));
      query.Post();
    }
    server.transact.Commit();
  });
  PrintRate(("locate+edit or insert, " + std::to_string(rows) + " rows").c_str(), rows * 2, seconds, lastCpuSeconds);
}

// Locates every row by its key in a shuffled order and edits or deletes it.
void LocateBench(int rows, bool remove) {
  TServer server;
  const std::vector<int> keys = FillTable(server, rows, 1);
  TZMySqlQuery query;
  server.OpenTable(query, "select * from `b`");
  const TLocateOptions options{true, false};  // as the import engine asks
  const double seconds = Seconds([&] {
    for (int key : keys) {
      if (!query.Locate("id", {TVariant::String(std::to_string(key))}, options)) std::abort();
      if (remove) {
        query.Delete();
        continue;
      }
      query.Edit();
      query.FieldByName("name").SetAsString(Name(key));
      query.Post();
    }
    server.transact.Commit();
  });
  PrintRate(((remove ? "locate+delete in " : "locate+edit in ") + std::to_string(rows) + " rows").c_str(), rows,
            seconds, lastCpuSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (Env("KV_TEST_SOCKET").empty()) {
    std::fprintf(stderr, "Set the KV_TEST_* variables of scripts/test-server.sh env first.\n");
    return 1;
  }
  try {
    CreateDatabase();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) args = {"insert", "100000", "locate", "10000", "30000", "100000"};
    std::string mode;
    for (const std::string& arg : args) {
      if (arg == "insert" || arg == "locate" || arg == "delete" || arg == "upsert") {
        mode = arg;
        continue;
      }
      const int rows = std::atoi(arg.c_str());
      if (mode == "insert")
        InsertBench(rows);
      else if (mode == "upsert")
        UpsertBench(rows);
      else
        LocateBench(rows, mode == "delete");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "failed: %s\n", error.what());
    return 1;
  }
  std::printf("peak RSS: %ld kB\n", PeakRssKb());
  return 0;
}

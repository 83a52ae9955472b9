// Throughput and peak memory of the two file sources: a generated workbook of 65,000 rows x 10
// columns goes through TQImportXLS::ExecuteToStream, and a generated table of 1,000,000 records x 10
// fields through TQImportDBF::ExecuteToStream, each into a bulk-load file. The peers read the same
// files: python3-xlrd (every cell of the sheet) and python3-dbfread (every record, values converted).
// The readers alone (no import) are timed too. The "-intl" kinds hold text of which 30% of the
// characters are not ASCII: shared strings half in 16-bit form (Greek, Cyrillic, CJK), half
// compressed (accented Latin), and a windows-1251 table with Cyrillic in its text fields.
//
//   readers_bench [xls|dbf|xls-intl|dbf-intl|all] [xls rows] [dbf records] [directory]
//   (defaults: all (the four kinds), 65000, 1000000, the temporary directory)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_measure.h"
#include "bench/bench_workbook.h"
#include "import/readers/dbf_read.h"
#include "import/readers/import_dbf.h"
#include "import/readers/import_xls.h"
#include "import/readers/xls_read.h"
#include "platform/streams.h"
#include "tests/import/readers/biff_builder.h"

using namespace biff;

namespace {

constexpr int kColumns = 10;

struct TDbfField {
  const char* name;
  char type;
  int length;
};
const TDbfField kDbfFields[kColumns] = {{"ID", 'N', 10},    {"NAME", 'C', 30}, {"CITY", 'C', 20},  {"AMOUNT", 'N', 12},
                                        {"QTY", 'N', 6},    {"SINCE", 'D', 8}, {"ACTIVE", 'L', 1}, {"CODE", 'C', 8},
                                        {"RATE", 'N', 8},   {"NOTE", 'C', 40}};

// Texts of the records: plain, or with Cyrillic in windows-1251 (language driver 0xC9) making 30%
// of the record's characters.
struct TDbfTexts {
  uint8_t languageDriver;
  const char* name;
  const char* city[2];
  const char* note;
};
const TDbfTexts kAsciiTexts = {0x00, "Smith, John ", {"Berlin", "M\xfcnchen"}, "a note that fills the field"};
const TDbfTexts kCyrillicTexts = {0xC9, "\xc8\xe2\xe0\xed\xee\xe2 \xcf\xe5\xf2\xf0 \xd1\xe8\xe4\xee\xf0\xee\xe2 ",
                                  {"Berlin", "\xcc\xee\xf1\xea\xe2\xe0"},
                                  "\xef\xf0\xe8\xec\xe5\xf7\xe0\xed\xe8\xe5 \xef\xee\xeb\xff \xe7\xe0\xef\xee\xeb\xed\xff\xe5\xf2 \xe5\xe3\xee"};

void WriteTable(const std::string& path, long records, const TDbfTexts& texts) {
  std::ofstream out(path, std::ios::binary);
  int recordLength = 1;
  for (const auto& f : kDbfFields) recordLength += f.length;
  int headerLength = 32 + 32 * kColumns + 1;
  std::string header = U8(0x03) + U8(124) + U8(12) + U8(12) + U32(static_cast<uint32_t>(records)) + U16(headerLength) +
                       U16(recordLength) + std::string(17, '\0') + U8(texts.languageDriver) + std::string(2, '\0');
  for (const auto& f : kDbfFields) {
    std::string d(32, '\0');
    d.replace(0, std::string(f.name).size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    header += d;
  }
  out << header << '\x0D';
  std::string block;
  char record[256];
  long highBytes = 0;
  for (long i = 0; i < records; ++i) {
    int n = std::snprintf(record, sizeof record, " %10ld%-30s%-20s%12.2f%6ld%04ld%02ld%02ld%c%-8s%8.3f%-40s", i,
                          (texts.name + std::to_string(i % 1000)).c_str(), texts.city[i % 3 ? 0 : 1],
                          i * 1.5 - 1000, i % 1000, 1990 + i % 30, i % 12 + 1, i % 28 + 1, i % 2 ? 'T' : 'F',
                          ("C" + std::to_string(i % 9999)).c_str(), (i % 10000) / 3.0, texts.note);
    if (n != recordLength) {
      std::fprintf(stderr, "record %ld has %d bytes, not %d\n", i, n, recordLength);
      std::exit(1);
    }
    for (int b = 0; b < n; ++b) highBytes += static_cast<unsigned char>(record[b]) >= 0x80;
    block.append(record, static_cast<size_t>(n));
    if (block.size() > (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block << '\x1A';
  if (records > 0) std::printf("dbf: %.0f%% of the record bytes are not ASCII\n", 100.0 * highBytes / records / recordLength);
}

double ExportXls(const std::string& source, const std::string& target, int rows) {
  TQImportXLS import;
  import.SetFileName(source);
  for (int c = 0; c < kColumns; ++c) {
    char line[64];
    std::snprintf(line, sizeof line, "c%d=%c1-%c%d", c + 1, 'A' + c, 'A' + c, rows);
    import.Map().Add(line);
  }
  return TimeExecuteToStream(import, target, rows);
}

double ExportDbf(const std::string& source, const std::string& target, long records) {
  TQImportDBF import;
  import.SetFileName(source);
  for (int c = 0; c < kColumns; ++c) import.Map().Add(std::string("c") + std::to_string(c + 1) + "=" + kDbfFields[c].name);
  return TimeExecuteToStream(import, target, records);
}

double ReadXls(const std::string& source) {
  auto start = std::chrono::steady_clock::now();
  TXLSRead reader(source);
  long cells = 0;
  reader.OnNumberCell = [&cells](TXLSRead*, int, int, double) { ++cells; };
  reader.OnDateCell = [&cells](TXLSRead*, int, int, TDateTime) { ++cells; };
  reader.OnStringCell = [&cells](TXLSRead*, int, int, const std::string&) { ++cells; };
  reader.OnBooleanCell = [&cells](TXLSRead*, int, int, bool) { ++cells; };
  reader.ReadSheet();
  return Seconds(start);
}

double ReadDbf(const std::string& source) {
  auto start = std::chrono::steady_clock::now();
  TDBFRead reader(source);
  size_t bytes = 0;
  while (!reader.EndOfTable())
    for (int f = 0; f < reader.FieldCount(); ++f) bytes += reader.ReadFieldValue(f).size();
  return Seconds(start);
}

// The peer's "seconds rows" line.
double Peer(const char* kind, const char* encoding, const std::string& path, long rows) {
  std::string command =
      std::string("/usr/bin/python3 " KV_BENCH_DIR "/readers_peer.py ") + kind + " '" + path + "' " + encoding;
  FILE* pipe = popen(command.c_str(), "r");
  double seconds = 0;
  long peerRows = 0;
  if (pipe == nullptr || std::fscanf(pipe, "%lf %ld", &seconds, &peerRows) != 2 || pclose(pipe) != 0 ||
      peerRows != rows) {
    std::fprintf(stderr, "peer %s failed (rows %ld of %ld)\n", kind, peerRows, rows);
    std::exit(1);
  }
  return seconds;
}

void Report(const char* what, double seconds, long rows) {
  std::printf("  %-34s %8.3f s %12.0f rows/s\n", what, seconds, rows / seconds);
}

// One source: its file is generated, exported through the import component, read by the reader
// alone and by the peer, and removed (unless KV_BENCH_KEEP is set).
struct TBenchCase {
  const char* kind;  // "xls" or "dbf": the file extension and the peer's argument
  const char* encoding;  // the peer's code page of a DBF table
  const char* source;
  const char* reader;
  const char* peer;
  long rows;
  std::string shape;  // what the generated file holds
  std::function<void(const std::string& path)> generate;
  std::function<double(const std::string& path, const std::string& target)> exportRows;
  std::function<double(const std::string& path)> readAlone;
};

void RunCase(const TBenchCase& c, const std::filesystem::path& dir, const std::string& tag, const std::string& target) {
  std::string path = (dir / ("kv_bench_" + tag + "." + c.kind)).string();
  c.generate(path);
  long rssBefore = PeakRssKiB();
  double engine = c.exportRows(path, target);
  long rssAfter = PeakRssKiB();
  double reader = c.readAlone(path);
  double peer = Peer(c.kind, c.encoding, path, c.rows);
  std::printf("%s: %s, %.1f MB\n", c.kind, c.shape.c_str(), std::filesystem::file_size(path) / 1e6);
  Report(c.source, engine, c.rows);
  Report(c.reader, reader, c.rows);
  Report(c.peer, peer, c.rows);
  std::printf("  ExecuteToStream is %.1f x the peer's rate; peak RSS %ld KiB (before the run %ld KiB)\n", peer / engine,
              rssAfter, rssBefore);
  if (!std::getenv("KV_BENCH_KEEP")) std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string which = argc > 1 ? argv[1] : "all";
  int xlsRows = argc > 2 ? std::atoi(argv[2]) : 65000;
  long dbfRecords = argc > 3 ? std::atol(argv[3]) : 1000000;
  std::filesystem::path dir = argc > 4 ? argv[4] : std::filesystem::temp_directory_path();
  std::string tag = std::to_string(::getpid());
  std::string target = (dir / ("kv_bench_bulk_" + tag + ".txt")).string();

  for (bool intl : {false, true}) {
    std::string suffix = intl ? "-intl" : "";
    std::string text = intl ? ", 30% of the characters not ASCII" : ", ASCII text";
    if (which == "xls" + suffix || which == "all")
      RunCase({"xls", "", "TQImportXLS.ExecuteToStream", "TXLSRead alone", "python3-xlrd (peer)", xlsRows,
               std::to_string(xlsRows) + " rows x " + std::to_string(kColumns) + " columns" + text,
               [xlsRows, intl](const std::string& path) { std::ofstream(path, std::ios::binary) << Workbook(xlsRows, intl); },
               [xlsRows](const std::string& path, const std::string& out) { return ExportXls(path, out, xlsRows); },
               ReadXls},
              dir, tag, target);
    if (which == "dbf" + suffix || which == "all")
      RunCase({"dbf", intl ? "cp1251" : "cp1252", "TQImportDBF.ExecuteToStream", "TDBFRead alone",
               "python3-dbfread (peer)", dbfRecords,
               std::to_string(dbfRecords) + " records x " + std::to_string(kColumns) + " fields" + text,
               [dbfRecords, intl](const std::string& path) {
                 WriteTable(path, dbfRecords, intl ? kCyrillicTexts : kAsciiTexts);
               },
               [dbfRecords](const std::string& path, const std::string& out) { return ExportDbf(path, out, dbfRecords); },
               ReadDbf},
              dir, tag, target);
  }
  std::filesystem::remove(target);
  return 0;
}

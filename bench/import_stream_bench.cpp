// Throughput and peak memory of the bulk export of delimited text: a generated file of N rows of
// 10 short fields (4 numbers, 2 dates, 4 texts) goes through TQImportASCII::ExecuteToStream into a
// bulk-load file, each value converted for its column. The peer is a plain copy of the same file line by line, the floor that reading and
// writing alone cost.
//
//   import_stream_bench [--utf8] [rows] [directory]   (defaults: ASCII, 1000000 rows, the temporary
//                                                      directory)
// --utf8 writes the rows in UTF-8 with about 30% of their characters beyond ASCII (accented Latin,
// Greek, Cyrillic, CJK and an emoji).
// Run one size per process: peak RSS is the process's high-water mark.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_measure.h"
#include "import/readers/import_ascii.h"
#include "platform/streams.h"
#include "platform/text_file_reader.h"

namespace {

constexpr const char* kAsciiRow =
    "%ld,item%ld,\"Smith, J.\",%ld.%02ld,2024-%02ld-%02ld,2023-%02ld-%02ld %02ld:%02ld:00,%ld,x%ld,"
    "\"say \"\"hi\"\"\",%ld\n";
constexpr const char* kUtf8Row =
    "%ld,ítém%ld,\"Šmíďá, Jiří Žďár\",%ld.%02ld,2024-%02ld-%02ld,2023-%02ld-%02ld %02ld:%02ld:00,%ld,χψωΩ%ld,"
    "\"говорит \"\"привет\"\" 東京😀ü\",%ld\n";

void GenerateSource(const std::string& path, long rows, const char* rowFormat) {
  TFileStream out(path, fmCreate);
  std::string block;
  char line[256];
  for (long i = 0; i < rows; ++i) {
    int n = std::snprintf(line, sizeof line, rowFormat, i, i % 1000, i % 100000, i % 100, i % 12 + 1, i % 28 + 1,
                          i % 12 + 1, i % 27 + 1, i % 24, i % 60, -i, i % 7, i * 31);
    block.append(line, n);
    if (block.size() > (1 << 20)) {
      out.Write(block);
      block.clear();
    }
  }
  out.Write(block);
}

double ExportThroughEngine(const std::string& source, const std::string& target, long rows) {
  TQImportASCII import;
  import.SetFileName(source);
  for (int i = 1; i <= 10; ++i) import.Map().Add("c" + std::to_string(i) + "=" + std::to_string(i));
  TQImportFieldFormat& format = import.FieldFormats().Add();
  format.FieldName = "c2";
  format.CharCase = iccUpper;
  // Every value converted for its column, as a bulk load into such a table does.
  const char* types[] = {"int(11)",  "varchar(40)", "varchar(60)", "decimal(12,2)", "date",
                         "datetime", "int(11)",     "varchar(20)", "varchar(80)",   "bigint(20)"};
  TDestinationColumns columns;
  for (int i = 0; i < 10; ++i) columns.push_back(DescribeColumn("c" + std::to_string(i + 1), types[i], true, "", false));
  import.SetDestinationColumns(columns);
  return TimeExecuteToStream(import, target, rows);
}

double CopyLines(const std::string& source, const std::string& target) {
  auto start = std::chrono::steady_clock::now();
  TTextFileReader reader(source);
  TFileStream out(target, fmCreate);
  std::string line, block;
  while (reader.ReadLine(line)) {
    block += line;
    block += '\n';
    if (block.size() > (256 << 10)) {
      out.Write(block);
      block.clear();
    }
  }
  out.Write(block);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  bool utf8 = argc > 1 && std::string(argv[1]) == "--utf8";
  if (utf8) {
    --argc;
    ++argv;
  }
  long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  std::string tag = std::to_string(::getpid());
  std::string source = (dir / ("kv_bench_source_" + tag + ".csv")).string();
  std::string target = (dir / ("kv_bench_bulk_" + tag + ".txt")).string();

  GenerateSource(source, rows, utf8 ? kUtf8Row : kAsciiRow);
  long rssBefore = PeakRssKiB();
  double engine = ExportThroughEngine(source, target, rows);
  long rssAfter = PeakRssKiB();
  double copy = CopyLines(source, target);
  auto size = std::filesystem::file_size(source);
  std::filesystem::remove(source);
  std::filesystem::remove(target);

  std::printf("rows %ld (%s), source %.1f MB\n", rows, utf8 ? "UTF-8" : "ASCII", size / 1e6);
  std::printf("ExecuteToStream  %8.3f s  %10.0f rows/s\n", engine, rows / engine);
  std::printf("line copy (peer) %8.3f s  %10.0f rows/s\n", copy, rows / copy);
  std::printf("peak RSS %ld KiB (before the export %ld KiB)\n", rssAfter, rssBefore);
  return 0;
}

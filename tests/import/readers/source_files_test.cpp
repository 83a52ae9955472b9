// Only regular files are read as sources: a directory, a FIFO or a device is refused at once with
// its reason (a FIFO never blocks the run). A source that changes while it is read fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dbf_builder.h"
#include "fixture_text.h"
#include "import/readers/import_ascii.h"
#include "import/readers/import_dbf.h"
#include "import/readers/import_xls.h"
#include "import/readers/xls_read.h"
#include "import_source_helpers.h"

namespace {

// One reader kind for the table-driven loops: a label for traces, a factory for a fresh importer,
// and a map line naming a field that kind understands.
struct TSourceKind {
  const char* name;
  std::function<std::unique_ptr<TQImport>()> make;
  const char* map;
};

const TSourceKind kSources[] = {
    {"text", [] { return std::make_unique<TQImportASCII>(); }, "a=1"},
    {"DBF", [] { return std::make_unique<TQImportDBF>(); }, "a=NAME"},
    {"MS Excel", [] { return std::make_unique<TQImportXLS>(); }, "a=A1-A3"},
};

// Runs the import and returns the message it threw, or "no failure" when it completes.
std::string FailureOf(TQImport& import) {
  try {
    StreamRows(import);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

}  // namespace

TEST(SourceFiles, OnlyRegularFilesAreRead) {
  TScratchDir dir;
  const std::string fifo = dir.File("fifo.dbf");
  // The FIFO must exist, otherwise its case would pass without testing anything.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder.dbf"));
  // A link to /dev/null gives a device path inside the scratch directory.
  std::filesystem::create_symlink("/dev/null", dir.File("device.dbf"));
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {fifo, "is a FIFO, not a regular file"},
      {dir.File("folder.dbf"), "is a directory"},
      {dir.File("device.dbf"), "is a device, not a regular file"},
  };
  // Every reader kind is tried against every non-regular path, so the text and MS Excel readers
  // must refuse the .dbf names too.
  for (const TSourceKind& source : kSources) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(source.name) + ": " + c.path);
      std::unique_ptr<TQImport> import = source.make();
      import->SetFileName(c.path);
      SetMapLines(*import, {source.map});
      const std::string failure = FailureOf(*import);
      // Only the reason is matched, so the message may carry the path and other text around it.
      EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
  }
}

// The file is cut short or grows while its rows are read (between two rows).
TEST(SourceFiles, AFileThatChangesWhileItIsReadFails) {
  TScratchDir dir;
  std::string rows;
  // 2000 rows make the file much longer than the 100 bytes it is cut to.
  for (int i = 0; i < 2000; ++i) rows += "row " + std::to_string(i) + "\n";
  std::vector<std::string> records;
  // Each DBF record is a one-byte deletion flag, here a space, followed by the 8-character NAME
  // value.
  for (int i = 0; i < 2000; ++i) records.push_back(" " + dbfbuild::Left("r" + std::to_string(i), 8));
  const std::string table = dbfbuild::DbfTable({.fields = {{"NAME", 'C', 8}}, .records = records});
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TQImport>()> make;
    std::string file, bytes;
    const char* map;
    off_t cutTo;  // -1: grows instead
  };
  const Case cases[] = {
      {"text cut short", [] { return std::make_unique<TQImportASCII>(); }, "t.csv", rows, "a=1", 100},
      {"text grown", [] { return std::make_unique<TQImportASCII>(); }, "t.csv", rows, "a=1", -1},
      {"DBF cut short", [] { return std::make_unique<TQImportDBF>(); }, "t.dbf", table, "a=NAME", 2000},
      {"DBF grown", [] { return std::make_unique<TQImportDBF>(); }, "t.dbf", table, "a=NAME", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write(c.file, c.bytes);
    std::unique_ptr<TQImport> import = c.make();
    import->SetFileName(path);
    SetMapLines(*import, {c.map});
    // The change is made only once, at the first imported record, so it falls between two rows.
    bool changed = false;
    import->OnImportRecord = [&](TQImport*) {
      if (changed) return;
      changed = true;
      if (c.cutTo >= 0) {
        ASSERT_EQ(::truncate(path.c_str(), c.cutTo), 0);
      } else {
        // Appending to the file grows it while the reader is still at its first rows.
        std::ofstream(path, std::ios::binary | std::ios::app) << "more\n";
      }
    };
    const std::string failure = FailureOf(*import);
    EXPECT_NE(failure.find("the file changed while it was read"), std::string::npos) << failure;
  }
  // A workbook is read whole before its rows: a change while it is read fails the reading.
  const std::string workbook = dir.File("w.xls");
  std::filesystem::copy_file(ReaderFixture("xlwt_basic.xls"), workbook);
  // With TXLSRead used directly, the change happens in the first string cell's callback, inside
  // ReadSheet.
  TXLSRead reader(workbook);
  bool changed = false;
  reader.OnStringCell = [&](TXLSRead*, int, int, const std::string&) {
    // changed limits the append to the first string cell.
    if (!changed) std::ofstream(workbook, std::ios::binary | std::ios::app) << "more";
    changed = true;
  };
  try {
    reader.ReadSheet();
    ADD_FAILURE() << "read";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read file " + workbook + ": the file changed while it was read");
  }
}

// The MS Excel page of the wizard's options frame: selecting a job item whose sheet is the generated
// workbook of 65,000 rows x 10 columns (preview read and the frame painted), beside TXLSRead reading
// the same sheet alone; and a full repaint of xlsGrid while the current field holds 200 ranges.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   xls_page_bench [rows] [runs] [directory]   (defaults: 65000, 7, the temporary directory)
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_measure.h"
#include "bench/bench_workbook.h"
#include "bench/median.h"
#include "import/jobs/import_database.h"
#include "import/jobs/import_file.h"
#include "import/readers/cell_range_text.h"
#include "import/readers/xls_read.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/xls_map_page.h"
#include "wizard/widgets/string_grid.h"
#include "wizard/wizard_fonts.h"

namespace {

// 200 items over the first 26 columns: one-column ranges of four cells and single cells, no two of
// which merge.
std::string TwoHundredRanges() {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    const std::string col = ColNumberToLetters(i % 26 + 1);
    const int row = (i / 26) * 6 + 1;
    text += i % 2 ? col + std::to_string(row) + ";" : col + std::to_string(row) + "-" + col + std::to_string(row + 3) + ";";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int rows = argc > 1 ? std::atoi(argv[1]) : 65000;
  const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
  const std::filesystem::path dir = argc > 3 ? argv[3] : std::filesystem::temp_directory_path();
  QApplication application(argc, argv);
  QApplication::setFont(LucidaFont());

  // Two files of one content: items alternate between them, so every selection reads its sheet.
  const std::string tag = std::to_string(::getpid());
  const std::string files[2] = {(dir / ("kv_page_bench_" + tag + "_a.xls")).string(),
                                (dir / ("kv_page_bench_" + tag + "_b.xls")).string()};
  const std::string workbook = Workbook(rows, false);
  for (const std::string& file : files) std::ofstream(file, std::ios::binary) << workbook;

  TkvImportDatabases databases;
  databases.Add().Name = "shop";
  TkvImportFiles items;
  items.Databases = &databases;
  for (const std::string& file : files) {
    TkvImportFile& item = items.AddFile(iftXLS, 0, file, "items");
    for (int c = 1; c <= 10; ++c) item.FieldNames.Add("c" + std::to_string(c));
  }

  TfrImportOptions frame;
  frame.SetCaptions();
  frame.resize(760, 560);
  frame.show();
  QApplication::processEvents();

  std::vector<double> selectTimes, readerTimes;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(items.GetItem(run % 2));
    }
    frame.repaint();
    QApplication::processEvents();
    selectTimes.push_back(Seconds(start));

    start = std::chrono::steady_clock::now();
    TXLSRead reader(files[run % 2]);
    long cells = 0;
    reader.OnNumberCell = [&](TXLSRead*, int, int, double) { ++cells; };
    reader.OnStringCell = [&](TXLSRead*, int, int, const std::string&) { ++cells; };
    reader.OnDateCell = [&](TXLSRead*, int, int, TDateTime) { ++cells; };
    reader.OnBooleanCell = [&](TXLSRead*, int, int, bool) { ++cells; };
    reader.ReadSheet();
    readerTimes.push_back(Seconds(start));
    if (cells != static_cast<long>(rows) * 10) {
      std::fprintf(stderr, "read %ld cells of %ld\n", cells, static_cast<long>(rows) * 10);
      return 1;
    }
  }

  auto* page = static_cast<TXlsMapPage*>(frame.tsExcelOptions);
  page->edtCells->setText(QString::fromStdString(TwoHundredRanges()));
  TStringGrid* grid = page->xlsGrid;
  std::vector<double> paintTimes;
  for (int run = 0; run < 50; ++run) {
    auto start = std::chrono::steady_clock::now();
    grid->viewport()->repaint();
    grid->horizontalHeader()->viewport()->repaint();
    grid->verticalHeader()->viewport()->repaint();
    paintTimes.push_back(Seconds(start));
  }
  const QRect cells = grid->viewport()->rect();
  const int shownCols = grid->columnAt(cells.right()) - grid->columnAt(0) + 1;
  const int shownRows = grid->rowAt(cells.bottom()) - grid->rowAt(0) + 1;

  const double select = Median(selectTimes), alone = Median(readerTimes);
  std::printf("xls page: %d rows x 10 columns, %.1f MB, medians of %d runs\n", rows,
              std::filesystem::file_size(files[0]) / 1e6, runs);
  std::printf("  %-44s %8.3f s\n", "select the item (read, fill, paint)", select);
  std::printf("  %-44s %8.3f s\n", "TXLSRead alone (peer)", alone);
  std::printf("  selecting takes %.2f x the reader's time alone\n", select / alone);
  std::printf("  %-44s %8.2f ms (%d x %d cells shown, median of 50)\n", "repaint xlsGrid, field of 200 ranges",
              Median(paintTimes) * 1000, shownCols, shownRows);
  for (const std::string& file : files) std::filesystem::remove(file);
  return 0;
}

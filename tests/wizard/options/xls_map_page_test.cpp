// The MS Excel page: the preview grid and its used area, the fields' cell ranges from the map,
// header and cell presses on xlsGrid, typing in edtCells, the skip counts, the auto fill and clear
// buttons, preview reuse and a sheet that cannot be read.
#include <unistd.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "import/readers/import_xls.h"
#include "tests/wizard/options/frame_page_fixture.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/xls_map_page.h"
#include "wizard/widgets/string_grid.h"

namespace {

const TStringList FourFields = {"ID", "NAME", "CITY", "ZIP"};

QStringList FieldTexts(const TXlsMapPage& page) {
  QStringList texts;
  for (int i = 0; i < page.cmbXLSFields->count(); ++i) texts << QString::fromStdString(page.Cells(i));
  return texts;
}

QList<bool> Marks(const TXlsMapPage& page) {
  QList<bool> marks;
  for (int i = 0; i < page.cmbXLSFields->count(); ++i) marks << page.cmbXLSFields->Mapped(i);
  return marks;
}

// A press on the header of grid column `col` (row 0) or grid row `row` (column 0).
void PressColumnHeader(TStringGrid* grid, int col, Qt::KeyboardModifiers modifiers = {}) {
  QHeaderView* header = grid->horizontalHeader();
  const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(x, header->height() / 2));
}
void PressRowHeader(TStringGrid* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
  QHeaderView* header = grid->verticalHeader();
  const int y = header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(header->width() / 2, y));
}
QRect CellRect(TStringGrid* grid, int col, int row) { return grid->visualRect(grid->model()->index(row - 1, col - 1)); }
void PressCell(TStringGrid* grid, int col, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, CellRect(grid, col, row).center());
}

// A folder of its own for files made by a test, removed with the object.
struct TTempFolder {
  std::filesystem::path Path;
  TTempFolder() {
    Path = std::filesystem::temp_directory_path() / ("kv_xls_page_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Path);
  }
  ~TTempFolder() { std::filesystem::remove_all(Path); }
  std::string File(const std::string& name) const { return (Path / name).string(); }
};

}  // namespace

class XlsMapPageTest : public QObject {
  Q_OBJECT

  TTestJob job;
  std::unique_ptr<TfrImportOptions> frame;
  TXlsMapPage* page = nullptr;
  std::vector<bool> mapChanges;
  int reads = 0;  // OnBeforeLoad
  int readsDone = 0;  // OnAfterLoad

  void Load(TkvImportFile& item) {
    TfrImportOptions::TLoading loading(*frame);
    frame->SetImportFile(item);
  }
  TkvImportFile& LoadSheet(const std::string& fixture, const TStringList& fields = FourFields,
                           const TStringList& map = {}) {
    TkvImportFile& item = job.Add(iftXLS, WizardFixture(fixture), fields, map);
    Load(item);
    return item;
  }
  QString Cells() const { return page->edtCells->text(); }

 private slots:
  void init() {
    frame = std::make_unique<TfrImportOptions>();
    frame->SetCaptions();
    frame->resize(760, 560);
    frame->show();
    page = static_cast<TXlsMapPage*>(frame->tsExcelOptions);
    mapChanges.clear();
    reads = readsDone = 0;
    frame->OnMapChanged = [this](TfrImportOptions*, bool hasMap) { mapChanges.push_back(hasMap); };
    frame->OnBeforeLoad = [this](TfrImportOptions*) { ++reads; };
    frame->OnAfterLoad = [this](TfrImportOptions*) { ++readsDone; };
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
  }
  void cleanup() {
    frame.reset();
    job.Files.Clear();
  }

  void controls() {
    for (const char* name : {"cmbXLSFields", "edtCells", "grpXLSInfo", "laFirstColValue", "laFirstRowValue",
                             "laLastColValue", "laLastRowValue", "grpXLSSkip", "edtSkipRows", "edtSkipCols", "xlsGrid",
                             "btnXLSAutoFillCols", "btnXLSAutoFillRows", "btnClearAll"})
      QVERIFY2(page->findChild<QWidget*>(name), name);
    for (QLabel* value : {page->laFirstColValue, page->laFirstRowValue, page->laLastColValue, page->laLastRowValue})
      QVERIFY(value->font().bold());
    QCOMPARE(page->grpXLSInfo->title(), QString("Info"));
    QCOMPARE(page->btnClearAll->text(), QString("Clear All"));
    QCOMPARE(page->btnXLSAutoFillCols->text(), QString("Auto fill cols"));
    TStringGrid* grid = page->xlsGrid;
    QCOMPARE(grid->ColCount(), 257);
    QCOMPARE(grid->RowCount(), 257);
    QCOMPARE(grid->FixedCols(), 1);
    QCOMPARE(grid->FixedRows(), 1);
    QCOMPARE(grid->RowHeight(0), 16);
    QCOMPARE(grid->RowHeight(100), 16);
    QCOMPARE(grid->ColWidth(0), 25);
    QCOMPARE(grid->ColWidth(1), 64);
    QCOMPARE(grid->Cell(256, 0), std::string("IV"));
    QCOMPARE(grid->Cell(0, 256), std::string("256"));
    QCOMPARE(page->edtSkipRows->text(), QString("0"));
    QCOMPARE(page->edtSkipCols->text(), QString("0"));
  }

  // The preview, the used area from the sheet's bounds, and the fields from the map (compacted).
  void loadShowsSheetAndFields() {
    TkvImportFile& item = LoadSheet("used_b2_d6.xls", FourFields, {"name=c2;c3;c4", "ID=b2-b6;", "OTHER=A1"});
    QCOMPARE(frame->pgMap->currentWidget(), page);
    TStringGrid* grid = page->xlsGrid;
    QCOMPARE(grid->Cell(2, 2), std::string("B2"));
    QCOMPARE(grid->Cell(4, 6), std::string("D6"));
    QCOMPARE(grid->Cell(1, 1), std::string());
    QCOMPARE(page->laFirstColValue->text(), QString("B"));
    QCOMPARE(page->laFirstRowValue->text(), QString("2"));
    QCOMPARE(page->laLastColValue->text(), QString("D"));
    QCOMPARE(page->laLastRowValue->text(), QString("6"));
    QCOMPARE(FieldTexts(*page), QStringList({"B2-B6;", "C2-C4;", "", ""}));
    QCOMPARE(Marks(*page), QList<bool>({true, true, false, false}));
    QCOMPARE(page->cmbXLSFields->currentIndex(), 0);
    QCOMPARE(Cells(), QString("B2-B6;"));
    QCOMPARE(reads, 1);
    QCOMPARE(readsDone, 1);
    // Loading rewrote no map.
    QCOMPARE(MapOf(item), QStringList({"name=c2;c3;c4", "ID=b2-b6;", "OTHER=A1"}));
    QVERIFY(mapChanges.empty());

    // Another field shows its text; the text of the one left stays.
    page->cmbXLSFields->setCurrentIndex(1);
    QCOMPARE(Cells(), QString("C2-C4;"));
    QCOMPARE(FieldTexts(*page), QStringList({"B2-B6;", "C2-C4;", "", ""}));
  }

  // Only the first 256 rows are shown; the used area is the sheet's own. Numbers as general texts.
  void largeSheetShowsItsFirstRows() {
    LoadSheet("column_a_300.xls");
    TStringGrid* grid = page->xlsGrid;
    QCOMPARE(grid->Cell(1, 1), std::string("1"));
    QCOMPARE(grid->Cell(1, 256), std::string("256"));
    QCOMPARE(page->laFirstColValue->text(), QString("A"));
    QCOMPARE(page->laLastColValue->text(), QString("A"));
    QCOMPARE(page->laLastRowValue->text(), QString("300"));
    page->btnXLSAutoFillCols->click();
    QCOMPARE(FieldTexts(*page), QStringList({"A1-A300;", "", "", ""}));
  }

  void headerPresses() {
    TkvImportFile& item = LoadSheet("used_b2_d6.xls");
    TStringGrid* grid = page->xlsGrid;
    struct Step {
      bool row;
      int index;
      Qt::KeyboardModifiers modifiers;
      QString text;
    };
    const Step steps[] = {
        {true, 3, {}, "B3-D3;"},
        {true, 5, Qt::ControlModifier, "B3-D3;B5-D5;"},
        // From the current row (5) to row 6, each range ending with ";".
        {true, 6, Qt::ShiftModifier, "B3-D3;B5-D5;B5-D5;B6-D6;"},
        {false, 3, {}, "C2-C6;"},
        {false, 4, Qt::ControlModifier, "C2-C6;D2-D6;"},
    };
    for (const Step& step : steps) {
      if (step.row)
        PressRowHeader(grid, step.index, step.modifiers);
      else
        PressColumnHeader(grid, step.index, step.modifiers);
      QCOMPARE(Cells(), step.text);
      QCOMPARE(MapOf(item), QStringList({"ID=" + step.text}));
    }
    QCOMPARE(mapChanges.back(), true);
    QCOMPARE(Marks(*page), QList<bool>({true, false, false, false}));
    // The header press moved the current cell to the column's first used row.
    QCOMPARE(grid->Col(), 4);
    QCOMPARE(grid->Row(), 2);
  }

  void cellPresses() {
    TkvImportFile& item = LoadSheet("used_b2_d6.xls", FourFields, {"ID=A1-A9"});
    TStringGrid* grid = page->xlsGrid;
    PressCell(grid, 2, 3);  // a plain press empties
    QCOMPARE(Cells(), QString());
    QCOMPARE(MapOf(item), QStringList());
    QCOMPARE(mapChanges.back(), false);
    PressCell(grid, 2, 4, Qt::ControlModifier);
    QCOMPARE(Cells(), QString("B4;"));
    // Shift two rows below in the current cell's column: the current cell and the two below, compacted.
    PressCell(grid, 2, 6, Qt::ShiftModifier);
    QCOMPARE(Cells(), QString("B4;B4-B6;"));
    PressCell(grid, 4, 6, Qt::ShiftModifier);
    QCOMPARE(Cells(), QString("B4;B4-B6;B6-D6;"));
    QCOMPARE(MapOf(item), QStringList({"ID=B4;B4-B6;B6-D6;"}));

    // The keyboard moves the current cell without touching the ranges.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Left);
    QCOMPARE(Cells(), QString("B4;B4-B6;B6-D6;"));
  }

  // Every keystroke reaches the field and the map; the edit's text is compacted when it is left.
  void typingInCells() {
    TkvImportFile& item = LoadSheet("used_b2_d6.xls");
    page->edtCells->setFocus();
    QTest::keyClicks(page->edtCells, "a1-a5");
    QCOMPARE(Cells(), QString("a1-a5"));
    QCOMPARE(MapOf(item), QStringList({"ID=A1-A5;"}));
    QTest::keyClick(page->edtCells, Qt::Key_Return);
    QCOMPARE(Cells(), QString("A1-A5;"));

    page->edtCells->clear();
    QTest::keyClicks(page->edtCells, "b2;b3");
    QCOMPARE(Cells(), QString("b2;b3"));
    QCOMPARE(MapOf(item), QStringList({"ID=B2-B3;"}));
    page->cmbXLSFields->setFocus();  // leaving the edit
    QCOMPARE(Cells(), QString("B2-B3;"));

    // An invalid text stays as typed and still marks the field.
    page->edtCells->setFocus();
    page->edtCells->clear();
    QTest::keyClicks(page->edtCells, "a1-b2 ");
    QTest::keyClick(page->edtCells, Qt::Key_Return);
    QCOMPARE(Cells(), QString("a1-b2 "));
    QCOMPARE(MapOf(item), QStringList({"ID=a1-b2"}));
    QCOMPARE(Marks(*page), QList<bool>({true, false, false, false}));
    // A row number too long for an integer is an invalid text too, and no failure.
    page->edtCells->setText("A99999999999");
    QCOMPARE(MapOf(item), QStringList({"ID=A99999999999"}));
  }

  // Letters in a skip edit leave the count; numbers go to the import component and the drawing.
  void skipCounts() {
    TkvImportFile& item = LoadSheet("used_b2_d6.xls");
    auto& importer = dynamic_cast<TQImportXLS&>(item.Importer());
    page->edtSkipRows->selectAll();
    QTest::keyClicks(page->edtSkipRows, "2");
    QCOMPARE(importer.SkipFirstRows, 2);
    QTest::keyClicks(page->edtSkipRows, "x");
    QCOMPARE(page->SkipRows(), 2);
    QCOMPARE(importer.SkipFirstRows, 2);
    page->edtSkipCols->setText("1");
    QCOMPARE(importer.SkipFirstCols, 1);
    page->edtSkipCols->setText("one");
    QCOMPARE(importer.SkipFirstCols, 1);
    QCOMPARE(page->SkipCols(), 1);

    // The next item shows its own counts.
    TkvImportFile& other = job.Add(iftXLS, WizardFixture("used_b2_d6.xls"), FourFields);
    other.Importer().SkipFirstRows = 4;
    Load(other);
    QCOMPARE(page->edtSkipRows->text(), QString("4"));
    QCOMPARE(page->edtSkipCols->text(), QString("0"));
    QCOMPARE(importer.SkipFirstRows, 2);
  }

  // Skipped rows of a field's range show unhighlighted; the ranges stay as they are.
  void drawingWithSkippedRows() {
    LoadSheet("used_b2_d6.xls", FourFields, {"ID=B2-B6;"});
    page->edtSkipRows->setText("3");
    QCOMPARE(Cells(), QString("B2-B6;"));
    TStringGrid* grid = page->xlsGrid;
    const QImage image = grid->viewport()->grab().toImage();
    auto colourAt = [&](int col, int row) { return QColor(image.pixel(CellRect(grid, col, row).topLeft() + QPoint(1, 1))); };
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    QCOMPARE(colourAt(2, 5), highlight);
    QCOMPARE(colourAt(2, 6), highlight);
    QVERIFY(colourAt(2, 3) != highlight);
    QVERIFY(colourAt(3, 5) != highlight);
  }

  void autoFillAndClear() {
    TkvImportFile& item = LoadSheet("used_b2_d6.xls", {"ID", "NAME", "CITY", "ZIP", "PHONE"});
    page->btnXLSAutoFillCols->click();
    // The used columns start at B: the first field stays empty.
    QCOMPARE(FieldTexts(*page), QStringList({"", "B2-B6;", "C2-C6;", "D2-D6;", ""}));
    // The current field's text stays empty, yet the map and the marks follow.
    QCOMPARE(Cells(), QString());
    QCOMPARE(MapOf(item), QStringList({"NAME=B2-B6;", "CITY=C2-C6;", "ZIP=D2-D6;"}));
    QCOMPARE(Marks(*page), QList<bool>({false, true, true, true, false}));
    QCOMPARE(mapChanges.back(), true);

    page->btnXLSAutoFillRows->click();
    QCOMPARE(FieldTexts(*page), QStringList({"", "B2-D2;", "B3-D3;", "B4-D4;", "B5-D5;"}));
    QCOMPARE(MapOf(item), QStringList({"NAME=B2-D2;", "CITY=B3-D3;", "ZIP=B4-D4;", "PHONE=B5-D5;"}));

    page->btnClearAll->click();
    QCOMPARE(FieldTexts(*page), QStringList({"", "", "", "", ""}));
    QCOMPARE(MapOf(item), QStringList());
    QCOMPARE(Marks(*page), QList<bool>({false, false, false, false, false}));
    QCOMPARE(mapChanges.back(), false);

    // The frame's auto fill is the columns one.
    frame->AutoFill();
    QCOMPARE(MapOf(item), QStringList({"NAME=B2-B6;", "CITY=C2-C6;", "ZIP=D2-D6;"}));
  }

  // The preview is read again only for another file name, compared byte for byte.
  void previewReuse() {
    TTempFolder folder;
    const std::string lower = folder.File("sheet.xls"), upper = folder.File("SHEET.xls");
    std::filesystem::copy_file(WizardFixture("used_b2_d6.xls"), lower);
    std::filesystem::copy_file(WizardFixture("column_a_300.xls"), upper);
    Load(job.Add(iftXLS, lower, FourFields));
    Load(job.Add(iftXLS, lower, FourFields, {"ZIP=D3"}));
    QCOMPARE(reads, 1);
    QCOMPARE(page->Cells(3), std::string("D3;"));
    Load(job.Add(iftXLS, upper, FourFields));
    QCOMPARE(reads, 2);
    QCOMPARE(page->laLastRowValue->text(), QString("300"));
    QCOMPARE(page->xlsGrid->Cell(2, 2), std::string());
    // Another type's item between them keeps the sheet's preview.
    Load(job.Add(iftCSV, WizardFixture("semicolon.csv"), FourFields));
    Load(job.Add(iftXLS, upper, FourFields));
    QCOMPARE(reads, 2);
  }

  // A sheet that cannot be read: an empty preview, the new item's fields, the failure thrown; the
  // next selection reads again.
  void unreadableSheet() {
    TTempFolder folder;
    const std::string broken = folder.File("broken.xls");
    std::ofstream(broken) << "not a workbook";
    LoadSheet("used_b2_d6.xls", FourFields, {"ID=B2-B6;"});
    TkvImportFile& item = job.Add(iftXLS, broken, {"A", "B"}, {"B=C3"});
    for (int attempt = 1; attempt <= 2; ++attempt) {
      bool thrown = false;
      try {
        Load(item);
      } catch (const std::exception& error) {
        thrown = true;
        QCOMPARE(QString(error.what()), QString("Cannot find the BOF of file"));
      }
      QVERIFY(thrown);
      QCOMPARE(reads, 1 + attempt);
      QCOMPARE(readsDone, 1);
      QCOMPARE(page->PreviewFileName(), std::string());
      QCOMPARE(page->xlsGrid->Cell(2, 2), std::string());
      QCOMPARE(page->laLastColValue->text(), QString());
      QCOMPARE(FieldTexts(*page), QStringList({"", "C3;"}));
    }
    // A header press on the empty used area writes no range.
    PressRowHeader(page->xlsGrid, 3);
    QCOMPARE(Cells(), QString());
    QCOMPARE(MapOf(item), QStringList({"B=C3"}));
  }

  // A file that is not there leaves the preview as it was.
  void missingFile() {
    LoadSheet("used_b2_d6.xls");
    LoadSheet("no_such_file.xls");
    QCOMPARE(reads, 1);
    QCOMPARE(page->xlsGrid->Cell(2, 2), std::string("B2"));
    QCOMPARE(page->laLastColValue->text(), QString("D"));
  }
};

KV_WIZARD_TEST_MAIN(XlsMapPageTest)
#include "xls_map_page_test.moc"

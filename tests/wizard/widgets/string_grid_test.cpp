// The wizard's string grid on the offscreen platform: cells over fixed and data rows and columns,
// counts that grow and shrink, sizes, the presses on cells and headers, the quiet move of the
// current cell and the owner's drawing.
#include <QPainter>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/wizard/wizard_test_main.h"
#include "wizard/widgets/string_grid.h"

namespace {

// Records one OnSelectCell call. The current cell is read inside the handler, so the test can tell
// whether the handler ran before or after the grid moved its current cell.
struct TPress {
  int Col, Row;
  Qt::KeyboardModifiers Modifiers;
  int CurrentCol, CurrentRow;  // the grid's current cell when the handler ran
};

// Counts include the fixed row and column. With the default of one of each, 4 columns and 3 rows
// give a 3x2 model. The grid is shown but not waited for, so tests that click or paint wait for
// exposure themselves.
std::unique_ptr<TStringGrid> NewGrid(int cols, int rows) {
  auto grid = std::make_unique<TStringGrid>(nullptr, "grid");
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->resize(400, 300);
  grid->show();
  return grid;
}

// The centre of grid cell (col, row) on the data cells' viewport.
QPoint CellCentre(TStringGrid& grid, int col, int row) {
  // Grid coordinates count the fixed cells but model indexes cover only data cells. With one fixed
  // row and one fixed column, cell (3, 4) is model row 3, column 2.
  return grid.visualRect(grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols())).center();
}

}  // namespace

class StringGridTest : public QObject {
  Q_OBJECT

 private slots:
  // Fixed row 0 becomes the horizontal header and fixed column 0 the vertical one. So cell (2,0)
  // is header section 1, cell (0,2) is vertical section 1, and cell (3,2) is model index (1,2).
  void cellsOverFixedAndDataCells() {
    auto grid = NewGrid(4, 3);
    grid->SetCell(0, 0, "corner");
    grid->SetCell(2, 0, "B");
    grid->SetCell(0, 2, "2");
    grid->SetCell(3, 2, "value");
    QCOMPARE(grid->Cell(2, 0), std::string("B"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("B"));
    QCOMPARE(grid->model()->headerData(1, Qt::Vertical).toString(), QString("2"));
    QCOMPARE(grid->model()->data(grid->model()->index(1, 2)).toString(), QString("value"));
    QCOMPARE(grid->model()->columnCount(), 3);
    QCOMPARE(grid->model()->rowCount(), 2);

    // Growing keeps the cells; shrinking drops the cells beyond the new counts.
    grid->SetColCount(300);
    grid->SetRowCount(300);
    QCOMPARE(grid->Cell(3, 2), std::string("value"));
    grid->SetCell(299, 299, "far");
    // 300 grid columns less the one fixed column leave 299 model columns. Cell 299 is the last of
    // them.
    QCOMPARE(grid->model()->columnCount(), 299);
    grid->SetColCount(3);
    QCOMPARE(grid->model()->columnCount(), 2);
    // Shrinking to 3 columns dropped grid column 3, so growing back leaves cell (3,2) empty.
    // Header text in column 2 was inside the new count and survives.
    grid->SetColCount(5);
    QCOMPARE(grid->Cell(3, 2), std::string());
    QCOMPARE(grid->Cell(2, 0), std::string("B"));

    grid->SetCell(1, 1, "x");
    // Only data cells are emptied. Header texts in fixed row 0 and fixed column 0 stay.
    grid->ClearCells();
    QCOMPARE(grid->Cell(1, 1), std::string());
    QCOMPARE(grid->Cell(2, 0), std::string("B"));
    QCOMPARE(grid->Cell(0, 2), std::string("2"));
  }

  // 257 is one past 256 in each direction. The fixed column's width is the vertical header's width
  // (25), and the fixed row's height is the horizontal header's height (16).
  void sizes() {
    auto grid = NewGrid(257, 257);
    grid->SetDefaultRowHeight(16);
    grid->SetDefaultColWidth(64);
    grid->SetColWidth(0, 25);
    QCOMPARE(grid->RowHeight(0), 16);
    QCOMPARE(grid->RowHeight(200), 16);
    QCOMPARE(grid->ColWidth(0), 25);
    QCOMPARE(grid->ColWidth(256), 64);
    QCOMPARE(grid->verticalHeader()->width(), 25);
    QCOMPARE(grid->horizontalHeader()->height(), 16);
    grid->SetColWidth(3, 90);
    QCOMPARE(grid->ColWidth(3), 90);
    // Rows added after the default was set get the default height too.
    grid->SetRowCount(300);
    QCOMPARE(grid->RowHeight(299), 16);
  }

  // The delimited page's grid: 21 rows, row 0 fixed, no fixed column, vertical lines only.
  void fixedRowWithoutFixedColumn() {
    auto grid = NewGrid(8, 21);
    // Without a fixed column the model gets all 8 columns and the vertical header is hidden. Row
    // 0's height (18) then becomes the horizontal header's height.
    grid->SetFixedCols(0);
    grid->SetGridLines(false, true);
    grid->SetRowHeight(0, 18);
    grid->SetCell(0, 0, "Column_1");
    QCOMPARE(grid->model()->columnCount(), 8);
    QCOMPARE(grid->model()->rowCount(), 20);
    QVERIFY(grid->verticalHeader()->isHidden());
    QCOMPARE(grid->horizontalHeader()->height(), 18);
    QCOMPARE(grid->RowHeight(0), 18);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Column_1"));
    QVERIFY(!grid->showGrid());
    // The current cell starts on the first data cell: column 0 because nothing is fixed there, row
    // 1 below the fixed row.
    QCOMPARE(grid->Col(), 0);
    QCOMPARE(grid->Row(), 1);
  }

  void headersStayWhileCellsScroll() {
    auto grid = NewGrid(257, 257);
    grid->SetDefaultRowHeight(16);
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // Scrolling far into a 257x257 grid must move the horizontal scroll bar. The headers keep
    // their place at the frame's edge while their sections follow the cells.
    grid->scrollTo(grid->model()->index(200, 200));
    QVERIFY(grid->horizontalScrollBar()->value() > 0);
    QCOMPARE(grid->verticalHeader()->geometry().left(), grid->frameWidth());
    QCOMPARE(grid->horizontalHeader()->geometry().top(), grid->frameWidth());
    // The header scrolls along with the cells: its first visible section is the cells' column.
    QCOMPARE(grid->horizontalHeader()->logicalIndexAt(0), grid->columnAt(0));
  }

  void cellPressRunsTheHandlerBeforeTheMove() {
    auto grid = NewGrid(10, 10);
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    std::vector<TPress> presses;
    grid->OnSelectCell = [&](TStringGrid* sender, int col, int row, Qt::KeyboardModifiers modifiers) {
      presses.push_back({col, row, modifiers, sender->Col(), sender->Row()});
    };
    // A Ctrl-click on (3,4) reaches the handler while the current cell is still the initial (1,1).
    // The grid moves to (3,4) only after the handler returns.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*grid, 3, 4));
    QCOMPARE(presses.size(), size_t(1));
    QCOMPARE(presses[0].Col, 3);
    QCOMPARE(presses[0].Row, 4);
    QCOMPARE(presses[0].Modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    QCOMPARE(presses[0].CurrentCol, 1);
    QCOMPARE(presses[0].CurrentRow, 1);
    QCOMPARE(grid->Col(), 3);
    QCOMPARE(grid->Row(), 4);

    // The right button, the keyboard and moves by code run no handler.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 5, 5));
    grid->setFocus();
    int rowBefore = grid->Row();
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QCOMPARE(grid->Row(), rowBefore + 1);
    grid->MoveCurrentCell(7, 8);
    QCOMPARE(grid->Col(), 7);
    QCOMPARE(grid->Row(), 8);
    // The column is clamped to 1 because column 0 is fixed. Row 50 is clamped to the last row, 9.
    grid->MoveCurrentCell(0, 50);  // into the data cells
    QCOMPARE(grid->Col(), 1);
    QCOMPARE(grid->Row(), 9);
    // The right click, the key press and both MoveCurrentCell calls left the handler's count at
    // the single left click.
    QCOMPARE(presses.size(), size_t(1));
  }

  void headerPressGivesTheCellAndModifiers() {
    auto grid = NewGrid(10, 10);
    // Column sizing is turned on so that the press on a border below resizes the column instead of
    // counting as a header press.
    grid->SetColSizing(true);
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    struct THeaderPress {
      Qt::MouseButton Button;
      Qt::KeyboardModifiers Modifiers;
      TGridCoord Cell;
    };
    std::vector<THeaderPress> presses;
    grid->OnHeaderPress = [&](TStringGrid*, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, TGridCoord cell) {
      presses.push_back({button, modifiers, cell});
    };
    QHeaderView* columns = grid->horizontalHeader();
    QHeaderView* rows = grid->verticalHeader();
    // Header section 2 is grid column 3, because fixed column 0 has no section. The click lands at
    // that section's centre.
    int col3 = columns->sectionViewportPosition(2) + columns->sectionSize(2) / 2;
    QTest::mouseClick(columns->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(col3, columns->height() / 2));
    int row4 = rows->sectionViewportPosition(3) + rows->sectionSize(3) / 2;
    QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, QPoint(rows->width() / 2, row4));
    // A press on a column border sizes the column and is no header press.
    int border = columns->sectionViewportPosition(2) + columns->sectionSize(2) - 1;
    QTest::mousePress(columns->viewport(), Qt::LeftButton, {}, QPoint(border, columns->height() / 2));
    QTest::mouseRelease(columns->viewport(), Qt::LeftButton, {}, QPoint(border, columns->height() / 2));

    QCOMPARE(presses.size(), size_t(2));
    QCOMPARE(presses[0].Button, Qt::LeftButton);
    QCOMPARE(presses[0].Modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
    // A column header press reports fixed row 0 with the grid column. A row header press reports
    // fixed column 0 with the grid row: section 3 is row 4.
    QCOMPARE(presses[0].Cell.X, 3);
    QCOMPARE(presses[0].Cell.Y, 0);
    QCOMPARE(presses[1].Button, Qt::RightButton);
    QCOMPARE(presses[1].Cell.X, 0);
    QCOMPARE(presses[1].Cell.Y, 4);
    // The header press selects nothing of its own.
    QCOMPARE(grid->Col(), 1);
    QCOMPARE(grid->Row(), 1);
  }

  void ownerDrawsFixedAndDataCells() {
    auto grid = NewGrid(4, 4);
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    bool sawFixed = false, sawData = false, sawCorner = false;
    // Returning false for fixed cells leaves their default drawing in place. Data cells are filled
    // red and return true. sawFixed needs a cell where exactly one of col and row is 0, which is a
    // header section.
    grid->OnDrawCell = [&](TStringGrid*, int col, int row, QPainter& painter, const QRect& rect, TGridDrawState state) {
      if (col == 0 && row == 0) sawCorner = true;
      if (state.Fixed) {
        sawFixed = sawFixed || (col == 0) != (row == 0);
        return false;
      }
      sawData = true;
      painter.fillRect(rect, Qt::red);
      return true;
    };
    grid->SetCell(2, 0, "B");
    grid->ColumnHeader()->SetBoldSection(2);
    QImage image = grid->grab().toImage();
    QVERIFY(sawFixed);
    QVERIFY(sawData);
    QVERIFY(!sawCorner);  // the corner is no header section
    // The cell centre is in viewport coordinates. It is mapped to the grid's own coordinates
    // because the grabbed image is of the whole grid.
    QPoint data = grid->viewport()->mapTo(grid.get(), CellCentre(*grid, 2, 2));
    QCOMPARE(QColor(image.pixel(data)), QColor(Qt::red));
    QHeaderView* columns = grid->horizontalHeader();
    QPoint bold = columns->mapTo(grid.get(), QPoint(columns->sectionViewportPosition(1) + 2, 2));
    // The test expects this grey at a point 2 pixels inside the top-left of section 1, which shows
    // grid column 2, the column marked bold.
    QCOMPARE(QColor(image.pixel(bold)), QColor(128, 128, 128));
  }
};

KV_WIZARD_TEST_MAIN(StringGridTest)
#include "string_grid_test.moc"

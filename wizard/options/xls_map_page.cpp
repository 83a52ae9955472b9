/*
 * Builds the spreadsheet mapping page, which keeps one cell-range text per destination field in
 * cells_ and shows the current field's text in edtCells. The user types ranges there or picks them
 * on a grid that previews the first worksheet. A change to edtCells, whether typed or set through
 * ShowCells, is routed through edtCellsChange. That handler writes cells_, reparses ranges_,
 * repaints the grid, stores the map and refreshes the combo's marks, so every path keeps these
 * five in step. LoadItem sets the skip counts first, then reads the preview, then fills the
 * fields. The skip counts are written back to the current item's importer and are also used to
 * paint the grid.
 */
#include "wizard/options/xls_map_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <climits>
#include <exception>
#include <filesystem>

#include "import/jobs/import_file.h"
#include "import/readers/cell_range_text.h"
#include "import/readers/import_xls.h"
#include "import/readers/xls_read.h"
#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "wizard/failure_display.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/range_grid.h"
#include "wizard/widgets/string_grid.h"

namespace {

constexpr int kGridSize = 257;  // the fixed row and column, and 256 sheet columns and rows

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption = "") {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QLabel* NewValueLabel(QWidget* parent, const char* name) {
  QLabel* label = NewLabel(parent, name);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// A row number too long for an integer makes a text invalid here; the import reports it when it runs.
bool ValidRanges(const std::string& text) {
  try {
    return ParseCellRanges(nullptr, text);
  } catch (const EConvertError&) {
    return false;
  }
}

std::string Compacted(const std::string& text) { return ValidRanges(text) ? CompactCellRanges(text) : std::string(Trim(text)); }

// A skip count as typed; false for a text that is not a decimal integer.
bool ReadCount(const QLineEdit* edit, int& value) {
  int64_t number = 0;
  if (!TryStrToInt64(FromQt(edit->text()), number) || number < INT_MIN || number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

void ShowCount(QLineEdit* edit, int value) {
  int shown = 0;
  if (ReadCount(edit, shown) && shown == value) return;
  const QSignalBlocker blocker(edit);
  edit->setText(QString::number(value));
}

std::string CellName(int col, int row) { return ColNumberToLetters(col) + RowNumberToText(row); }

}  // namespace

// The skip edits get their "0" before the signals are connected, so construction runs no change
// handler. That text matches the skipCols_ and skipRows_ defaults.
TXlsMapPage::TXlsMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsExcelOptions") {
  laXLSFields = NewLabel(this, "laXLSFields", "Fields");
  cmbXLSFields = new TFieldListCombo(this, "cmbXLSFields");
  laCells = NewLabel(this, "laCells", "Cells");
  edtCells = NewEdit(this, "edtCells");

  grpXLSInfo = new QGroupBox("Info", this);
  grpXLSInfo->setObjectName("grpXLSInfo");
  laFirstCol = NewLabel(grpXLSInfo, "laFirstCol", "First col");
  laFirstColValue = NewValueLabel(grpXLSInfo, "laFirstColValue");
  laFirstRow = NewLabel(grpXLSInfo, "laFirstRow", "First row");
  laFirstRowValue = NewValueLabel(grpXLSInfo, "laFirstRowValue");
  laLastCol = NewLabel(grpXLSInfo, "laLastCol", "Last col");
  laLastColValue = NewValueLabel(grpXLSInfo, "laLastColValue");
  laLastRow = NewLabel(grpXLSInfo, "laLastRow", "Last row");
  laLastRowValue = NewValueLabel(grpXLSInfo, "laLastRowValue");
  auto* info = new QGridLayout(grpXLSInfo);
  info->addWidget(laFirstCol, 0, 0);
  info->addWidget(laFirstColValue, 0, 1);
  info->addWidget(laFirstRow, 0, 2);
  info->addWidget(laFirstRowValue, 0, 3);
  info->addWidget(laLastCol, 1, 0);
  info->addWidget(laLastColValue, 1, 1);
  info->addWidget(laLastRow, 1, 2);
  info->addWidget(laLastRowValue, 1, 3);

  grpXLSSkip = new QGroupBox("Skip", this);
  grpXLSSkip->setObjectName("grpXLSSkip");
  edtSkipRows = NewEdit(grpXLSSkip, "edtSkipRows");
  laSkipRows = NewLabel(grpXLSSkip, "laSkipRows", "row(s)");
  edtSkipCols = NewEdit(grpXLSSkip, "edtSkipCols");
  laSkipCols = NewLabel(grpXLSSkip, "laSkipCols", "col(s)");
  for (QLineEdit* edit : {edtSkipRows, edtSkipCols}) {
    edit->setFixedWidth(44);
    edit->setText("0");
  }
  auto* skip = new QGridLayout(grpXLSSkip);
  skip->addWidget(edtSkipRows, 0, 0);
  skip->addWidget(laSkipRows, 0, 1);
  skip->addWidget(edtSkipCols, 1, 0);
  skip->addWidget(laSkipCols, 1, 1);

  // Row 0 and column 0 hold the headers, so sheet cell (col, row), counted from 0, shows at grid
  // cell (col + 1, row + 1).
  xlsGrid = new TStringGrid(this, "xlsGrid");
  xlsGrid->SetColCount(kGridSize);
  xlsGrid->SetRowCount(kGridSize);
  xlsGrid->SetDefaultRowHeight(16);
  xlsGrid->SetDefaultColWidth(64);
  xlsGrid->SetColSizing(true);
  FillGridHeaders(*xlsGrid);

  btnXLSAutoFillCols = NewButton(this, "btnXLSAutoFillCols", "Auto fill cols");
  btnXLSAutoFillRows = NewButton(this, "btnXLSAutoFillRows", "Auto fill rows");
  btnClearAll = NewButton(this, "btnClearAll", "Clear All");
  laXLSHint = NewLabel(this, "laXLSHint");
  laXLSHint->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnXLSAutoFillCols, btnXLSAutoFillRows, btnClearAll}) buttons->addWidget(button);
  buttons->addStretch();
  // The field and its cells share one line and the two groups the next, so that the page keeps every
  // caption whole beside the files step's file column.
  auto* field = new QHBoxLayout;
  field->addWidget(laXLSFields);
  field->addWidget(cmbXLSFields, 1);
  field->addWidget(laCells);
  field->addWidget(edtCells, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(grpXLSInfo);
  groups->addWidget(grpXLSSkip);
  groups->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(field);
  layout->addLayout(groups);
  layout->addWidget(xlsGrid, 1);
  layout->addLayout(buttons);
  layout->addWidget(laXLSHint);

  // Painting reads ranges_ and the skip counts straight from the page, so each change to them is
  // followed by a Repaint.
  xlsGrid->OnDrawCell = [this](TStringGrid* grid, int col, int row, QPainter& painter, const QRect& rect,
                               TGridDrawState state) {
    return DrawRangeGridCell(*grid, col, row, painter, rect, state, ranges_, skipCols_, skipRows_);
  };
  xlsGrid->OnSelectCell = [this](TStringGrid*, int col, int row, Qt::KeyboardModifiers modifiers) {
    Guarded([&] { xlsGridSelectCell(col, row, modifiers); });
  };
  xlsGrid->OnHeaderPress = [this](TStringGrid*, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                  TGridCoord cell) { Guarded([&] { xlsGridMouseDown(button, modifiers, cell); }); };
  connect(cmbXLSFields, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cmbXLSFieldsChange(); }); });
  connect(edtCells, &QLineEdit::textChanged, this, [this] { Guarded([this] { edtCellsChange(); }); });
  connect(edtCells, &QLineEdit::editingFinished, this, [this] { Guarded([this] { edtCellsExit(); }); });
  connect(edtSkipRows, &QLineEdit::textChanged, this, [this] { Guarded([this] { edtSkipRowsChange(); }); });
  connect(edtSkipCols, &QLineEdit::textChanged, this, [this] { Guarded([this] { edtSkipColsChange(); }); });
  connect(btnXLSAutoFillCols, &QPushButton::clicked, this, [this] { Guarded([this] { btnXLSAutoFillColsClick(); }); });
  connect(btnXLSAutoFillRows, &QPushButton::clicked, this, [this] { Guarded([this] { btnXLSAutoFillRowsClick(); }); });
  connect(btnClearAll, &QPushButton::clicked, this, [this] { Guarded([this] { btnClearAllClick(); }); });
}

void TXlsMapPage::SetCaptions() {
  laXLSFields->setText("Fields");
  laCells->setText("Cells");
  grpXLSInfo->setTitle("Info");
  laFirstCol->setText("First col");
  laFirstRow->setText("First row");
  laLastCol->setText("Last col");
  laLastRow->setText("Last row");
  grpXLSSkip->setTitle("Skip");
  laSkipRows->setText("row(s)");
  laSkipCols->setText("col(s)");
  laXLSHint->setText(
      "Click the row caption to select the row, click column caption to select the column or select individual "
      "cells using Shift and Control key.");
  btnXLSAutoFillCols->setText("Auto fill cols");
  btnXLSAutoFillRows->setText("Auto fill rows");
}

// Null when the frame has no current file or its importer is not a TQImportXLS. SetSkipCols then
// changes only the page.
TQImportXLS* TXlsMapPage::Importer() const {
  TkvImportFile* item = Frame().ImportFile();
  return item ? dynamic_cast<TQImportXLS*>(&item->Importer()) : nullptr;
}

void TXlsMapPage::LoadItem(TkvImportFile& item) {
  const TQImportXLS* importer = dynamic_cast<const TQImportXLS*>(&item.Importer());
  // The setters return early when the value is unchanged, and then they leave the edit alone.
  // ShowCount afterwards makes each edit show the loaded count even if it holds a text that does
  // not parse.
  SetSkipCols(importer ? importer->SkipFirstCols : 0);
  SetSkipRows(item.Importer().SkipFirstRows);
  ShowCount(edtSkipCols, skipCols_);
  ShowCount(edtSkipRows, skipRows_);

  std::exception_ptr failure;
  const std::string& fileName = item.Importer().FileName();
  // The error_code overload of exists does not throw, and a failed check counts as a missing file.
  std::error_code error;
  // A file that is not there leaves the preview as it is, to be read once it is there.
  if (fileName != previewFileName_ && std::filesystem::exists(fileName, error)) {
    try {
      ReadPreview(fileName);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  FillFields(item);
  if (failure) std::rethrow_exception(failure);
}

// The first 256 columns and rows of the first worksheet, and the sheet's whole used area. A sheet
// that cannot be read leaves the grid and the used area empty.
void TXlsMapPage::ReadPreview(const std::string& fileName) {
  // State is cleared before anything is read, so a throw below leaves an empty grid, an empty used
  // area and no remembered file.
  previewFileName_.clear();
  xlsGrid->ClearCells();
  firstCol_ = firstRow_ = 1;
  lastCol_ = lastRow_ = 0;
  ShowUsedArea();

  TXLSRead reader(fileName);
  const int cols = xlsGrid->ColCount(), rows = xlsGrid->RowCount();
  // Keeps sheet columns and rows 0 to 255. For example, column 255 goes to grid column 256, which
  // is below 257 and so is shown, while column 256 would need grid column 257 and is dropped.
  auto shown = [cols, rows](int col, int row) { return col + 1 < cols && row + 1 < rows; };
  auto put = [this](int col, int row, const std::string& text) { xlsGrid->SetCell(col + 1, row + 1, text); };
  reader.OnNumberCell = [&](TXLSRead*, int col, int row, double value) {
    if (shown(col, row)) put(col, row, FloatToStr(value));
  };
  reader.OnStringCell = [&](TXLSRead*, int col, int row, const std::string& value) {
    if (shown(col, row)) put(col, row, value);
  };
  reader.OnDateCell = [&](TXLSRead*, int col, int row, TDateTime value) {
    // A date outside the years 1 to 9999 shows the sheet's number, as the import reads it.
    if (shown(col, row)) put(col, row, IsDateTimeInRange(value) ? DateTimeToStr(value) : FloatToStr(value));
  };
  reader.OnBooleanCell = [&](TXLSRead*, int col, int row, bool value) {
    if (shown(col, row)) put(col, row, value ? "true" : "false");
  };
  try {
    Frame().BeforeLoad();
    // Paints what is pending; a click on another file waits until the sheet is read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    reader.ReadSheet();
  } catch (...) {
    xlsGrid->ClearCells();
    throw;
  }
  Frame().AfterLoad();
  // The reader counts from 0 and the page counts from 1: a first column of 0 becomes firstCol_ 1.
  firstCol_ = reader.FirstCol() + 1;
  firstRow_ = reader.FirstRow() + 1;
  lastCol_ = reader.LastCol() + 1;
  lastRow_ = reader.LastRow() + 1;
  previewFileName_ = fileName;
  ShowUsedArea();
}

// Nothing while no sheet has been read.
void TXlsMapPage::ShowUsedArea() {
  const bool read = !previewFileName_.empty();
  laFirstColValue->setText(read ? ToQt(ColNumberToLetters(firstCol_)) : QString());
  laFirstRowValue->setText(read ? ToQt(RowNumberToText(firstRow_)) : QString());
  laLastColValue->setText(read ? ToQt(ColNumberToLetters(lastCol_)) : QString());
  laLastRowValue->setText(read ? ToQt(RowNumberToText(lastRow_)) : QString());
}

void TXlsMapPage::FillFields(const TkvImportFile& item) {
  const TStringList& names = item.FieldNames;
  // One empty text per field name. A field that the map does not name stays unmapped.
  cells_.assign(static_cast<size_t>(names.Count()), std::string());
  const TStringList& map = item.Importer().Map();
  for (int i = 0; i < map.Count(); ++i) {
    const std::string name = map.Names(i);
    // Names match without regard to case, and the first matching field takes the text. Map entries
    // naming no field are dropped, and a later duplicate overwrites an earlier one.
    for (int field = 0; field < names.Count(); ++field) {
      if (SameText(names[field], name)) {
        cells_[static_cast<size_t>(field)] = Compacted(map.ValueFromIndex(i));
        break;
      }
    }
  }
  cmbXLSFields->Fill(names);
  // With current_ at -1, a currentIndexChanged raised while the combo is refilled stores no stale
  // edit text into a field.
  current_ = -1;
  ShowMarks();
  // No fields: the edit, ranges_ and the map are still reset through ShowCells.
  if (cells_.empty()) {
    ShowCells({});
    return;
  }
  {
    const QSignalBlocker blocker(cmbXLSFields);
    cmbXLSFields->setCurrentIndex(0);
  }
  current_ = 0;
  ShowCells(cells_[0]);
  cmbXLSFieldsChange();
}

// Adds one "FieldName=ranges" line per field that has a text. It returns false and adds nothing
// when every field is empty, including when there are no fields.
bool TXlsMapPage::WriteMap(TStringList& map) const {
  bool hasMap = false;
  for (size_t field = 0; field < cells_.size(); ++field) {
    if (cells_[field].empty()) continue;
    map.Add(cmbXLSFields->FieldName(static_cast<int>(field)) + "=" + cells_[field]);
    hasMap = true;
  }
  return hasMap;
}

void TXlsMapPage::ShowCells(const std::string& text) {
  {
    const QSignalBlocker blocker(edtCells);
    // A text that does not parse is shown as it is, so the user can go on correcting it.
    edtCells->setText(ToQt(ValidRanges(text) ? CompactCellRanges(text) : text));
  }
  // Called directly because the blocker has held back textChanged. This way the handler runs
  // exactly once, whether or not the text differed.
  edtCellsChange();
}

void TXlsMapPage::cmbXLSFieldsChange() {
  // Saves the edit into the field being left before the index moves. The bounds check covers
  // current_ at -1.
  if (current_ >= 0 && current_ < static_cast<int>(cells_.size()))
    cells_[static_cast<size_t>(current_)] = FromQt(edtCells->text());
  current_ = cmbXLSFields->currentIndex();
  // The combo reports -1 when it is empty; the edit is then cleared.
  ShowCells(current_ >= 0 ? cells_[static_cast<size_t>(current_)] : std::string());
}

// Every keystroke reaches the field and the map; the edit's own text is compacted only when it is
// left (a range typed key by key passes through texts that compact into something else).
void TXlsMapPage::edtCellsChange() {
  const std::string text = FromQt(edtCells->text());
  if (current_ >= 0 && current_ < static_cast<int>(cells_.size()))
    cells_[static_cast<size_t>(current_)] = Compacted(text);
  ranges_ = TCellRanges(text);
  xlsGrid->Repaint();
  StoreMap();
  ShowMarks();
}

void TXlsMapPage::edtCellsExit() {
  const std::string text = FromQt(edtCells->text());
  // Reshows only when compaction changes the text. Leaving an invalid or already compact text
  // reruns nothing.
  if (ValidRanges(text) && CompactCellRanges(text) != text) ShowCells(text);
}

void TXlsMapPage::ShowMarks() {
  // The combo marks each field whose text is not empty.
  for (size_t field = 0; field < cells_.size(); ++field)
    cmbXLSFields->SetMapped(static_cast<int>(field), !cells_[field].empty());
}

void TXlsMapPage::xlsGridSelectCell(int col, int row, Qt::KeyboardModifiers modifiers) {
  const std::string before = FromQt(edtCells->text());
  std::string text = before;
  GridCellToRanges(*xlsGrid, col, row, text, ShiftStateOf(modifiers));
  // Compared without regard to case, so a click that leaves the ranges unchanged triggers no map
  // store and no repaint.
  if (!SameText(text, before)) ShowCells(text);
}

void TXlsMapPage::xlsGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, TGridCoord cell) {
  const std::string before = FromQt(edtCells->text());
  std::string text = before;
  GridHeaderToRanges(*xlsGrid, MouseButtonOf(button), ShiftStateOf(modifiers), text, firstCol_, lastCol_, firstRow_,
                     lastRow_, skipCols_, skipRows_, cell);
  // Header clicks follow the same rule as cell clicks. GridHeaderToRanges also receives the used
  // area and the skip counts.
  if (!SameText(text, before)) ShowCells(text);
}

void TXlsMapPage::edtSkipRowsChange() {
  int value = 0;
  // A text that is not an integer in int range keeps the previous count in force, while the edit
  // keeps what was typed.
  if (ReadCount(edtSkipRows, value)) SetSkipRows(value);
}

void TXlsMapPage::edtSkipColsChange() {
  int value = 0;
  if (ReadCount(edtSkipCols, value)) SetSkipCols(value);
}

void TXlsMapPage::SetSkipRows(int value) {
  // The early return stops the loop between this setter and the edit's change handler when
  // ShowCount sets the text.
  if (skipRows_ == value) return;
  skipRows_ = value;
  ShowCount(edtSkipRows, value);
  // Every importer has SkipFirstRows, but only the spreadsheet importer has SkipFirstCols; that is
  // why SetSkipCols goes through Importer().
  if (TkvImportFile* item = Frame().ImportFile()) item->Importer().SkipFirstRows = value;
  xlsGrid->Repaint();
}

void TXlsMapPage::SetSkipCols(int value) {
  if (skipCols_ == value) return;
  skipCols_ = value;
  ShowCount(edtSkipCols, value);
  if (TQImportXLS* importer = Importer()) importer->SkipFirstCols = value;
  xlsGrid->Repaint();
}

void TXlsMapPage::FillByLines(bool columns) {
  for (size_t field = 0; field < cells_.size(); ++field) {
    const int line = static_cast<int>(field) + 1;
    std::string& text = cells_[field];
    // Before any sheet is read, last is 0 and below first 1, so every field is cleared.
    if (columns && firstCol_ <= line && line <= lastCol_)
      text = CellName(line, firstRow_) + "-" + CellName(line, lastRow_) + ";";
    else if (!columns && firstRow_ <= line && line <= lastRow_)
      text = CellName(firstCol_, line) + "-" + CellName(lastCol_, line) + ";";
    else
      text.clear();
  }
  FieldsRebuilt();
}

// Showing the current text runs the cell text change once, also when the text stays the same, so
// the map and the marks always follow the rebuilt fields.
void TXlsMapPage::FieldsRebuilt() {
  ShowCells(current_ >= 0 && current_ < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(current_)]
                                                                         : std::string());
}

void TXlsMapPage::btnXLSAutoFillColsClick() { FillByLines(true); }

void TXlsMapPage::btnXLSAutoFillRowsClick() { FillByLines(false); }

void TXlsMapPage::btnClearAllClick() {
  // Every field loses its range; FieldsRebuilt then stores the empty map and clears the marks.
  for (std::string& text : cells_) text.clear();
  FieldsRebuilt();
}

#pragma once
// The MS Excel page of the options frame: a cell-range text per destination field (A2-A40;C7;),
// typed into edtCells or picked with the mouse on a preview of the first worksheet, and the
// import component's skip counts.
#include <string>
#include <vector>

#include "wizard/common/grid_ranges.h"
#include "wizard/options/options_page.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFieldListCombo;
class TQImportXLS;
class TStringGrid;

class TXlsMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TXlsMapPage(TfrImportOptions& frame);

  QLabel* laXLSFields;
  TFieldListCombo* cmbXLSFields;
  QLabel* laCells;
  QLineEdit* edtCells;
  QGroupBox* grpXLSInfo;
  QLabel* laFirstCol;
  QLabel* laFirstColValue;
  QLabel* laFirstRow;
  QLabel* laFirstRowValue;
  QLabel* laLastCol;
  QLabel* laLastColValue;
  QLabel* laLastRow;
  QLabel* laLastRowValue;
  QGroupBox* grpXLSSkip;
  QLineEdit* edtSkipRows;
  QLabel* laSkipRows;
  QLineEdit* edtSkipCols;
  QLabel* laSkipCols;
  TStringGrid* xlsGrid;
  QPushButton* btnXLSAutoFillCols;
  QPushButton* btnXLSAutoFillRows;
  QPushButton* btnClearAll;
  QLabel* laXLSHint;

  void SetCaptions() override;
  // Shows the item: its skip counts, the preview (read again only when the item names another file,
  // byte for byte, than the one read last) and its fields with their ranges from the item's map. A
  // preview that cannot be read is left empty, the fields are still filled, and the failure is
  // thrown at the end; the page then remembers no file, so the next item reads again.
  void LoadItem(TkvImportFile& item) override;
  bool WriteMap(TStringList& map) const override;
  void AutoFill() override { btnXLSAutoFillColsClick(); }

  void cmbXLSFieldsChange();
  void edtCellsChange();
  // The edit left or Return pressed: its text shown compacted.
  void edtCellsExit();
  void edtSkipRowsChange();
  void edtSkipColsChange();
  void xlsGridSelectCell(int col, int row, Qt::KeyboardModifiers modifiers);
  void xlsGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, TGridCoord cell);
  void btnXLSAutoFillColsClick();
  void btnXLSAutoFillRowsClick();
  void btnClearAllClick();

  int SkipRows() const { return skipRows_; }
  void SetSkipRows(int value);
  int SkipCols() const { return skipCols_; }
  void SetSkipCols(int value);
  // The used area of the sheet read last, from 1; empty (last below first) before a sheet is read.
  int FirstCol() const { return firstCol_; }
  int FirstRow() const { return firstRow_; }
  int LastCol() const { return lastCol_; }
  int LastRow() const { return lastRow_; }
  // The cell-range text of field i.
  const std::string& Cells(int field) const { return cells_.at(static_cast<size_t>(field)); }
  // The file whose first worksheet the grid shows; empty when none was read.
  const std::string& PreviewFileName() const { return previewFileName_; }

 private:
  TQImportXLS* Importer() const;
  void ReadPreview(const std::string& fileName);
  void ShowUsedArea();
  void FillFields(const TkvImportFile& item);
  // Shows a text of the program in edtCells, compacted, and runs the change handler once.
  void ShowCells(const std::string& text);
  // The fields' texts were rebuilt: the current one is shown, the map and the marks follow.
  void FieldsRebuilt();
  void ShowMarks();
  // The text with the range of each field along one axis: field i gets line i + 1 from `first` to
  // `last` of the other axis when i + 1 lies within [lineFirst, lineLast].
  void FillByLines(bool columns);

  std::vector<std::string> cells_;  // per field of cmbXLSFields
  int current_ = -1;
  TCellRanges ranges_;  // edtCells' text, parsed once per change
  int firstCol_ = 1, firstRow_ = 1, lastCol_ = 0, lastRow_ = 0;
  int skipCols_ = 0, skipRows_ = 0;
  std::string previewFileName_;
};

#pragma once
// The delimited text page of the options frame: a column number per destination field (from 1; 0
// unassigned), chosen on a preview of the file's first rows split by the delimiter and quote, which
// the page also edits.
#include <exception>
#include <string>
#include <vector>

#include "wizard/options/csv_preview.h"
#include "wizard/options/options_page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class TFieldListCombo;
class TQImportASCII;
class TStringGrid;

class TCsvMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TCsvMapPage(TfrImportOptions& frame);

  QLabel* laCSVDelimiter;
  QComboBox* cmbDelimiter;
  QLabel* laCSVQuote;
  QComboBox* cmbQuote;
  QLabel* laCSVFields;
  TFieldListCombo* cmbCSVFields;
  QLabel* laCSVCol;
  QLineEdit* edtCSVCol;
  QLabel* laCSVSkip;
  QLineEdit* edtCSVSkipLines;
  QPushButton* btnCSVAutoFill;
  QPushButton* btnCSVClear;
  QLabel* laCSVHint;
  TStringGrid* sgrCSV;  // 21 rows, row 0 fixed; the column of the current field shows inverted

  void SetCaptions() override;
  // Reads the preview when the item names another file, or another delimiter or quote, than the
  // preview was read with. A preview that cannot be read, or a stored column that is no number,
  // leaves the preview empty (the column unassigned); the fields are still filled and the failure
  // is thrown at the end.
  void LoadItem(TkvImportFile& item) override;
  bool WriteMap(TStringList& map) const override;
  void AutoFill() override { btnCSVAutoFillClick(); }

  // "Exit", "Select" and Return of the two lists.
  void cmbDelimiterEntered();
  void cmbQuoteEntered();
  void cmbCSVFieldsChange(int index);
  void edtCSVColChange();
  void edtCSVSkipLinesChange();
  // A press on a cell of the preview's column (from 0).
  void sgrCSVMouseDown(int column);
  void btnCSVAutoFillClick();
  void btnCSVClearClick();

  char32_t Delimiter() const { return delimiter_; }
  void SetDelimiter(char32_t value);
  char32_t Quote() const { return quote_; }
  void SetQuote(char32_t value);
  int SkipLines() const { return skipLines_; }
  void SetSkipLines(int value);
  // The column of field i (from 1; 0 unassigned).
  int Column(int field) const { return columns_.at(static_cast<size_t>(field)); }
  const TCsvPreview& Preview() const { return preview_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TQImportASCII* Importer() const;
  void ReadPreview();
  void ShowPreview();
  void DrawCell(int col, int row, QPainter& painter, const QRect& rect) const;
  void FillFields(const TkvImportFile& item, std::exception_ptr& failure);
  // Shows a column in edtCSVCol without running its change handler.
  void ShowColumn(int column);
  void ColumnsShown();
  // After columns changed: the inverted column, the map and the marks follow.
  void ColumnsChanged();
  void ShowMarks();
  bool AnyColumn() const;
  int EditedColumn() const;

  std::vector<int> columns_;
  int current_ = -1;
  char32_t delimiter_ = ',';
  char32_t quote_ = '"';
  int skipLines_ = 0;
  bool loading_ = false;
  TCsvPreview preview_;
  // What the preview was read from; an empty name when none was read.
  std::string previewFileName_;
  char32_t previewDelimiter_ = '\0';
  char32_t previewQuote_ = '\0';
};

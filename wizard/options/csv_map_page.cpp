/*
 * Builds the CSV mapping page: delimiter and quote lists, a skip count, a destination field list
 * with a column edit, and a grid that previews the file's first rows. columns_ holds one column
 * number per destination field, with 0 for unmapped, and current_ is the field whose column
 * edtCSVCol shows. Delimiter, quote and skip changes are written into the importer when the
 * current item's importer is an ASCII one. Delimiter or quote changes also reread the preview,
 * except while loading_ is set during LoadItem. ColumnsChanged ties together the bold header, the
 * stored map and the field marks, and runs after each user change of a column.
 */
#include "wizard/options/csv_map_page.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>
#include <exception>

#include "import/jobs/import_file.h"
#include "import/readers/import_ascii.h"
#include "import/readers/import_common.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "wizard/failure_display.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/combo_texts.h"
#include "wizard/widgets/string_grid.h"

namespace {

// One fixed header row sits above the preview's MaxRows data rows.
constexpr int GridRows = TCsvPreview::MaxRows + 1;
constexpr int HeaderHeight = 18;
constexpr int RowHeight = 16;

// Number edits whose text that is not a number reads as 0.
int NumberOrZero(const QString& text) {
  int64_t value = 0;
  // Values outside int also read as 0; for example, 3000000000 parses as an int64 but exceeds
  // INT32_MAX.
  if (!TryStrToInt64(FromQt(text), value) || value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int>(value);
}

// A stored column: a decimal integer, else the conversion error of the text.
int StoredColumn(const std::string& text) {
  const int64_t value = StrToInt64(text);
  // A value that parses but does not fit an int throws an EConvertError too, for example
  // 5000000000.
  if (value < INT32_MIN || value > INT32_MAX) throw EConvertError(Format("'%s' is not a valid integer value", text.c_str()));
  return static_cast<int>(value);
}

std::string DelimiterText(char32_t c) {
  // Tab and space are shown by name to match the list items; cmbDelimiterEntered reads these names
  // back.
  if (c == '\t') return "TAB";
  if (c == ' ') return "SPACE";
  return CodePointToText(c);
}

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QComboBox* NewCharList(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = Named(new QComboBox(parent), name);
  combo->setEditable(true);
  // NoInsert keeps typed values out of the item list, and index -1 leaves no item selected until
  // the constructor sets the text.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(items);
  combo->setCurrentIndex(-1);
  return combo;
}

}  // namespace

TCsvMapPage::TCsvMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsCsvOptions") {
  laCSVDelimiter = Named(new QLabel("Delimiter", this), "laCSVDelimiter");
  cmbDelimiter = NewCharList(this, "cmbDelimiter", {";", ",", "TAB", "SPACE"});
  laCSVQuote = Named(new QLabel("Quote", this), "laCSVQuote");
  cmbQuote = NewCharList(this, "cmbQuote", {"\"", "'"});
  laCSVFields = Named(new QLabel(this), "laCSVFields");
  cmbCSVFields = new TFieldListCombo(this, "cmbCSVFields");
  laCSVCol = Named(new QLabel(this), "laCSVCol");
  edtCSVCol = Named(new QLineEdit("0", this), "edtCSVCol");
  laCSVSkip = Named(new QLabel(this), "laCSVSkip");
  edtCSVSkipLines = Named(new QLineEdit("0", this), "edtCSVSkipLines");
  btnCSVAutoFill = Named(new QPushButton(this), "btnCSVAutoFill");
  btnCSVClear = Named(new QPushButton(this), "btnCSVClear");
  // With autoDefault off, neither button becomes a default button that Return would press in a
  // dialog hosting the page.
  for (QPushButton* button : {btnCSVAutoFill, btnCSVClear}) button->setAutoDefault(false);
  laCSVHint = Named(new QLabel(this), "laCSVHint");
  laCSVHint->setWordWrap(true);
  sgrCSV = new TStringGrid(this, "sgrCSV");
  sgrCSV->SetFixedCols(0);
  // Row 0 is the fixed header row with the Column_N captions; data starts at row 1.
  sgrCSV->SetFixedRows(1);
  sgrCSV->SetRowCount(GridRows);
  sgrCSV->SetColCount(1);
  sgrCSV->SetDefaultRowHeight(RowHeight);
  sgrCSV->SetRowHeight(0, HeaderHeight);
  sgrCSV->SetGridLines(false, true);
  // Every cell of the grid is painted by DrawCell.
  sgrCSV->OnDrawCell = [this](TStringGrid*, int col, int row, QPainter& painter, const QRect& rect, TGridDrawState) {
    DrawCell(col, row, painter, rect);
    return true;
  };
  // Clicking a data cell or a header picks that grid column for the current field.
  sgrCSV->OnSelectCell = [this](TStringGrid*, int col, int, Qt::KeyboardModifiers) {
    Guarded([&] { sgrCSVMouseDown(col); });
  };
  sgrCSV->OnHeaderPress = [this](TStringGrid*, Qt::MouseButton, Qt::KeyboardModifiers, TGridCoord cell) {
    Guarded([&] { sgrCSVMouseDown(cell.X); });
  };
  SetCaptions();
  ShowPreview();
  SetComboText(cmbDelimiter, DelimiterText(delimiter_));
  SetComboText(cmbQuote, CodePointToText(quote_));

  auto* edits = new QGridLayout;
  edits->addWidget(laCSVDelimiter, 0, 0);
  edits->addWidget(cmbDelimiter, 0, 1);
  edits->addWidget(laCSVQuote, 0, 2);
  edits->addWidget(cmbQuote, 0, 3);
  edits->addWidget(laCSVSkip, 0, 4);
  edits->addWidget(edtCSVSkipLines, 0, 5);
  edits->addWidget(laCSVFields, 1, 0);
  edits->addWidget(cmbCSVFields, 1, 1, 1, 3);
  edits->addWidget(laCSVCol, 1, 4);
  edits->addWidget(edtCSVCol, 1, 5);
  edits->addWidget(btnCSVAutoFill, 0, 6);
  edits->addWidget(btnCSVClear, 1, 6);
  edits->setColumnStretch(1, 1);
  edits->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(edits);
  layout->addWidget(laCSVHint);
  layout->addWidget(sgrCSV, 1);

  // The filter sits on the inner line edits, because they are the widgets that take and lose
  // focus.
  for (QComboBox* combo : {cmbDelimiter, cmbQuote}) combo->lineEdit()->installEventFilter(this);
  const auto delimiterEntered = [this] { Guarded([this] { cmbDelimiterEntered(); }); };
  const auto quoteEntered = [this] { Guarded([this] { cmbQuoteEntered(); }); };
  // activated covers picking an item from the list; returnPressed covers typed text.
  connect(cmbDelimiter, &QComboBox::activated, this, delimiterEntered);
  connect(cmbDelimiter->lineEdit(), &QLineEdit::returnPressed, this, delimiterEntered);
  connect(cmbQuote, &QComboBox::activated, this, quoteEntered);
  connect(cmbQuote->lineEdit(), &QLineEdit::returnPressed, this, quoteEntered);
  connect(cmbCSVFields, &QComboBox::currentIndexChanged, this,
          [this](int index) { Guarded([&] { cmbCSVFieldsChange(index); }); });
  connect(edtCSVCol, &QLineEdit::textChanged, this, [this] { Guarded([this] { edtCSVColChange(); }); });
  connect(edtCSVSkipLines, &QLineEdit::textChanged, this, [this] { Guarded([this] { edtCSVSkipLinesChange(); }); });
  connect(btnCSVAutoFill, &QPushButton::clicked, this, [this] { Guarded([this] { btnCSVAutoFillClick(); }); });
  connect(btnCSVClear, &QPushButton::clicked, this, [this] { Guarded([this] { btnCSVClearClick(); }); });
}

void TCsvMapPage::SetCaptions() {
  laCSVFields->setText("Fields");
  laCSVCol->setText("Col");
  laCSVSkip->setText("Skip");
  btnCSVAutoFill->setText("Auto fill");
  btnCSVClear->setText("Clear");
  laCSVHint->setText(
      "Select field name from combo box, and then single-click on area of the column you want to import to this "
      "field (the area of that column must be of inverted colors after this operation). Repeat this operation for "
      "all fields you want to be imported.");
}

// Leaving a list is its "Exit". The line edit takes its
// focus-out first: the list then picks the item its text names and reports it as activated, which
// must not enter the text a second time.
bool TCsvMapPage::eventFilter(QObject* watched, QEvent* event) {
  const bool delimiter = watched == cmbDelimiter->lineEdit();
  if (event->type() == QEvent::FocusOut && (delimiter || watched == cmbQuote->lineEdit())) {
    {
      const QSignalBlocker blocker(delimiter ? cmbDelimiter : cmbQuote);
      // The focus-out is delivered to the line edit here, while its combo's signals are blocked.
      watched->event(event);
    }
    Guarded([&] { delimiter ? cmbDelimiterEntered() : cmbQuoteEntered(); });
    // The event is consumed because it has already been delivered above; passing it on would
    // deliver it a second time.
    return true;
  }
  return TMapPage::eventFilter(watched, event);
}

TQImportASCII* TCsvMapPage::Importer() const {
  TkvImportFile* item = Frame().ImportFile();
  // Returns null when there is no current item or when its importer is not an ASCII one; every
  // caller checks for this.
  return item ? dynamic_cast<TQImportASCII*>(&item->Importer()) : nullptr;
}

void TCsvMapPage::LoadItem(TkvImportFile& item) {
  std::exception_ptr failure;
  {
    // loading_ is true for this block and restored on leaving it, even when ReadPreview throws.
    // The setters below therefore update the importer and the lists without rereading the preview
    // or storing the map.
    const QScopedValueRollback<bool> loading(loading_, true);
    // The old item's fields must not take the resets below.
    columns_.clear();
    current_ = -1;
    cmbCSVFields->Fill({});
    if (TQImportASCII* importer = Importer()) {
      SetDelimiter(importer->Delimiter);
      SetQuote(importer->Quote);
      SetSkipLines(importer->SkipFirstRows);
    }
    // The preview is reread only when the file, delimiter or quote differs from the last
    // successful read, so showing the same file again with the same settings reuses the grid.
    if (item.Importer().FileName() != previewFileName_ || delimiter_ != previewDelimiter_ || quote_ != previewQuote_) {
      try {
        ReadPreview();
      } catch (...) {
        // A read failure is held back so that the field list is still filled before the failure is
        // rethrown.
        failure = std::current_exception();
      }
    }
  }
  FillFields(item, failure);
  // When both the preview and a stored column fail, the preview's error is the one rethrown,
  // because FillFields keeps an earlier failure.
  if (failure) std::rethrow_exception(failure);
}

// Every destination field with its stored column; a column that is no number stays 0 and its
// conversion error is the load's failure, unless an earlier one is.
void TCsvMapPage::FillFields(const TkvImportFile& item, std::exception_ptr& failure) {
  // Every field starts unmapped, and map entries that name no destination field are skipped.
  columns_.assign(static_cast<size_t>(item.FieldNames.Count()), 0);
  cmbCSVFields->Fill(item.FieldNames);
  const TStringList& map = item.Importer().Map();
  for (int i = 0; i < map.Count(); ++i) {
    const int field = item.FieldNames.IndexOf(map.Names(i));
    if (field < 0) continue;
    try {
      // For example, a map line "Name=3" whose name is field index 1 sets columns_[1] to 3.
      columns_[static_cast<size_t>(field)] = StoredColumn(map.ValueFromIndex(i));
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  // The first field is selected with the combo's signals blocked, and current_ is set by hand
  // instead of through cmbCSVFieldsChange.
  if (!columns_.empty()) {
    const QSignalBlocker blocker(cmbCSVFields);
    cmbCSVFields->setCurrentIndex(0);
    current_ = 0;
  }
  // With no fields, current_ stays -1 and the column edit shows 0.
  ShowColumn(current_ >= 0 ? columns_[0] : 0);
  // ColumnsShown and ShowMarks are called rather than ColumnsChanged, so a load shows the stored
  // map without writing it back.
  ColumnsShown();
  ShowMarks();
}

// Reads the preview with the page's delimiter and quote; it is empty after a failure, and then no
// file is remembered, so the next item reads again.
void TCsvMapPage::ReadPreview() {
  previewFileName_.clear();
  preview_ = TCsvPreview();
  const TkvImportFile* item = Frame().ImportFile();
  if (!item) return;
  try {
    preview_ = ReadCsvPreview(item->Importer().FileName(), delimiter_, quote_);
  } catch (...) {
    // The emptied preview is shown before rethrowing, so the grid does not keep the previous rows
    // after a failed read.
    ShowPreview();
    throw;
  }
  ShowPreview();
  previewFileName_ = item->Importer().FileName();
  previewDelimiter_ = delimiter_;
  previewQuote_ = quote_;
}

// The preview's rows from grid row 1, "Column_1" ... in the fixed row, each column as wide as its
// widest value.
void TCsvMapPage::ShowPreview() {
  const int columns = preview_.ColumnCount();
  sgrCSV->ClearCells();
  sgrCSV->SetColCount(columns);
  // Widths are counted in characters and converted using the advance of 'X' plus one pixel; a
  // width of 10 with a 7-pixel 'X' gives 71.
  const int charWidth = sgrCSV->fontMetrics().horizontalAdvance('X');
  for (int j = 0; j < columns; ++j) {
    sgrCSV->SetCell(j, 0, Format("Column_%d", j + 1));
    // Columns beyond the Widths list get MinWidth.
    const int width = j < static_cast<int>(preview_.Widths.size()) ? preview_.Widths[j] : TCsvPreview::MinWidth;
    sgrCSV->SetColWidth(j, charWidth * width + 1);
  }
  for (size_t r = 0; r < preview_.Rows.size(); ++r) {
    const auto& row = preview_.Rows[r];
    for (size_t j = 0; j < row.size(); ++j) sgrCSV->SetCell(static_cast<int>(j), static_cast<int>(r) + 1, row[j]);
  }
  // The column count may have changed, so the bold header is applied again.
  ColumnsShown();
}

// The fixed row: centred, on the base colour, the assigned column's header bold. Data cells: their
// text at the left and top edges on the base colour; those of the assigned column inverted.
void TCsvMapPage::DrawCell(int col, int row, QPainter& painter, const QRect& rect) const {
  const QPalette& palette = sgrCSV->palette();
  // The assigned column is the bold header section that ColumnsShown sets from the edit. A 0 in
  // the edit gives -1, which matches no column.
  const bool assigned = col == sgrCSV->ColumnHeader()->BoldSection();
  painter.save();
  painter.setClipRect(rect);
  if (row == 0) {
    painter.fillRect(rect, palette.base());
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    QFont font = painter.font();
    font.setBold(assigned);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(rect, Qt::AlignCenter, sgrCSV->CellText(col, row));
  } else if (assigned) {
    // The fill reaches one pixel below the cell, so consecutive cells of the assigned column join
    // into one band.
    painter.fillRect(rect.adjusted(0, 0, 0, 1), palette.highlight());
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, sgrCSV->CellText(col, row));
  } else {
    painter.fillRect(rect, palette.base());
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, sgrCSV->CellText(col, row));
  }
  painter.restore();
}

void TCsvMapPage::SetDelimiter(char32_t value) {
  if (value == delimiter_) return;
  delimiter_ = value;
  SetComboText(cmbDelimiter, DelimiterText(value));
  if (TQImportASCII* importer = Importer()) importer->Delimiter = value;
  // The old columns do not fit the new split: every field loses its column, the map at once.
  std::fill(columns_.begin(), columns_.end(), 0);
  ShowColumn(0);
  // During a load the map is left alone, and LoadItem decides whether to reread. Otherwise the
  // preview is read with the new split, and the all-zero columns are stored so no field keeps a
  // column from the old split.
  if (loading_) return;
  ReadPreview();
  ColumnsChanged();
}

void TCsvMapPage::SetQuote(char32_t value) {
  if (value == quote_) return;
  quote_ = value;
  SetComboText(cmbQuote, CodePointToText(value));
  if (TQImportASCII* importer = Importer()) importer->Quote = value;
  // A quote change keeps every field's column and only rereads the preview.
  if (!loading_) ReadPreview();
}

void TCsvMapPage::SetSkipLines(int value) {
  if (value == skipLines_) return;
  skipLines_ = value;
  // The edit is rewritten only when its reading differs or it is blank. With skip 5, clearing the
  // edit sets 0 and writes "0" back; that write re-enters this method once and returns at the
  // equality check. With skip 0, "abc" reads as 0 and stays.
  if (NumberOrZero(edtCSVSkipLines->text()) != value || edtCSVSkipLines->text().trimmed().isEmpty())
    edtCSVSkipLines->setText(QString::number(value));
  if (TQImportASCII* importer = Importer()) importer->SkipFirstRows = value;
}

void TCsvMapPage::cmbDelimiterEntered() {
  const std::string text = FromQt(cmbDelimiter->currentText());
  // A text that is no character keeps the delimiter, and so does #0: delimited text needs one.
  char32_t value = delimiter_;
  if (SameText(text, "TAB")) {
    value = '\t';
  } else if (SameText(text, "SPACE")) {
    value = ' ';
  } else if (char32_t typed; TextToCodePoint(text, delimiter_, typed) && typed != U'\0') {
    value = typed;
  }
  SetDelimiter(value);
  // The list is rewritten from delimiter_, so rejected text returns to the kept delimiter and
  // "tab" typed in any case shows as TAB.
  SetComboText(cmbDelimiter, DelimiterText(delimiter_));
  // The frame is told whether any field still has a column after this change.
  Frame().MapChanged(AnyColumn());
}

void TCsvMapPage::cmbQuoteEntered() {
  char32_t value = quote_;
  TextToCodePoint(FromQt(cmbQuote->currentText()), quote_, value);
  SetQuote(value);
  SetComboText(cmbQuote, CodePointToText(quote_));
  Frame().MapChanged(AnyColumn());
}

void TCsvMapPage::cmbCSVFieldsChange(int index) {
  // The edit's column is saved into the field being left before the new field's column replaces it
  // in the edit.
  if (current_ >= 0) columns_[static_cast<size_t>(current_)] = EditedColumn();
  current_ = index;
  ShowColumn(index >= 0 ? Column(index) : 0);
  // A field switch updates only the display; the map is not stored.
  ColumnsShown();
}

void TCsvMapPage::edtCSVColChange() {
  // Each keystroke stores the map, so typing "12" stores column 1 and then column 12.
  if (current_ >= 0) columns_[static_cast<size_t>(current_)] = EditedColumn();
  ColumnsChanged();
}

void TCsvMapPage::edtCSVSkipLinesChange() { SetSkipLines(NumberOrZero(edtCSVSkipLines->text())); }

// Grid columns count from 0 and the edit counts from 1: clicking grid column 2 writes 3, and the
// edit's textChanged stores that as the current field's column.
void TCsvMapPage::sgrCSVMouseDown(int column) { edtCSVCol->setText(QString::number(column + 1)); }

// Field i gets column i + 1 while the preview has that many columns; the map and the marks follow at
// once, also when the current field keeps its column.
void TCsvMapPage::btnCSVAutoFillClick() {
  // For example, 5 fields with a 3-column preview get 1, 2, 3, 0, 0.
  for (size_t i = 0; i < columns_.size(); ++i)
    columns_[i] = static_cast<int>(i) + 1 <= preview_.ColumnCount() ? static_cast<int>(i) + 1 : 0;
  ShowColumn(current_ >= 0 ? Column(current_) : 0);
  ColumnsChanged();
}

void TCsvMapPage::btnCSVClearClick() {
  std::fill(columns_.begin(), columns_.end(), 0);
  ShowColumn(0);
  ColumnsChanged();
}

// Appends a "Name=column" line for each field whose Column is positive and returns whether any
// line was added; existing lines in map are kept.
bool TCsvMapPage::WriteMap(TStringList& map) const {
  bool hasMap = false;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    if (Column(i) <= 0) continue;
    map.Add(cmbCSVFields->FieldName(i) + "=" + std::to_string(Column(i)));
    hasMap = true;
  }
  return hasMap;
}

void TCsvMapPage::ShowColumn(int column) {
  // Blocked so that showing a column does not run edtCSVColChange and store the map.
  const QSignalBlocker blocker(edtCSVCol);
  edtCSVCol->setText(QString::number(column));
}

// The column of the edit shows inverted, its header bold.
void TCsvMapPage::ColumnsShown() {
  // Edit column N is grid column N - 1; a 0, or text that is no number, gives -1, so no column is
  // bold.
  sgrCSV->ColumnHeader()->SetBoldSection(EditedColumn() - 1);
  sgrCSV->Repaint();
}

// The display is updated first, then the stored map, then the field marks.
void TCsvMapPage::ColumnsChanged() {
  ColumnsShown();
  StoreMap();
  ShowMarks();
}

// Marks each field in the list by whether it has a positive column.
void TCsvMapPage::ShowMarks() {
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) cmbCSVFields->SetMapped(i, Column(i) > 0);
}

bool TCsvMapPage::AnyColumn() const {
  return std::any_of(columns_.begin(), columns_.end(), [](int column) { return column > 0; });
}

// Text outside int, or text that is no number, counts as column 0, which means unmapped.
int TCsvMapPage::EditedColumn() const { return NumberOrZero(edtCSVCol->text()); }

/*
 * Keeps a grid's texts in a row-major vector that covers fixed and data cells alike, and shows
 * them through a QTableView. TStringGridModel offers only the data cells, shifted by the fixed
 * counts. The two TGridHeader views draw the fixed row and column from the same vector.
 * TStringGridDelegate and TGridHeader::paintSection both try the owner's OnDrawCell first and fall
 * back to their own drawing. Changes to the counts and texts go through the model, which keeps
 * cells_, colCount_ and rowCount_ in step with its begin and end notifications so the view and
 * headers hear of each one.
 */
#include "wizard/widgets/string_grid.h"

#include <QAbstractTableModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cassert>

#include "wizard/qt_text.h"

// The data cells of a grid for its view: model cell (c, r) is grid cell (c + FixedCols, r + FixedRows).
class TStringGridModel : public QAbstractTableModel {
 public:
  explicit TStringGridModel(TStringGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // Data rows only: a grid of 5 rows with one fixed row gives 4.
    return parent.isValid() ? 0 : grid_.rowCount_ - grid_.fixedRows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : grid_.colCount_ - grid_.fixedCols_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return grid_.CellText(index.column() + grid_.fixedCols_, index.row() + grid_.fixedRows_);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The header texts are row 0 and column 0 of cells_; with no fixed row the horizontal titles
    // are empty.
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
      return grid_.fixedRows_ > 0 ? grid_.CellText(section + grid_.fixedCols_, 0) : QString();
    return grid_.fixedCols_ > 0 ? grid_.CellText(0, section + grid_.fixedRows_) : QString();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // Cells are selectable but never editable; text changes come only through SetCell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  // Grows or shrinks the grid's cells to cols × rows, telling the view which data cells come or go.
  void Resize(int cols, int rows) {
    // Columns change first while the row count stays, then rows, so appended rows are made at the
    // new width. From 5×5 with one fixed row and column to 3×7: data columns go from 4 to 2,
    // removing model columns 2–3, then data rows go from 4 to 6, inserting model rows 4–5.
    int oldDataCols = columnCount(), newDataCols = cols - grid_.fixedCols_;
    auto setCols = [&] {
      for (auto& row : grid_.cells_) row.resize(static_cast<size_t>(cols));
      grid_.colCount_ = cols;
    };
    if (newDataCols < oldDataCols) {
      // The begin call must come before cells_ and colCount_ change, since columnCount reads
      // colCount_ and the view may query the model while the change is announced.
      beginRemoveColumns({}, newDataCols, oldDataCols - 1);
      setCols();
      endRemoveColumns();
    } else if (newDataCols > oldDataCols) {
      beginInsertColumns({}, oldDataCols, newDataCols - 1);
      setCols();
      endInsertColumns();
    }
    int oldDataRows = rowCount(), newDataRows = rows - grid_.fixedRows_;
    auto setRows = [&] {
      // Existing rows already have cols entries from setCols; only appended rows take the fill
      // value.
      grid_.cells_.resize(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(cols)));
      grid_.rowCount_ = rows;
    };
    if (newDataRows < oldDataRows) {
      beginRemoveRows({}, newDataRows, oldDataRows - 1);
      setRows();
      endRemoveRows();
    } else if (newDataRows > oldDataRows) {
      beginInsertRows({}, oldDataRows, newDataRows - 1);
      setRows();
      endInsertRows();
    }
  }

  // The fixed counts move every data cell.
  template <class Change>
  void Reset(Change change) {
    // A change in the fixed counts changes the mapping of every data cell, so the whole model is
    // reset rather than rows or columns moved.
    beginResetModel();
    change();
    endResetModel();
  }

  void CellChanged(int col, int row) {
    // A cell in the fixed row (past the fixed column) changes a horizontal header section, and a
    // cell in the fixed column changes a vertical one. The corner cell belongs to no section and
    // raises nothing.
    if (row < grid_.fixedRows_ && col >= grid_.fixedCols_)
      emit headerDataChanged(Qt::Horizontal, col - grid_.fixedCols_, col - grid_.fixedCols_);
    else if (col < grid_.fixedCols_ && row >= grid_.fixedRows_)
      emit headerDataChanged(Qt::Vertical, row - grid_.fixedRows_, row - grid_.fixedRows_);
    else if (col >= grid_.fixedCols_ && row >= grid_.fixedRows_) {
      QModelIndex cell = index(row - grid_.fixedRows_, col - grid_.fixedCols_);
      emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
  }
  void AllCellsChanged() {
    // Skipped when there are no data rows or columns, because index() would give invalid corners.
    if (rowCount() > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
  }

 private:
  TStringGrid& grid_;
};

namespace {

// Draws every data cell through the grid's OnDrawCell, else as a plain cell: the grid's selection
// does not show (the current cell has the focus frame), as in a classic string grid.
class TStringGridDelegate : public QStyledItemDelegate {
 public:
  explicit TStringGridDelegate(TStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Model indexes shift by the fixed counts into grid coordinates.
    int col = index.column() + grid_.FixedCols(), row = index.row() + grid_.FixedRows();
    TGridDrawState state;
    state.Selected = option.state.testFlag(QStyle::State_Selected);
    state.Focused = option.state.testFlag(QStyle::State_HasFocus);
    if (!grid_.OnDrawCell || !grid_.OnDrawCell(&grid_, col, row, *painter, option.rect, state)) {
      QStyleOptionViewItem plain(option);
      // The selected flag is dropped so the selected cell paints like the others; State_HasFocus
      // stays and gives the focus frame.
      plain.state &= ~QStyle::State_Selected;
      QStyledItemDelegate::paint(painter, plain, index);
    }
    // The view's own grid is on only when both kinds of line are wanted. With a single kind, the
    // delegate draws it along each cell's right or bottom edge.
    if (!grid_.showGrid() && (grid_.HorizontalLines() || grid_.VerticalLines())) {
      QStyleOptionViewItem lineOption(option);
      // styleHint returns the line colour as an int, read here as an RGBA value.
      QColor line = QColor::fromRgba(static_cast<QRgb>(
          grid_.style()->styleHint(QStyle::SH_Table_GridLineColor, &lineOption, &grid_)));
      painter->save();
      painter->setPen(line);
      const QRect& r = option.rect;
      if (grid_.VerticalLines()) painter->drawLine(r.topRight(), r.bottomRight());
      if (grid_.HorizontalLines()) painter->drawLine(r.bottomLeft(), r.bottomRight());
      painter->restore();
    }
  }

 private:
  TStringGrid& grid_;
};

}  // namespace

void PaintFixedCell(QPainter& painter, const QRect& rect, const QString& text, const QPalette& palette,
                    bool highlighted) {
  painter.save();
  // Grey with red, green and blue at 128 marks the highlighted cell; otherwise the cell takes the
  // button colour.
  painter.fillRect(rect, highlighted ? QColor(128, 128, 128) : palette.color(QPalette::Button));
  painter.setPen(palette.color(QPalette::Mid));
  // Right and bottom edges in the mid colour separate neighbouring header cells.
  painter.drawLine(rect.topRight(), rect.bottomRight());
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  QFont font = painter.font();
  font.setBold(highlighted);
  painter.setFont(font);
  painter.setPen(palette.color(highlighted ? QPalette::HighlightedText : QPalette::WindowText));
  painter.drawText(rect, Qt::AlignCenter, text);
  painter.restore();
}

TGridHeader::TGridHeader(Qt::Orientation orientation, TStringGrid& grid) : QHeaderView(orientation, &grid), grid_(grid) {
  // Presses go to the grid's OnHeaderPress; the header itself selects nothing.
  setSectionsClickable(false);
  setHighlightSections(false);
  // Lets sections be sized down to 1 pixel.
  setMinimumSectionSize(1);
  // Row heights are set only by code; SetColSizing decides for the column header.
  if (orientation == Qt::Vertical) setSectionResizeMode(QHeaderView::Fixed);
}

void TGridHeader::SetBoldSection(int gridIndex) {
  // Skips the repaint when nothing changes.
  if (boldSection_ == gridIndex) return;
  boldSection_ = gridIndex;
  viewport()->update();
}

TGridCoord TGridHeader::CellOf(int logicalIndex) const {
  // Horizontal sections are grid columns in row 0, and vertical sections are grid rows in column
  // 0; with one fixed column, horizontal section 0 is cell (1, 0).
  if (orientation() == Qt::Horizontal) return {logicalIndex + grid_.FixedCols(), 0};
  return {0, logicalIndex + grid_.FixedRows()};
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  TGridCoord cell = CellOf(logicalIndex);
  TGridDrawState state;
  state.Fixed = true;
  if (grid_.OnDrawCell && grid_.OnDrawCell(&grid_, cell.X, cell.Y, *painter, rect, state)) return;
  // The bold section is compared in grid coordinates, the same terms that SetBoldSection takes.
  int gridIndex = orientation() == Qt::Horizontal ? cell.X : cell.Y;
  PaintFixedCell(*painter, rect, grid_.CellText(cell.X, cell.Y), palette(), gridIndex == boldSection_);
}

bool TGridHeader::OnSizingHandle(const QPoint& position) const {
  int at = orientation() == Qt::Horizontal ? position.x() : position.y();
  int section = logicalIndexAt(at);
  if (section < 0) return false;
  // A press within the grip margin of a section's end sizes that section. A press within the
  // margin of its start sizes the previous visual section, if there is one.
  int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  int start = sectionViewportPosition(section), end = start + sectionSize(section);
  if (at >= end - grip) return sectionResizeMode(section) == QHeaderView::Interactive;
  int visual = visualIndex(section);
  // The first visual section has no neighbour before it to size.
  if (at < start + grip && visual > 0) return sectionResizeMode(logicalIndex(visual - 1)) == QHeaderView::Interactive;
  return false;
}

void TGridHeader::mousePressEvent(QMouseEvent* event) {
  QPoint position = event->position().toPoint();
  int section = logicalIndexAt(position);
  // OnHeaderPress runs before the base class handles the press, and not when the press grabs a
  // border to size.
  if (section >= 0 && !OnSizingHandle(position) && grid_.OnHeaderPress)
    grid_.OnHeaderPress(&grid_, event->button(), event->modifiers(), CellOf(section));
  // The base class still gets the press, so dragging a border keeps working; clicks select nothing
  // because sections are not clickable.
  QHeaderView::mousePressEvent(event);
}

// cells_ starts at 1×1 and the counts at 1, matching the single fixed row and column, so the model
// has no data cells when the view attaches it. Resize then grows the grid through the model's
// insert calls.
TStringGrid::TStringGrid(QWidget* parent, const char* name) : QTableView(parent), cells_(1, std::vector<QString>(1)) {
  setObjectName(name);
  colCount_ = rowCount_ = 1;
  model_ = new TStringGridModel(*this);
  columnHeader_ = new TGridHeader(Qt::Horizontal, *this);
  rowHeader_ = new TGridHeader(Qt::Vertical, *this);
  // The custom headers are installed before setModel so they take the model's sections.
  setHorizontalHeader(columnHeader_);
  setVerticalHeader(rowHeader_);
  setModel(model_);
  setItemDelegate(new TStringGridDelegate(*this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  Resize(5, 5);
  // Set after Resize so the loops reach the sections Resize created; they also size the fixed row
  // and column.
  SetDefaultColWidth(64);
  SetDefaultRowHeight(24);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::Resize(int colCount, int rowCount) {
  // The counts never drop below the fixed counts, so the header row and column stay. With one
  // fixed row, SetRowCount(0) keeps one row and no data rows.
  model_->Resize(std::max(colCount, fixedCols_), std::max(rowCount, fixedRows_));
  // If no cell is current after the change, the first data cell becomes current.
  EnsureCurrentCell();
}

void TStringGrid::SetColCount(int count) { Resize(count, rowCount_); }
void TStringGrid::SetRowCount(int count) { Resize(colCount_, count); }

void TStringGrid::SetFixedCols(int count) {
  // Only 0 or 1, because each header view holds exactly one fixed row or column.
  assert(count == 0 || count == 1);
  model_->Reset([&] {
    fixedCols_ = count;
    // Makes room for the fixed column; each row of cells_ is resized to the new count.
    if (colCount_ < count) colCount_ = count;
    for (auto& row : cells_) row.resize(static_cast<size_t>(colCount_));
  });
  // The row header is the fixed column, so it is hidden when there is none.
  rowHeader_->setVisible(count > 0);
  EnsureCurrentCell();
}

void TStringGrid::SetFixedRows(int count) {
  assert(count == 0 || count == 1);
  model_->Reset([&] {
    fixedRows_ = count;
    if (rowCount_ < count) rowCount_ = count;
    // Appended rows take colCount_ entries.
    cells_.resize(static_cast<size_t>(rowCount_), std::vector<QString>(static_cast<size_t>(colCount_)));
  });
  columnHeader_->setVisible(count > 0);
  EnsureCurrentCell();
}

void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  columnHeader_->setDefaultSectionSize(width);
  // Resizes every existing section, not only new ones; the fixed column follows through the row
  // header's width.
  for (int section = 0; section < columnHeader_->count(); ++section) columnHeader_->resizeSection(section, width);
  fixedColWidth_ = width;
  rowHeader_->setFixedWidth(width);
}

void TStringGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = height;
  rowHeader_->setDefaultSectionSize(height);
  for (int section = 0; section < rowHeader_->count(); ++section) rowHeader_->resizeSection(section, height);
  fixedRowHeight_ = height;
  columnHeader_->setFixedHeight(height);
}

int TStringGrid::ColWidth(int col) const {
  // The fixed column's width is the row header's width; data column c is header section c −
  // FixedCols.
  return col < fixedCols_ ? fixedColWidth_ : columnHeader_->sectionSize(col - fixedCols_);
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col < fixedCols_) {
    fixedColWidth_ = width;
    rowHeader_->setFixedWidth(width);
  } else {
    columnHeader_->resizeSection(col - fixedCols_, width);
  }
}

int TStringGrid::RowHeight(int row) const {
  // The fixed row's height is the column header's height; data row r is header section r −
  // FixedRows.
  return row < fixedRows_ ? fixedRowHeight_ : rowHeader_->sectionSize(row - fixedRows_);
}

void TStringGrid::SetRowHeight(int row, int height) {
  if (row < fixedRows_) {
    fixedRowHeight_ = height;
    columnHeader_->setFixedHeight(height);
  } else {
    rowHeader_->resizeSection(row - fixedRows_, height);
  }
}

void TStringGrid::SetGridLines(bool horizontal, bool vertical) {
  horizontalLines_ = horizontal;
  verticalLines_ = vertical;
  // The view draws both kinds of line or none; the delegate draws one kind alone.
  setShowGrid(horizontal && vertical);
  // Repaints so the delegate's lines appear or vanish at once.
  viewport()->update();
}

void TStringGrid::SetColSizing(bool allowed) {
  // Only the column header changes; row heights stay fixed.
  columnHeader_->setSectionResizeMode(allowed ? QHeaderView::Interactive : QHeaderView::Fixed);
}

std::string TStringGrid::Cell(int col, int row) const { return FromQt(CellText(col, row)); }

const QString& TStringGrid::CellText(int col, int row) const {
  // Coordinates count the fixed row and column from 0.
  assert(col >= 0 && col < colCount_ && row >= 0 && row < rowCount_);
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
  assert(col >= 0 && col < colCount_ && row >= 0 && row < rowCount_);
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = ToQt(text);
  // Tells the view which data cell or header section to redraw.
  model_->CellChanged(col, row);
}

void TStringGrid::ClearCells() {
  // Starts after the fixed row and skips the fixed column, so the header texts stay.
  for (size_t row = static_cast<size_t>(fixedRows_); row < cells_.size(); ++row)
    std::fill(cells_[row].begin() + fixedCols_, cells_[row].end(), QString());
  model_->AllCellsChanged();
}

int TStringGrid::Col() const {
  QModelIndex current = currentIndex();
  // With no current index, the answer is the first data column.
  return current.isValid() ? current.column() + fixedCols_ : fixedCols_;
}

int TStringGrid::Row() const {
  QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + fixedRows_ : fixedRows_;
}

QModelIndex TStringGrid::IndexOf(int col, int row) const {
  int dataCols = colCount_ - fixedCols_, dataRows = rowCount_ - fixedRows_;
  // With no data cells there is nothing to make current.
  if (dataCols <= 0 || dataRows <= 0) return {};
  // Clamped into the data area: with one fixed row and column, (0, 0) becomes model cell (0, 0),
  // which is grid cell (1, 1).
  return model_->index(std::clamp(row - fixedRows_, 0, dataRows - 1), std::clamp(col - fixedCols_, 0, dataCols - 1));
}

void TStringGrid::MoveCurrentCell(int col, int row) {
  QModelIndex index = IndexOf(col, row);
  // Goes through the selection model rather than a mouse press, so OnSelectCell does not run.
  if (index.isValid()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::EnsureCurrentCell() {
  // Acts only when no index is current, so a valid current cell is kept.
  if (!currentIndex().isValid()) MoveCurrentCell(fixedCols_, fixedRows_);
}

void TStringGrid::Repaint() {
  // The headers repaint too, because owner-drawn header cells may change with the grid's state.
  viewport()->update();
  columnHeader_->viewport()->update();
  rowHeader_->viewport()->update();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  QModelIndex index = indexAt(event->position().toPoint());
  // Only left presses on data cells count; a press on empty space past the last cell gives an
  // invalid index.
  if (index.isValid() && event->button() == Qt::LeftButton && OnSelectCell)
    OnSelectCell(this, index.column() + fixedCols_, index.row() + fixedRows_, event->modifiers());
  QTableView::mousePressEvent(event);
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The owner may draw the current row's and column's header cells differently.
  columnHeader_->viewport()->update();
  rowHeader_->viewport()->update();
}

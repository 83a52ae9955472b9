/*
 * Forwards each TStringGridDestination call to the wizard's TStringGrid.
 */
#include "wizard/destinations/string_grid_destination.h"

#include "wizard/widgets/string_grid.h"

TStringGridAdapter::TStringGridAdapter(TStringGrid* grid) : QObject(grid), grid_(grid) {}

int TStringGridAdapter::ColCount() const { return grid_->ColCount(); }
int TStringGridAdapter::RowCount() const { return grid_->RowCount(); }
void TStringGridAdapter::SetRowCount(int count) { grid_->SetRowCount(count); }
std::string TStringGridAdapter::Cell(int col, int row) const { return grid_->Cell(col, row); }
void TStringGridAdapter::SetCell(int col, int row, const std::string& text) { grid_->SetCell(col, row, text); }

// Shifts every later row up one cell at a time, then drops the last row. Deleting row 1 of four
// copies rows 2 and 3 into rows 1 and 2 and leaves three rows.
void TStringGridAdapter::DeleteRow(int row) {
  for (int r = row; r + 1 < grid_->RowCount(); ++r)
    for (int c = 0; c < grid_->ColCount(); ++c) grid_->SetCell(c, r, grid_->Cell(c, r + 1));
  grid_->SetRowCount(grid_->RowCount() - 1);
}

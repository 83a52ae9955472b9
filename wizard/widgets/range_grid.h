#pragma once
// A string grid that previews a sheet and picks cells by the mouse: the cell drawing by the current
// field's ranges and the mouse's keys in the terms of the grid operations (common/grid_ranges.h).
#include <QPainter>

#include "wizard/common/grid_ranges.h"
#include "wizard/widgets/string_grid.h"

// Draws cell (col, row) as RangeCellLook decides; answers false when the grid's own drawing is meant.
bool DrawRangeGridCell(TStringGrid& grid, int col, int row, QPainter& painter, const QRect& rect,
                       TGridDrawState state, const TCellRanges& ranges, int skipCols, int skipRows);

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
TMouseButton MouseButtonOf(Qt::MouseButton button);

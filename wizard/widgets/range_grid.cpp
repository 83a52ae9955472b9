/*
 * Paints range-preview grid cells in the look that RangeCellLook picks. It also maps Qt's mouse
 * buttons and key modifiers to the TShiftState and TMouseButton of the grid operations. Fixed
 * cells go through PaintFixedCell, grey and bold for the current header. Data cells are filled
 * with the palette's base or highlight colour.
 */
#include "wizard/widgets/range_grid.h"

namespace {

// The cell filled with `fill`, its text at 2 pixels from the left and the top.
void PaintDataCell(QPainter& painter, const QRect& rect, const QString& text, const QColor& fill, const QColor& pen) {
  // save and restore keep the pen from leaking into the drawing of later cells.
  painter.save();
  painter.fillRect(rect, fill);
  painter.setPen(pen);
  painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter.restore();
}

}  // namespace

bool DrawRangeGridCell(TStringGrid& grid, int col, int row, QPainter& painter, const QRect& rect,
                       TGridDrawState state, const TCellRanges& ranges, int skipCols, int skipRows) {
  const QPalette& palette = grid.palette();
  const QString& text = grid.CellText(col, row);
  switch (RangeCellLook(grid, col, row, state, ranges, skipCols, skipRows)) {
    case TRangeCellLook::Header:
      PaintFixedCell(painter, rect, text, palette, false);
      return true;
    case TRangeCellLook::CurrentHeader:
      PaintFixedCell(painter, rect, text, palette, true);
      return true;
    case TRangeCellLook::Plain:
      PaintDataCell(painter, rect, text, palette.color(QPalette::Base), palette.color(QPalette::Text));
      return true;
    case TRangeCellLook::Highlighted:
      PaintDataCell(painter, rect, text, palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText));
      return true;
    // Default answers false so the grid draws the cell itself.
    case TRangeCellLook::Default:
      break;
  }
  return false;
}

// Only Shift, Control and Alt are carried over; other modifiers are dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

TMouseButton MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    // Every button other than left and right, Qt::NoButton included, maps to mbMiddle.
    default: return mbMiddle;
  }
}

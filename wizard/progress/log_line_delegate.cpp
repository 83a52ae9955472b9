/*
 * Measures and paints each log line by laying its text out with QTextLayout at the item's width
 * less a margin on each side. sizeHint and paint both go through LayOut, so the height reserved
 * for a row matches the wrapped text that is drawn in it. paint lets the style draw the row's
 * background with the text removed, then draws the laid-out text itself.
 */
#include "wizard/progress/log_line_delegate.h"

#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {

// The item's own font wins over the view's, so a bold line is measured and wrapped at its bold
// width.
QFont LineFont(const QStyleOptionViewItem& option, const QModelIndex& index) {
  const QVariant font = index.data(Qt::FontRole);
  return font.isValid() ? font.value<QFont>() : option.font;
}

// Lays the line's text out at `width` pixels; answers its height.
int LayOut(QTextLayout& layout, int width) {
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  qreal height = 0;
  layout.beginLayout();
  // Each line gets the full width and sits just below the one before; the heights are summed and
  // rounded up, so the last pixel row of text is not cut off.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return qCeil(height);
}

QString LineText(const QModelIndex& index) {
  // Embedded newlines become QChar::LineSeparator, which QTextLayout treats as a forced line
  // break.
  return index.data(Qt::DisplayRole).toString().replace('\n', QChar::LineSeparator);
}

}  // namespace

TLogLineDelegate::TLogLineDelegate(QListView* view) : QStyledItemDelegate(view), view_(view) {}

int TLogLineDelegate::TextMargin() const {
  // The text keeps this margin on each side: one pixel beyond the style's focus frame margin.
  return view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
}

QSize TLogLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The viewport's width, not the option's rectangle, so the hint follows the list's current
  // width; with a viewport 300 pixels wide and a margin of 3, the text wraps at 294.
  const int width = view_->viewport()->width();
  QTextLayout layout(LineText(index), LineFont(option, index));
  return QSize(width, LayOut(layout, width - 2 * TextMargin()));
}

void TLogLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem background(option);
  initStyleOption(&background, index);
  // Without its text, the style draws only the background and selection, not an unwrapped second
  // copy.
  background.text.clear();
  view_->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, view_);

  QTextLayout layout(LineText(index), LineFont(option, index));
  LayOut(layout, option.rect.width() - 2 * TextMargin());
  const bool selected = option.state & QStyle::State_Selected;
  const QVariant foreground = index.data(Qt::ForegroundRole);
  painter->save();
  painter->setPen(selected                ? option.palette.color(QPalette::HighlightedText)
                  : foreground.isValid() ? foreground.value<QBrush>().color()
                                         : option.palette.color(QPalette::Text));
  layout.draw(painter, QPointF(option.rect.left() + TextMargin(), option.rect.top()));
  painter->restore();
}

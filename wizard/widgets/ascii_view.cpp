#include "wizard/widgets/ascii_view.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "platform/text_file_reader.h"
#include "platform/utf8_chars.h"
#include "wizard/widgets/view_ruler.h"
#include "wizard/wizard_fonts.h"

namespace {

std::u32string Characters(std::string_view line) {
  std::u32string characters;
  for (size_t pos = 0; pos < line.size();) {
    const char32_t c = NextUtf8Char(line, pos);
    characters.push_back(c >= InvalidUtf8Byte ? U'\uFFFD' : c);
  }
  return characters;
}

// The line's length without its trailing blanks and control characters.
int VisibleLength(const std::u32string& line) {
  size_t length = line.size();
  while (length > 0 && line[length - 1] <= U' ') --length;
  return static_cast<int>(length);
}

}  // namespace

TASCIIView::TASCIIView(QWidget* parent) : QWidget(parent) {
  setFont(CourierFont());
  setAutoFillBackground(false);
  setMouseTracking(true);
  // Measured now rather than at the first painting, so that a file loaded while the editor is
  // hidden reads its lines and the breaks convert to columns at once.
  const QFontMetrics metrics(font());
  breaks_.CharWidth = metrics.horizontalAdvance(QLatin1Char('A'));
  charHeight_ = metrics.height();

  bottomRuler_ = new TViewRuler(TViewRuler::rkBelow, this);
  topRuler_ = new TViewRuler(TViewRuler::rkAbove, this);
  bottomRuler_->SetCharWidth(breaks_.CharWidth);
  topRuler_->SetCharWidth(breaks_.CharWidth);
  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->setRange(0, 0);
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value); });
  resize(240, 120);
}

void TASCIIView::Fire(const TNotifyEvent& event) {
  if (event) event(this);
}

// From the scroll bar's own height, not its geometry: a hidden editor is laid out only when shown.
int TASCIIView::ClientHeight() const { return height() - scrollBar_->sizeHint().height(); }

int TASCIIView::TextAreaHeight() const { return ClientHeight() - 2 * RulerHeight; }

void TASCIIView::InvalidateStrip(int x) { update(QRect(x, RulerHeight, 1, ClientHeight() - 2 * RulerHeight)); }

bool TASCIIView::LoadFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return false;
  ClearArrows();
  lines_.clear();
  const int count = charHeight_ > 0 && TextAreaHeight() > 0 ? TextAreaHeight() / charHeight_ : 0;
  try {
    TTextFileReader reader(fileName);
    std::string line;
    while (static_cast<int>(lines_.size()) < count && reader.ReadLine(line)) lines_.push_back(Characters(line));
  } catch (...) {
    lines_.clear();
    AdjustScrollBar();
    update();
    throw;
  }
  AdjustScrollBar();
  update();
  return true;
}

void TASCIIView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scrollBar_->setGeometry(0, ClientHeight(), width(), height() - ClientHeight());
  topRuler_->setGeometry(0, 0, width(), RulerHeight);
  bottomRuler_->setGeometry(0, ClientHeight() - RulerHeight, width(), RulerHeight);
  AdjustScrollBar();
}

// The scroll bar's range covers the widest line in characters, a page being the editor's width.
void TASCIIView::AdjustScrollBar() {
  const int charWidth = breaks_.CharWidth;
  int widest = 0;
  for (const std::u32string& line : lines_) widest = std::max(widest, VisibleLength(line));
  if (charWidth != 0 && widest * charWidth > width()) {
    scrollBar_->setPageStep(width() / charWidth);
    scrollBar_->setMaximum(std::max(0, widest - width() / charWidth));
  } else {
    scrollBar_->setMaximum(0);
  }
}

void TASCIIView::ScrollTo(int position) {
  if (!breaks_.ScrollTo(position)) return;
  topRuler_->SetTickPhase(breaks_.TextOrigin());
  bottomRuler_->SetTickPhase(breaks_.TextOrigin());
  update();
}

void TASCIIView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  PaintLines(painter);
  painter.setPen(Qt::red);
  for (int i = 0; i < Arrows().Count(); ++i) {
    const int x = Arrows()[i].PixelPos;
    painter.drawLine(x, RulerHeight, x, ClientHeight() - RulerHeight);
  }
}

// Character by character at its column, so that the columns stay true also for a character that
// the font lacks; control characters show as blanks. Line 0 starts below the upper ruler.
void TASCIIView::PaintLines(QPainter& painter) const {
  const int charWidth = breaks_.CharWidth;
  if (charWidth <= 0) return;
  painter.setPen(Qt::black);
  const int ascent = QFontMetrics(font()).ascent();
  const int firstColumn = -TextOrigin() / charWidth;
  const int lastColumn = firstColumn + width() / charWidth + 1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const int baseline = RulerHeight + static_cast<int>(i) * (charHeight_ + 1) + ascent;
    const std::u32string& line = lines_[i];
    for (int column = firstColumn; column <= lastColumn && column < static_cast<int>(line.size()); ++column) {
      const char32_t c = line[static_cast<size_t>(column)];
      if (c < U' ' || c == 0x7F) continue;
      painter.drawText(TextOrigin() + column * charWidth, baseline, QString::fromUcs4(&c, 1));
    }
  }
}

void TASCIIView::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) breaks_.Press(event->position().toPoint().x());
}

void TASCIIView::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  const int x = event->position().toPoint().x();
  if ((event->buttons() & Qt::LeftButton) && breaks_.Dragging()) {
    breaks_.DragTo(x);
  } else if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier) {
    setCursor(breaks_.IsOnBreak(x) ? Qt::SplitHCursor : Qt::ArrowCursor);
  }
}

void TASCIIView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) breaks_.Release(event->position().toPoint().x());
}

// The first press of a double click has acted as a press already; the second one only removes.
// (QWidget's own handling would press again, so it is not called.)
void TASCIIView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && breaks_.DoubleClick(event->position().toPoint().x()))
    setCursor(Qt::ArrowCursor);
}

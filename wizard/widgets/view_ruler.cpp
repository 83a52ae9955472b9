/*
 * Draws a bevelled ruler strip with a tick at each character width and long ticks in a five-step
 * rhythm set by SetTickPhase. An above-ruler draws its ticks up from near its bottom, and a
 * below-ruler draws them down from near its top. The ruler ignores the mouse, so presses reach the
 * widget beneath.
 */
#include "wizard/widgets/view_ruler.h"

#include <QPainter>

TViewRuler::TViewRuler(TKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  resize(16, 16);
  // Clicks on a ruler place breaks in the editor beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TViewRuler::SetCharWidth(int width) {
  charWidth_ = width;
  update();
}

void TViewRuler::SetTickPhase(int phase) {
  tickPhase_ = phase;
  update();
}

void TViewRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(Qt::white);
  painter.drawLine(0, 0, w - 1, 0);
  painter.drawLine(0, 0, 0, h - 1);
  painter.setPen(Qt::black);
  painter.drawLine(0, h - 1, w - 1, h - 1);
  painter.drawLine(w - 1, 0, w - 1, h - 1);
  // A below-ruler also gets a dark top line with a white line under it.
  if (kind_ == rkBelow) {
    painter.drawLine(0, 0, w - 1, 0);
    painter.setPen(Qt::white);
    painter.drawLine(0, 1, w - 1, 1);
  }
  if (charWidth_ <= 0) return;

  // Ticks run to nearly twice the width: at width 100 and character width 8, 199 / 8 gives 24
  // ticks, the last at x = 192.
  const int ticks = (2 * w - 1) / charWidth_;
  for (int i = 1; i <= ticks; ++i) {
    const int x = charWidth_ * i;
    // Tick i is long when it equals the phase or when i plus the phase is a multiple of 5; with
    // phase 2, ticks 2, 3, 8 and 13 are long.
    const bool isLong = i == tickPhase_ || (tickPhase_ + i) % 5 == 0;
    const int length = isLong ? h - 1 : (h - 1) / 2;
    const int from = kind_ == rkAbove ? h - 3 : 2;
    const int to = kind_ == rkAbove ? h - length : length;
    painter.setPen(Qt::black);
    painter.drawLine(x, from, x, to);
    // A white line beside each black tick gives it an embossed look.
    painter.setPen(Qt::white);
    painter.drawLine(x + 1, from, x + 1, to);
  }
}

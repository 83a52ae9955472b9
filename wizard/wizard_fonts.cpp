/*
 * Builds the wizard's proportional and monospaced DejaVu fonts on each call.
 */
#include "wizard/wizard_fonts.h"

QFont LucidaFont() {
  QFont font("DejaVu Sans");
  // Sized in pixels, while CourierFont below is sized in points.
  font.setPixelSize(12);
  return font;
}

QFont CourierFont() {
  QFont font("DejaVu Sans Mono", 11);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

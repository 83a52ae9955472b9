/*
 * Both indices answer 1 when the two breaks share an x, since neither comparison holds.
 */
#include "wizard/common/view_arrows.h"

int TViewArrows::LeftIndex() const {
  if (Count() != 2) return -1;
  return items_[0].PixelPos < items_[1].PixelPos ? 0 : 1;
}

int TViewArrows::RightIndex() const {
  if (Count() != 2) return -1;
  return items_[0].PixelPos > items_[1].PixelPos ? 0 : 1;
}

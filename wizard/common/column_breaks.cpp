/*
 * Holds at most two column breaks as pixel positions and reads them as a start column and a width
 * in columns. Every change goes through three steps: SetArrowPos, which always notifies the host;
 * DeleteArrow, which is silent; and RepaintArrow, which snaps a break and invalidates its strip.
 * Each caller adds whatever notifications its case needs on top of these.
 */
#include "wizard/common/column_breaks.h"

#include <cstdlib>

// Snapping goes to multiples of CharWidth counted from pixel 0. These are column starts because
// ScrollTo sets textOrigin_ to such a multiple. With width 8, 13 has a rest of 5 and goes up to
// 16, while 12 has a rest of 4 and stays at 8.
int TColumnBreaks::SnapToChar(int x) const {
  if (CharWidth == 0 || x <= 0) return 0;
  const int rest = x % CharWidth;
  return 2 * rest <= CharWidth ? x - rest : x - rest + CharWidth;
}

// Callers check CharWidth first. With width 8 and textOrigin_ -16, pixel 24 is column (24 + 16) /
// 8 = 5.
int TColumnBreaks::ColumnOf(int pixelPos) const { return (pixelPos - textOrigin_) / CharWidth; }

int TColumnBreaks::Position() const {
  if (CharWidth == 0) return 0;
  if (arrows_.Count() == 1) return ColumnOf(arrows_[0].PixelPos);
  if (arrows_.Count() == 2) return ColumnOf(arrows_[arrows_.LeftIndex()].PixelPos);
  return 0;
}

int TColumnBreaks::Size() const {
  if (CharWidth == 0 || arrows_.Count() != 2) return 0;
  return (arrows_[arrows_.RightIndex()].PixelPos - arrows_[arrows_.LeftIndex()].PixelPos) / CharWidth;
}

// Setting a break tells the host even when the value stays the same: which event depends on
// whether the break is now the only, the left or the right one.
void TColumnBreaks::SetArrowPos(int index, int x) {
  arrows_[index].PixelPos = x;
  if (arrows_.Count() == 1) {
    host_.ChangePos();
  } else if (arrows_.Count() == 2) {
    if (index == arrows_.LeftIndex())
      host_.ChangePos();
    else if (index == arrows_.RightIndex())
      host_.ChangeSize();
  }
}

int TColumnBreaks::AddArrow(int x) {
  const int index = arrows_.Add();
  SetArrowPos(index, x);
  return index;
}

// Deleting the dragged break ends the drag, and a drag index above the deleted one is lowered by
// one.
void TColumnBreaks::DeleteArrow(int index) {
  arrows_.Delete(index);
  if (dragIndex_ == index)
    dragIndex_ = -1;
  else if (dragIndex_ > index)
    --dragIndex_;
}

// Puts the break on a character boundary (when that is right of the left edge) and has its column
// painted again.
void TColumnBreaks::RepaintArrow(int index) {
  const int snapped = SnapToChar(arrows_[index].PixelPos);
  if (snapped > 0) SetArrowPos(index, snapped);
  host_.InvalidateStrip(arrows_[index].PixelPos);
}

void TColumnBreaks::MoveArrow(int index, int x) {
  RepaintArrow(index);
  SetArrowPos(index, x);
  RepaintArrow(index);
}

// With width 8, origin -16 and position 5, the target is 24. A single break is removed at a
// position of 0 or less. Of two breaks, the left one is removed at a negative position (it is set
// to 0 first, which notifies the host) or when the target is the right break's place.
void TColumnBreaks::SetPosition(int position) {
  const int target = CharWidth * position + textOrigin_;
  switch (arrows_.Count()) {
    case 0:
      RepaintArrow(AddArrow(target));
      break;
    case 1:
      if (position <= 0) {
        RepaintArrow(0);
        DeleteArrow(0);
      } else if (arrows_[0].PixelPos != target) {
        MoveArrow(0, target);
      }
      break;
    case 2: {
      const int left = arrows_.LeftIndex();
      if (position < 0) {
        SetArrowPos(left, 0);
        DeleteArrow(left);
      } else if (arrows_[arrows_.RightIndex()].PixelPos == target) {
        DeleteArrow(left);
      } else {
        MoveArrow(left, target);
      }
      break;
    }
  }
}

// With no break, SetPosition(0) first puts one at column 0. Given one break at 16, width 8 and
// size 3, the right break goes to 40. Of two breaks, a negative size drops the right one silently,
// and size 0 moves it onto the left one.
void TColumnBreaks::SetSize(int size) {
  if (arrows_.Count() == 0) SetPosition(0);
  if (arrows_.Count() == 1) {
    if (size > 0) RepaintArrow(AddArrow(arrows_[0].PixelPos + CharWidth * size));
  } else if (arrows_.Count() == 2) {
    const int right = arrows_.RightIndex();
    if (size < 0) {
      DeleteArrow(right);
    } else {
      const int target = arrows_[arrows_.LeftIndex()].PixelPos + CharWidth * size;
      if (arrows_[right].PixelPos != target) MoveArrow(right, target);
    }
  }
}

// Each break is repainted so that its column is cleared, and the host is told while the breaks
// still exist.
void TColumnBreaks::ClearArrows() {
  for (int i = 0; i < arrows_.Count(); ++i) RepaintArrow(i);
  host_.ClearingArrows();
  arrows_.Clear();
  dragIndex_ = -1;
}

// Breaks shift by the change of origin and so keep their columns. Going from origin 0 to position
// 2 with width 8 makes the origin -16 and moves a break from 40 to 24, which is still column 5.
bool TColumnBreaks::ScrollTo(int position) {
  if (CharWidth == 0) return false;
  const int origin = -position * CharWidth;
  for (int i = 0; i < arrows_.Count(); ++i) arrows_[i].PixelPos += origin - textOrigin_;
  textOrigin_ = origin;
  return true;
}

// Deleting is silent and can change both the position and the size, so the host is told of both.
bool TColumnBreaks::DoubleClick(int x) {
  for (int i = 0; i < arrows_.Count(); ++i) {
    if (std::abs(arrows_[i].PixelPos - x) <= 3) {
      RepaintArrow(i);
      DeleteArrow(i);
      host_.ChangePos();
      host_.ChangeSize();
      return true;
    }
  }
  return false;
}

bool TColumnBreaks::IsOnBreak(int x) const {
  for (int i = 0; i < arrows_.Count(); ++i)
    if (arrows_[i].PixelPos == x) return true;
  return false;
}

// Only an exact hit starts a drag, searched from the last break. Otherwise the press is snapped,
// and a second break is not added on the only one's boundary. With two breaks at 16 and 48, a
// press snapped to 24 moves the break at 16, since it is the nearer one; index 1 wins a tie. A
// press exactly on a break changes nothing.
void TColumnBreaks::Press(int x) {
  for (int i = arrows_.Count() - 1; i >= 0; --i) {
    if (arrows_[i].PixelPos == x) {
      dragIndex_ = i;
      return;
    }
  }
  const int snapped = SnapToChar(x);
  switch (arrows_.Count()) {
    case 0:
      RepaintArrow(AddArrow(snapped));
      break;
    case 1:
      if (snapped != SnapToChar(arrows_[0].PixelPos)) RepaintArrow(AddArrow(snapped));
      break;
    case 2: {
      const int left = arrows_.LeftIndex(), right = arrows_.RightIndex();
      const int leftPos = arrows_[left].PixelPos, rightPos = arrows_[right].PixelPos;
      if (snapped > rightPos) {
        MoveArrow(right, snapped);
      } else if (snapped < leftPos) {
        MoveArrow(left, snapped);
      } else if (snapped != leftPos && snapped != rightPos) {
        const bool firstNearer = std::abs(snapped - arrows_[0].PixelPos) < std::abs(snapped - arrows_[1].PixelPos);
        MoveArrow(firstNearer ? 0 : 1, snapped);
      }
      break;
    }
  }
}

// While the two breaks share one spot, no strip is invalidated before or after the move.
void TColumnBreaks::DragTo(int x) {
  if (dragIndex_ < 0) return;
  const auto together = [this] { return arrows_.Count() == 2 && arrows_[0].PixelPos == arrows_[1].PixelPos; };
  if (!together()) RepaintArrow(dragIndex_);
  SetArrowPos(dragIndex_, SnapToChar(x));
  if (!together()) RepaintArrow(dragIndex_);
}

// A break dropped onto the other one goes away. Setting the left break onto the right one told the
// host nothing (it is then neither the left nor the right one), so the one break left is reported.
void TColumnBreaks::Release(int x) {
  if (dragIndex_ < 0) return;
  const int dragged = dragIndex_;
  if (arrows_.Count() == 2 && arrows_[0].PixelPos == arrows_[1].PixelPos) {
    DeleteArrow(dragged);
    host_.ChangePos();
  } else {
    SetArrowPos(dragged, SnapToChar(x));
    RepaintArrow(dragged);
  }
  dragIndex_ = -1;
}

#pragma once
// What the column-break editor does with its breaks, apart from painting: the conversion between
// pixels and character columns, the Position and Size setters, the mouse rules and scrolling. The
// editor (ascii_view.h) hosts it; the tests host it with a character cell of their own.
#include "wizard/common/view_arrows.h"

// What the breaks ask of their host.
class TColumnBreaksHost {
 public:
  virtual void ChangePos() = 0;              // the left (or only) break has been set
  virtual void ChangeSize() = 0;             // the right break has been set
  virtual void ClearingArrows() = 0;         // every break is about to be removed
  virtual void InvalidateStrip(int x) = 0;   // the column of a break at x must be painted again

 protected:
  ~TColumnBreaksHost() = default;
};

class TColumnBreaks {
 public:
  explicit TColumnBreaks(TColumnBreaksHost& host) : host_(host) {}

  int CharWidth = 0;  // pixels per character column; 0 until measured

  const TViewArrows& Arrows() const { return arrows_; }
  int TextOrigin() const { return textOrigin_; }  // the x of column 0: 0, negative when scrolled
  bool Dragging() const { return dragIndex_ >= 0; }

  // The nearest character boundary (a tie goes to the lower one); 0 for x <= 0 or no width.
  int SnapToChar(int x) const;

  // The start column of the left (or only) break, and the columns between two breaks.
  int Position() const;
  int Size() const;
  void SetPosition(int position);
  void SetSize(int size);

  // Repaints every break, tells the host, removes them all.
  void ClearArrows();

  // Shows column `position` at the left edge; the breaks move with the text, silently. False when
  // the width is not known yet.
  bool ScrollTo(int position);

  // The left mouse button at x. A double click removes the first break within 3 pixels (true when
  // it did); a press picks a break to drag or places one; a move drags; a release drops.
  bool DoubleClick(int x);
  void Press(int x);
  void DragTo(int x);
  void Release(int x);
  bool IsOnBreak(int x) const;  // the horizontal-split cursor shows there

 private:
  int ColumnOf(int pixelPos) const;
  int AddArrow(int x);
  void SetArrowPos(int index, int x);  // always notifies
  void DeleteArrow(int index);         // silently
  void RepaintArrow(int index);
  void MoveArrow(int index, int x);    // repainted at its old and its new place

  TColumnBreaksHost& host_;
  TViewArrows arrows_;
  int textOrigin_ = 0;
  int dragIndex_ = -1;
};

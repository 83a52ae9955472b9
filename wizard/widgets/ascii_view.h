#pragma once
// The column-break editor: the first lines of a fixed-width text file in a fixed-pitch font
// between two character rulers, with at most two vertical breaks that the user places, drags and
// removes with the mouse. Position and Size give the field between the breaks in characters.
// The breaks' rules live in TColumnBreaks; this widget paints them, feeds them the mouse and
// scrolls.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "wizard/common/column_breaks.h"

class QScrollBar;
class TViewRuler;

class TASCIIView : public QWidget, private TColumnBreaksHost {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TASCIIView*)>;

  explicit TASCIIView(QWidget* parent = nullptr);

  // The lines read by LoadFile, in characters (the import counts positions in characters).
  const std::vector<std::u32string>& Lines() const { return lines_; }
  const TViewArrows& Arrows() const { return breaks_.Arrows(); }
  int CharWidth() const { return breaks_.CharWidth; }
  int CharHeight() const { return charHeight_; }
  int TextOrigin() const { return breaks_.TextOrigin(); }
  QScrollBar* ScrollBar() const { return scrollBar_; }

  int Position() const { return breaks_.Position(); }
  void SetPosition(int position) { breaks_.SetPosition(position); }
  int Size() const { return breaks_.Size(); }
  void SetSize(int size) { breaks_.SetSize(size); }
  void ClearArrows() { breaks_.ClearArrows(); }

  // Reads as many lines as fit between the rulers, decoded as the import decodes them, and answers
  // true. A name that is not an existing file changes nothing (false); a file that cannot be read
  // leaves no text and raises its error.
  bool LoadFile(const std::string& fileName);

  TNotifyEvent OnChangePos;    // the left (or only) break has been set
  TNotifyEvent OnChangeSize;   // the right break has been set
  TNotifyEvent OnClearArrows;  // all breaks are being removed

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  static constexpr int RulerHeight = 16;

  void ChangePos() override { Fire(OnChangePos); }
  void ChangeSize() override { Fire(OnChangeSize); }
  void ClearingArrows() override { Fire(OnClearArrows); }
  void InvalidateStrip(int x) override;
  void Fire(const TNotifyEvent& event);

  int ClientHeight() const;    // above the scroll bar
  int TextAreaHeight() const;  // between the rulers
  void AdjustScrollBar();
  void ScrollTo(int position);
  void PaintLines(class QPainter& painter) const;

  TColumnBreaks breaks_{*this};
  std::vector<std::u32string> lines_;
  int charHeight_ = 0;
  TViewRuler* bottomRuler_;
  TViewRuler* topRuler_;
  QScrollBar* scrollBar_;
};

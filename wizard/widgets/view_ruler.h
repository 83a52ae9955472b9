#pragma once
// A character ruler of the column-break editor: one above the text (Kind 1) and one below it
// (Kind 0), a tick every character width, a long one every fifth.
#include <QWidget>

class TViewRuler : public QWidget {
  Q_OBJECT

 public:
  enum TKind { rkBelow = 0, rkAbove = 1 };

  TViewRuler(TKind kind, QWidget* parent);

  TKind Kind() const { return kind_; }
  int CharWidth() const { return charWidth_; }
  void SetCharWidth(int width);
  // The long ticks fall where the tick number plus TickPhase is a multiple of 5 (and on tick
  // number TickPhase itself); the editor gives it its text origin in pixels.
  int TickPhase() const { return tickPhase_; }
  void SetTickPhase(int phase);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TKind kind_;
  int charWidth_ = 0;
  int tickPhase_ = 0;
};

#pragma once
// The header of every wizard page: the step's title and tip on a white panel.
#include <QFrame>

class QLabel;

class TfrStep : public QFrame {
  Q_OBJECT
 public:
  explicit TfrStep(QWidget* parent = nullptr);

  QFrame* paStep;
  QLabel* laStep;
  QLabel* laTip;

  // "Welcome to Kelvado Wizard!" at step 0, else "Step N of 4", and the step's tip.
  void UpdateStep(int step);
};

#pragma once
// The wizard's button bar: Tools, Back, Next, Close and Help, and two status lines.
#include <QFrame>
#include <string>

class QLabel;
class QPushButton;

class TfrBottom : public QFrame {
  Q_OBJECT
 public:
  explicit TfrBottom(QWidget* parent = nullptr);

  QPushButton* bTools;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnClose;
  QPushButton* btnHelp;
  QLabel* laStatus_01;
  QLabel* laStatus_02;

  void ShowStatus(const std::string& line1, const std::string& line2);
};

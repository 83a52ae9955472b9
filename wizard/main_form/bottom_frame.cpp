/*
 * Builds the wizard's button bar: five buttons and two status labels in a grid under a sunken
 * separator line. Button makes each named push button; the constructor puts Tools at the left, the
 * two status lines in the stretching middle column, and Back, Next, Close and Help to the right.
 * ShowStatus replaces both status lines at once.
 */
#include "wizard/main_form/bottom_frame.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "wizard/qt_text.h"

namespace {
// Auto-default is off, so a button that gets focus does not become the default button that Enter
// presses.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}
}  // namespace

TfrBottom::TfrBottom(QWidget* parent)
    : QFrame(parent),
      bTools(Button(this, "bTools", "Tools")),
      btnBack(Button(this, "btnBack", "< Back")),
      btnNext(Button(this, "btnNext", "Next >")),
      btnClose(Button(this, "btnClose", "Close")),
      btnHelp(Button(this, "btnHelp", "Help")),
      laStatus_01(new QLabel(this)),
      laStatus_02(new QLabel(this)) {
  setObjectName("frBottom");
  auto* separator = new QFrame(this);
  separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  laStatus_01->setObjectName("laStatus_01");
  laStatus_02->setObjectName("laStatus_02");
  QFont bold = laStatus_01->font();
  bold.setBold(true);
  laStatus_01->setFont(bold);
  // The Ignored horizontal policy lets a long status text be clipped instead of widening the
  // middle column.
  for (QLabel* status : {laStatus_01, laStatus_02}) status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 0, 8, 8);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(0);
  // Grid columns: 0 Tools, 1 status, 2 to 5 the four buttons; the separator spans all six, and row
  // 1 is a fixed 6-pixel gap.
  layout->addWidget(separator, 0, 0, 1, 6);
  layout->addItem(new QSpacerItem(0, 6), 1, 0);
  layout->addWidget(bTools, 2, 0, 2, 1);
  layout->addWidget(laStatus_01, 2, 1);
  layout->addWidget(laStatus_02, 3, 1);
  layout->setColumnStretch(1, 1);
  int column = 2;
  // Each button spans rows 2 and 3, matching the height of both status lines; column runs 2, 3, 4,
  // 5.
  for (QPushButton* button : {btnBack, btnNext, btnClose, btnHelp}) layout->addWidget(button, 2, column++, 2, 1);
}

void TfrBottom::ShowStatus(const std::string& line1, const std::string& line2) {
  laStatus_01->setText(ToQt(line1));
  laStatus_02->setText(ToQt(line2));
}

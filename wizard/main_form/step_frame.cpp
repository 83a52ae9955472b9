/*
 * Builds the wizard's step header, a sunken panel filled with the palette's base colour that holds
 * a bold step label above a tip label, and fills both labels from a step number. The tip table is
 * indexed by the step itself, so its five entries line up with steps 0 to 4.
 */
#include "wizard/main_form/step_frame.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Entry 0 belongs to the welcome step and is empty, so the welcome screen shows no tip.
const char* const Tips[] = {"",
                            "Set MySQL server connection options",
                            "Add files and set import options for the selected files",
                            "Define the scripts to execute before and after import",
                            "Ready to start. Click 'Import' to begin import"};
}

// The two labels are children of the panel, so the panel's layout places them; the panel in turn
// fills the frame's own zero-margin layout.
TfrStep::TfrStep(QWidget* parent) : QFrame(parent), paStep(new QFrame(this)), laStep(new QLabel(paStep)), laTip(new QLabel(paStep)) {
  setObjectName("frStep");
  paStep->setObjectName("paStep");
  laStep->setObjectName("laStep");
  laTip->setObjectName("laTip");
  paStep->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  paStep->setAutoFillBackground(true);
  paStep->setBackgroundRole(QPalette::Base);
  QFont bold = laStep->font();
  bold.setBold(true);
  laStep->setFont(bold);

  auto* panel = new QVBoxLayout(paStep);
  panel->setContentsMargins(12, 8, 12, 8);
  panel->addWidget(laStep);
  panel->addWidget(laTip);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(paStep);
  // A fixed vertical policy keeps the header at its layout height however tall the page becomes.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TfrStep::UpdateStep(int step) {
  laStep->setText(step == 0 ? "Welcome to Kelvado Wizard!" : QString("Step %1 of 4").arg(step));
  // The range check keeps Tips from being read out of bounds: step 5 shows "Step 5 of 4" with an
  // empty tip, and step -1 shows "Step -1 of 4" with an empty tip.
  laTip->setText(step >= 0 && step <= 4 ? Tips[step] : "");
}

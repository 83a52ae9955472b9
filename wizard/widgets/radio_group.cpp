/*
 * Builds radio groups inside group boxes and checks their items by code. NewRadioGroup fills
 * columns top to bottom, and SetItemIndex blocks the group's signals while it checks or clears a
 * button.
 */
#include "wizard/widgets/radio_group.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>

QButtonGroup* NewRadioGroup(QGroupBox* box, const QStringList& items, int columns) {
  auto* group = new QButtonGroup(box);
  auto* grid = new QGridLayout(box);
  // Ceiling division: 7 items in 3 columns give 3 per column, so items 0–2, 3–5 and 6 go to
  // columns 0, 1 and 2.
  const int perColumn = static_cast<int>((items.size() + columns - 1) / columns);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    group->addButton(button, i);
    grid->addWidget(button, i % perColumn, i / perColumn);
  }
  return group;
}

void SetItemIndex(QButtonGroup* group, int index) {
  const QSignalBlocker blocker(group);
  if (QAbstractButton* button = group->button(index)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = group->checkedButton()) {
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted briefly to
    // leave none checked.
    group->setExclusive(false);
    checked->setChecked(false);
    group->setExclusive(true);
  }
}

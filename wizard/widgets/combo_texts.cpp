/*
 * Sets combo box texts without needless changes: SetComboText writes only a differing text, and
 * SetComboItems refills the list under a signal blocker, then restores the typed text with no item
 * selected.
 */
#include "wizard/widgets/combo_texts.h"

#include <QSignalBlocker>

#include "wizard/qt_text.h"

void SetComboText(QComboBox* combo, const std::string& text) {
  const QString value = ToQt(text);
  if (combo->currentText() != value) combo->setEditText(value);
}

void SetComboItems(QComboBox* combo, const TKvLimitedStrings& items) {
  const QSignalBlocker blocker(combo);
  const QString text = combo->currentText();
  combo->clear();
  for (int i = 0; i < items.Count(); ++i) combo->addItem(ToQt(items[i]));
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
}

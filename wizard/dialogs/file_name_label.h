#pragma once
// The label a dialog names its file in: bold, centred, wrapped.
#include <QFont>
#include <QLabel>

inline QLabel* NewFileNameLabel() {
  auto* label = new QLabel;
  label->setObjectName("laFileName");
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

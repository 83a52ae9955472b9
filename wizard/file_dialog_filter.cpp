/*
 * Each label|patterns pair becomes "label (patterns)", and the pairs are joined with ";;".
 */
#include "wizard/file_dialog_filter.h"

#include <QStringList>

QString QtFileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split('|');
  QStringList filters;
  // A trailing label without patterns is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters << parts[i] + " (" + patterns + ")";
  }
  return filters.join(";;");
}

#include "wizard/dialogs/file_dialog_filter.h"

#include <QStringList>

QString QtFileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QString description = parts[i];
    // A description that already shows its patterns keeps its words; the patterns follow once, in
    // the form the dialog filters by.
    const qsizetype open = description.lastIndexOf('(');
    if (open >= 0 && description.endsWith(')')) {
      QString shown = description.mid(open + 1, description.size() - open - 2);
      shown.replace(';', ' ');
      if (shown.simplified() == patterns.simplified()) description = description.left(open).trimmed();
    }
    filters << description + " (" + patterns + ")";
  }
  return filters.join(";;");
}

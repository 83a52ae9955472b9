/*
 * Provides a selection count that treats a selected current item as one row, and a path shortener
 * that measures text in a font's pixels.
 */
#include "wizard/widgets/list_functions.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "wizard/common/path_shortening.h"
#include "wizard/qt_text.h"

int SelectedCount(const QAbstractItemView* view) {
  if (!view || !view->selectionModel()) return 0;
  const QItemSelectionModel* selection = view->selectionModel();
  const int count = static_cast<int>(selection->selectedRows().size());
  // selectedRows counts only rows whose every column is selected, so a lone selected cell gives 0;
  // the current-item check then answers 1.
  if (count == 0 && selection->isSelected(selection->currentIndex())) return 1;
  return count;
}

std::string ShortenPath(const std::string& fileName, const QFontMetrics& metrics, int maxWidth) {
  return ShortenPath(fileName, [&](const std::string& text) { return metrics.horizontalAdvance(ToQt(text)); }, maxWidth);
}

#pragma once
// Draws the progress log's lines wrapped at the list's width (at word boundaries, else anywhere, so
// long paths break too), so that every line is read whole in the narrow window without scrolling
// sideways. Each line keeps its own font and colour.
#include <QStyledItemDelegate>

class QListView;

class TLogLineDelegate : public QStyledItemDelegate {
 public:
  explicit TLogLineDelegate(QListView* view);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int TextMargin() const;
  QListView* view_;
};

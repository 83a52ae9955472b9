#pragma once
// A QTreeWidget as an import's list view: the header's captions are the columns, column 0 of an
// item its caption and column k its sub-item k - 1. It lives as the view's child and goes with it,
// which clears an import's link to it.
#include <QObject>
#include <string>

#include "import/engine/screen_destinations.h"

class QTreeWidget;

class TListViewAdapter : public QObject, public TListViewDestination {
 public:
  explicit TListViewAdapter(QTreeWidget* view);

  int ColumnCount() const override;
  std::string ColumnCaption(int column) const override;
  int ItemCount() const override;
  std::string ItemText(int item, int column) const override;
  void SetItemText(int item, int column, const std::string& text) override;
  int AddItem(int subItems) override;
  void DeleteItem(int item) override;
  void BeginUpdate() override;
  void EndUpdate() override;

 private:
  QTreeWidget* view_;
};

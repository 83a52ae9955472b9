/*
 * Forwards each TListViewDestination call to the QTreeWidget's header and top-level items,
 * converting texts with ToQt and FromQt.
 */
#include "wizard/destinations/list_view_destination.h"

#include <QTreeWidget>

#include "wizard/qt_text.h"

TListViewAdapter::TListViewAdapter(QTreeWidget* view) : QObject(view), view_(view) {}

int TListViewAdapter::ColumnCount() const { return view_->columnCount(); }

std::string TListViewAdapter::ColumnCaption(int column) const {
  return FromQt(view_->headerItem()->text(column));
}

int TListViewAdapter::ItemCount() const { return view_->topLevelItemCount(); }

std::string TListViewAdapter::ItemText(int item, int column) const {
  return FromQt(view_->topLevelItem(item)->text(column));
}

void TListViewAdapter::SetItemText(int item, int column, const std::string& text) {
  view_->topLevelItem(item)->setText(column, ToQt(text));
}

// Qt keeps an item's texts per column: the empty sub-items are the columns an item has not set.
int TListViewAdapter::AddItem(int) {
  // The requested sub-item count is not needed, because a new item starts with no text in any
  // column.
  view_->addTopLevelItem(new QTreeWidgetItem());
  return view_->topLevelItemCount() - 1;
}

// takeTopLevelItem removes the item from the tree and hands it back, so deleting it here frees it.
void TListViewAdapter::DeleteItem(int item) { delete view_->takeTopLevelItem(item); }

// Repainting stays off until EndUpdate. The calls do not nest: one EndUpdate turns repainting back
// on.
void TListViewAdapter::BeginUpdate() { view_->setUpdatesEnabled(false); }

void TListViewAdapter::EndUpdate() { view_->setUpdatesEnabled(true); }

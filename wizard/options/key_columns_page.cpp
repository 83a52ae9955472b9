/*
 * Two TKeyColumnList widgets let the user choose the current job item's key columns from its field
 * names. A drag carries only the source list's objectName, and the page matches that name back to
 * one of its two lists before it accepts or handles a drop. Buttons, double clicks and drops
 * between the lists all go through MoveKeyColumns, which then rewrites KeyColumns from the
 * selected list. A drop inside one list only reorders it. LoadItem refills both lists from an item
 * without storing anything.
 */
#include "wizard/options/key_columns_page.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "import/jobs/import_file.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/page_widgets.h"

namespace {

// Every caption is a field name; the item shows the wizard's imField image from ImageList16.
QListWidgetItem* NewColumnItem(const QString& caption) {
  return new QListWidgetItem(dmImportWizard().ImageList16.at(imField), caption);
}

// The list's first item focused and selected, when it has one.
void SelectFirst(QListWidget* list) {
  if (list->count() > 0) list->setCurrentItem(list->item(0), QItemSelectionModel::ClearAndSelect);
}

}  // namespace

TKeyColumnList::TKeyColumnList(TKeyColumnsPage& page, QWidget* parent, const char* name)
    : QListWidget(parent), page_(page) {
  setObjectName(name);
  // Extended selection lets several items be selected, and MoveKeyColumns moves all of them.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Editing stays off because StoreKeyColumns writes the item texts back as field names.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

QStringList TKeyColumnList::mimeTypes() const { return {KeyColumnsDragFormat}; }

// The items passed in are ignored: which items move is read at drop time from the source list's
// selection.
QMimeData* TKeyColumnList::mimeData(const QList<QListWidgetItem*>&) const {
  auto* data = new QMimeData;
  data->setData(KeyColumnsDragFormat, objectName().toUtf8());
  return data;
}

// Only drags whose data names one of the page's two lists are accepted; others are never offered a
// drop.
void TKeyColumnList::dragEnterEvent(QDragEnterEvent* event) {
  if (page_.KeyColumnsDragOver(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

void TKeyColumnList::dragMoveEvent(QDragMoveEvent* event) {
  if (page_.KeyColumnsDragOver(event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}

// The page moves the items itself; the drop then reports no action, so that the source list removes
// nothing more when the drag ends.
void TKeyColumnList::dropEvent(QDropEvent* event) {
  if (!page_.KeyColumnsDragOver(event->mimeData())) {
    event->ignore();
    return;
  }
  Guarded([&] { page_.KeyColumnsDragDrop(this, event->mimeData(), event->position().toPoint()); });
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

TKeyColumnsPage::TKeyColumnsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshKeyColumns") {
  laAvailableColumns = Named(new QLabel("Available Columns", this), "laAvailableColumns");
  lvAvailableColumns = new TKeyColumnList(*this, this, "lvAvailableColumns");
  laSelectedColumns = Named(new QLabel("Selected Columns", this), "laSelectedColumns");
  lvSelectedColumns = new TKeyColumnList(*this, this, "lvSelectedColumns");
  bAllToRight = Named(new QPushButton(">>", this), "bAllToRight");
  bOneToRight = Named(new QPushButton(">", this), "bOneToRight");
  bOneToLeft = Named(new QPushButton("<", this), "bOneToLeft");
  bAllToLeft = Named(new QPushButton("<<", this), "bAllToLeft");

  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  // The stretches above and below centre the buttons vertically between the lists. With
  // autoDefault off, a focused button does not become the default button for Enter.
  for (QPushButton* button : {bAllToRight, bOneToRight, bOneToLeft, bAllToLeft}) {
    button->setAutoDefault(false);
    button->setFixedWidth(40);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* layout = new QGridLayout(this);
  layout->addWidget(laAvailableColumns, 0, 0);
  layout->addWidget(laSelectedColumns, 0, 2);
  layout->addWidget(lvAvailableColumns, 1, 0);
  layout->addLayout(buttons, 1, 1);
  layout->addWidget(lvSelectedColumns, 1, 2);

  connect(bAllToRight, &QPushButton::clicked, this, [this] { Guarded([this] { bAllToRightClick(); }); });
  connect(bOneToRight, &QPushButton::clicked, this, [this] { Guarded([this] { bOneToRightClick(); }); });
  connect(bOneToLeft, &QPushButton::clicked, this, [this] { Guarded([this] { bOneToLeftClick(); }); });
  connect(bAllToLeft, &QPushButton::clicked, this, [this] { Guarded([this] { bAllToLeftClick(); }); });
  connect(lvAvailableColumns, &QListWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { lvAvailableColumnsDblClick(); }); });
  connect(lvSelectedColumns, &QListWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { lvSelectedColumnsDblClick(); }); });
}

// The lists go with the widgets after this object: nothing of theirs may reach the page then.
TKeyColumnsPage::~TKeyColumnsPage() {
  disconnect(lvAvailableColumns, nullptr, this, nullptr);
  disconnect(lvSelectedColumns, nullptr, this, nullptr);
}

// The lists are cleared with updates disabled and only repainted at the end, once both are filled
// and their first items selected.
void TKeyColumnsPage::LoadItem(TkvImportFile& item) {
  const TStringList& keys = item.Importer().KeyColumns();
  for (QListWidget* list : {static_cast<QListWidget*>(lvAvailableColumns), static_cast<QListWidget*>(lvSelectedColumns)}) {
    list->setUpdatesEnabled(false);
    list->clear();
  }
  // The selected list follows the KeyColumns order, and keys that are not field names are left
  // out. For fields {A,B,C} and keys {C,X}, it shows C and the available list shows A,B. X stays
  // in KeyColumns until the next StoreKeyColumns rewrites it.
  for (const std::string& key : keys)
    if (item.FieldNames.IndexOf(key) >= 0) lvSelectedColumns->addItem(NewColumnItem(ToQt(key)));
  for (const std::string& name : item.FieldNames)
    if (keys.IndexOf(name) < 0) lvAvailableColumns->addItem(NewColumnItem(ToQt(name)));
  for (QListWidget* list : {static_cast<QListWidget*>(lvAvailableColumns), static_cast<QListWidget*>(lvSelectedColumns)}) {
    SelectFirst(list);
    list->setUpdatesEnabled(true);
  }
}

// An insertIndex of -1 appends to the target; only the "all" buttons move unselected items.
void TKeyColumnsPage::bAllToRightClick() { MoveKeyColumns(lvAvailableColumns, lvSelectedColumns, -1, true); }
void TKeyColumnsPage::bOneToRightClick() { MoveKeyColumns(lvAvailableColumns, lvSelectedColumns, -1, false); }
void TKeyColumnsPage::bOneToLeftClick() { MoveKeyColumns(lvSelectedColumns, lvAvailableColumns, -1, false); }
void TKeyColumnsPage::bAllToLeftClick() { MoveKeyColumns(lvSelectedColumns, lvAvailableColumns, -1, true); }
void TKeyColumnsPage::lvAvailableColumnsDblClick() { MoveKeyColumns(lvAvailableColumns, lvSelectedColumns, -1, false); }
void TKeyColumnsPage::lvSelectedColumnsDblClick() { MoveKeyColumns(lvSelectedColumns, lvAvailableColumns, -1, false); }

TKeyColumnList* TKeyColumnsPage::DragSource(const QMimeData* data) const {
  // Null data, or data without the format, gives no source.
  if (!data || !data->hasFormat(KeyColumnsDragFormat)) return nullptr;
  const QByteArray name = data->data(KeyColumnsDragFormat);
  if (name == lvAvailableColumns->objectName().toUtf8()) return lvAvailableColumns;
  if (name == lvSelectedColumns->objectName().toUtf8()) return lvSelectedColumns;
  return nullptr;
}

void TKeyColumnsPage::KeyColumnsDragDrop(TKeyColumnList* target, const QMimeData* data, const QPoint& position) {
  TKeyColumnList* source = DragSource(data);
  if (!source) return;
  // Between lists, a drop on row 2 asks for index 3, just after that item. A drop on empty space
  // appends.
  QListWidgetItem* under = target->itemAt(position);
  if (source != target) {
    MoveKeyColumns(source, target, under ? target->row(under) + 1 : -1, false);
    return;
  }
  const QList<QListWidgetItem*> selected = target->selectedItems();
  // Nothing happens on empty space, with no selection, or when dropped on the dragged item itself.
  // Only the first selected item is moved.
  if (!under || selected.isEmpty() || selected.first() == under) return;
  QListWidgetItem* moved = target->takeItem(target->row(selected.first()));
  // The row of the target item is read after the take. With the item taken from row 1 and the
  // target at row 3, the target becomes row 2, so the item goes in at row 3, just after it.
  target->insertItem(target->row(under) + 1, moved);
  target->setCurrentItem(moved, QItemSelectionModel::ClearAndSelect);
}

void TKeyColumnsPage::MoveKeyColumns(QListWidget* source, QListWidget* target, int insertIndex, bool all) {
  QStringList captions;
  // Walking backwards keeps the rows not yet visited in place as items are taken. Prepending
  // restores the top-down order: with A and C of {A,B,C} selected, the captions are {A,C}.
  for (int i = source->count() - 1; i >= 0; --i) {
    if (!all && !source->item(i)->isSelected()) continue;
    captions.prepend(source->item(i)->text());
    delete source->takeItem(i);
  }
  QListWidgetItem* added = nullptr;
  // An index past the end is clamped, so the item is appended. Several items always append, and
  // the last one added becomes current.
  if (captions.size() == 1 && insertIndex >= 0) {
    added = NewColumnItem(captions.first());
    target->insertItem(std::min(insertIndex, target->count()), added);
  } else {
    for (const QString& caption : captions) target->addItem(added = NewColumnItem(caption));
  }
  // Only the focused item stays selected in the source; the new item is the target's only one.
  if (QListWidgetItem* focused = source->currentItem()) source->setCurrentItem(focused, QItemSelectionModel::ClearAndSelect);
  else source->clearSelection();
  if (added) target->setCurrentItem(added, QItemSelectionModel::ClearAndSelect);
  // Runs even when nothing moved.
  StoreKeyColumns();
}

void TKeyColumnsPage::StoreKeyColumns() {
  TkvImportFile* item = Frame().ImportFile();
  // Without a current job item, nothing is stored.
  if (!item) return;
  TStringList& keys = item->Importer().KeyColumns();
  keys.Clear();
  // KeyColumns is rebuilt from scratch in the selected list's order.
  for (int i = 0; i < lvSelectedColumns->count(); ++i) keys.Add(FromQt(lvSelectedColumns->item(i)->text()));
}

#pragma once
// The key columns page of the options frame: the destination fields that locate existing rows, moved
// between the available and the selected list by buttons, double clicks or dragging. Every move
// between the lists stores the selected list into the current job item's KeyColumns.
#include <QListWidget>

#include "wizard/options/options_page.h"

class QLabel;
class QPushButton;
class TKeyColumnsPage;

// The MIME type of a drag out of a key column list; its data is the dragged list's objectName.
inline constexpr char KeyColumnsDragFormat[] = "application/x-kelvado-key-column-list";

// A key column list: drags carry the list's name, drops go to the page.
class TKeyColumnList : public QListWidget {
  Q_OBJECT
 public:
  TKeyColumnList(TKeyColumnsPage& page, QWidget* parent, const char* name);

 protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TKeyColumnsPage& page_;
};

class TKeyColumnsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TKeyColumnsPage(TfrImportOptions& frame);
  ~TKeyColumnsPage() override;

  QLabel* laAvailableColumns;
  TKeyColumnList* lvAvailableColumns;
  QLabel* laSelectedColumns;
  TKeyColumnList* lvSelectedColumns;
  QPushButton* bAllToRight;
  QPushButton* bOneToRight;
  QPushButton* bOneToLeft;
  QPushButton* bAllToLeft;

  // The item's key columns that are destination fields on the right, the other fields on the left.
  void LoadItem(TkvImportFile& item) override;

  void bAllToRightClick();
  void bOneToRightClick();
  void bOneToLeftClick();
  void bAllToLeftClick();
  void lvAvailableColumnsDblClick();
  void lvSelectedColumnsDblClick();

  // The list a drag came from (by the name it carries); none when it is not one of the two lists.
  TKeyColumnList* DragSource(const QMimeData* data) const;
  bool KeyColumnsDragOver(const QMimeData* data) const { return DragSource(data) != nullptr; }
  // A drop at `position` of `target`: from the other list the dragged list's selected items move
  // over, a single one just after the item under the mouse; within one list the selected item moves
  // just after that item, and the key columns are not stored.
  void KeyColumnsDragDrop(TKeyColumnList* target, const QMimeData* data, const QPoint& position);

 private:
  // Moves the selected (or all) items of source to target; one item goes to insertIndex when it is 0
  // or more. Then the key columns are stored.
  void MoveKeyColumns(QListWidget* source, QListWidget* target, int insertIndex, bool all);
  void StoreKeyColumns();
};

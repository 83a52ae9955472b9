/*
 * A combo box of field names in which each item carries a mapped flag under MappedRole. Fill loads
 * the names with every flag clear, and SetMapped changes one item's flag together with its icon.
 * The delegate paints the mapped mark from the flag rather than from the item's icon, and sets the
 * items' width and height.
 */
#include "wizard/field_list_combo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "wizard/image_lists.h"
#include "wizard/qt_text.h"

namespace {

constexpr int MappedRole = Qt::UserRole + 1;
// Index 11 of ImageList16 is the blank picture, which keeps unmapped names aligned with mapped
// ones.
constexpr int BlankImage = 11;  // the empty 16-pixel picture of ImageList16

// at() throws std::out_of_range when the image list is shorter than the index.
const QIcon& MarkIcon(bool mapped) { return dmImportWizard().ImageList16.at(mapped ? imMapped : BlankImage); }

// Fills the item's rectangle, draws its picture at the left edge and its name 19 pixels from it,
// both centred vertically.
class TFieldItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    const QRect& r = option.rect;
    const QPixmap mark = MarkIcon(index.data(MappedRole).toBool()).pixmap(16, 16);
    // The picture is centred vertically; for a row 20 pixels high it is drawn 2 pixels below the
    // top.
    painter->drawPixmap(r.left(), r.top() + (r.height() - 16) / 2, mark);
    painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    painter->drawText(r.adjusted(TFieldListCombo::NameLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width gains NameLeft for the picture, and the height is always ItemHeight, whatever the
    // font gives.
    return {QStyledItemDelegate::sizeHint(option, index).width() + TFieldListCombo::NameLeft,
            TFieldListCombo::ItemHeight};
  }
};

}  // namespace

TFieldListCombo::TFieldListCombo(QWidget* parent, const char* name) : QComboBox(parent) {
  setObjectName(name);
  setIconSize(QSize(16, 16));
  setItemDelegate(new TFieldItemDelegate(this));
  view()->setItemDelegate(itemDelegate());
}

void TFieldListCombo::Fill(const TStringList& names) {
  // Blocking signals keeps the clearing and refilling from firing index changes; index -1 leaves
  // no field chosen.
  const QSignalBlocker blocker(this);
  clear();
  for (const std::string& name : names) addItem(MarkIcon(false), ToQt(name));
  setCurrentIndex(-1);
}

// An index out of range gives an empty name, because itemText answers an empty string there.
std::string TFieldListCombo::FieldName(int index) const { return FromQt(itemText(index)); }

bool TFieldListCombo::Mapped(int index) const { return itemData(index, MappedRole).toBool(); }

void TFieldListCombo::SetMapped(int index, bool mapped) {
  // An out-of-range index or an unchanged flag does nothing, so no icon is reset needlessly.
  if (index < 0 || index >= count() || Mapped(index) == mapped) return;
  setItemData(index, mapped, MappedRole);
  setItemIcon(index, MarkIcon(mapped));
}

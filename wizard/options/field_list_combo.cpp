/*
 * A drop-down list whose items each carry a mapped flag under their own data role, drawn as a
 * 16-pixel mark followed by the name. One delegate paints the rows of the open list, and
 * paintEvent repeats the same drawing for the closed box, so the two look alike. Fill starts every
 * item unmapped. SetMapped changes the flag and the item's icon together.
 */
#include "wizard/options/field_list_combo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "wizard/image_lists.h"
#include "wizard/qt_text.h"

namespace {

// Items that never had the flag set read false through toBool, so a new item counts as unmapped.
constexpr int MappedRole = Qt::UserRole + 1;
constexpr int BlankImage = 11;  // the empty 16-pixel picture of ImageList16

const QIcon& MarkIcon(bool mapped) { return dmImportWizard().ImageList16.at(mapped ? imMapped : BlankImage); }

// The mark at the rectangle's left edge and the name 19 pixels from it, both centred vertically.
void DrawFieldItem(QPainter& painter, const QRect& r, bool mapped, const QString& name, const QColor& textColour) {
  // (r.height() - 16) / 2 centres the mark. For the 17-pixel item height this is 1 / 2, which is 0
  // in integer division, so the mark sits on the row's top edge.
  painter.drawPixmap(r.left(), r.top() + (r.height() - 16) / 2, MarkIcon(mapped).pixmap(16, 16));
  painter.setPen(textColour);
  painter.drawText(r.adjusted(TFieldListCombo::NameLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
}

// Fills the item's rectangle and draws the item on it.
class TFieldItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    // The base paint is never called, so the background is filled here. Without this, selected
    // rows would show no highlight.
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    DrawFieldItem(*painter, option.rect, index.data(MappedRole).toBool(), index.data(Qt::DisplayRole).toString(),
                  palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width gains NameLeft to make room for the mark. The height is always ItemHeight,
    // whatever the font.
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
  // Blocks signals so that clearing and adding items emit no index change. The last step sets the
  // index to -1, because the first addItem on an empty box makes item 0 current.
  const QSignalBlocker blocker(this);
  clear();
  for (const std::string& name : names) addItem(MarkIcon(false), ToQt(name));
  setCurrentIndex(-1);
}

std::string TFieldListCombo::FieldName(int index) const { return FromQt(itemText(index)); }

bool TFieldListCombo::Mapped(int index) const { return itemData(index, MappedRole).toBool(); }

void TFieldListCombo::SetMapped(int index, bool mapped) {
  // Out-of-range indices and unchanged values return here, so the icon is replaced only on a real
  // change.
  if (index < 0 || index >= count() || Mapped(index) == mapped) return;
  setItemData(index, mapped, MappedRole);
  setItemIcon(index, MarkIcon(mapped));
}

void TFieldListCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are cleared so the style draws only the frame and arrow. The current item is
  // then drawn by DrawFieldItem inside the edit field's rectangle.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  DrawFieldItem(painter, field, Mapped(currentIndex()), currentText(), palette().color(QPalette::ButtonText));
}

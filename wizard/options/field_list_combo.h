#pragma once
// The field lists of the map pages (cmbXLSFields, cmbTxtFields, cmbCSVFields): a drop-down list of
// the destination fields, each item 17 pixels high with the mapped mark (image 10) or an empty
// 16-pixel picture at its left edge and the field's name 19 pixels from it.
#include <QComboBox>
#include <string>

#include "platform/string_list.h"

class TFieldListCombo : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int ItemHeight = 17;
  static constexpr int NameLeft = 19;

  TFieldListCombo(QWidget* parent, const char* name);

  // One unmapped item per name, none current; fires no signal.
  void Fill(const TStringList& names);
  std::string FieldName(int index) const;
  bool Mapped(int index) const;
  void SetMapped(int index, bool mapped);

 protected:
  // The box shows the current item as the list does: mark, then the name 19 pixels from its left.
  void paintEvent(QPaintEvent* event) override;
};

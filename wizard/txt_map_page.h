#pragma once
// The fixed-width text page of the options frame: a start position and a size per destination field, set with the column-break editor.
#include "wizard/options_page.h"

class TTxtMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TTxtMapPage(TfrImportOptions& frame);

  bool WriteMap(TStringList& map) const override { return false; }
};

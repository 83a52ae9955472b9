#pragma once
// The MS Excel page of the options frame: cell ranges per destination field, picked on a preview of the first worksheet.
#include "wizard/options_page.h"

class TXlsMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TXlsMapPage(TfrImportOptions& frame);

  bool WriteMap(TStringList& map) const override { return false; }
};

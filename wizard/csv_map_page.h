#pragma once
// The delimited text page of the options frame: a column number per destination field, chosen on a
// preview of the file's first rows split by the delimiter and quote, which the page also edits.
#include "wizard/options_page.h"

class TCsvMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TCsvMapPage(TfrImportOptions& frame);

  bool WriteMap(TStringList& map) const override { return false; }
};

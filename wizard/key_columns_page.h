#pragma once
// The key columns page of the options frame: the destination fields that locate existing rows.
#include "wizard/options_page.h"

class TKeyColumnsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TKeyColumnsPage(TfrImportOptions& frame);
};

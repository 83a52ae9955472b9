#pragma once
// The data formats page of the options frame: one field format per destination field.
#include "wizard/options_page.h"

class TDataFormatsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TDataFormatsPage(TfrImportOptions& frame);
};

#pragma once
// The base formats page of the options frame: separators, date and time formats, quotation and boolean words.
#include "wizard/options_page.h"

class TBaseFormatsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TBaseFormatsPage(TfrImportOptions& frame);
};

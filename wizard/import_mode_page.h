#pragma once
// The import mode page of the options frame: import kind, mode, add type, duplicate solution and temporary file.
#include "wizard/options_page.h"

class TImportModePage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TImportModePage(TfrImportOptions& frame);
};

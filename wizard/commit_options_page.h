#pragma once
// The commit options page of the options frame: commit, record count and SQL log.
#include "wizard/options_page.h"

class TCommitOptionsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TCommitOptionsPage(TfrImportOptions& frame);
};

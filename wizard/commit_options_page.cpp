/*
 * Constructs the commit options page from the frame and the name "tshCommitOptions".
 */
#include "wizard/commit_options_page.h"

TCommitOptionsPage::TCommitOptionsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshCommitOptions") {}

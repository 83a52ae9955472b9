/*
 * Binds the key columns page to the options frame, passing "tshKeyColumns" as its page name.
 */
#include "wizard/key_columns_page.h"

TKeyColumnsPage::TKeyColumnsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshKeyColumns") {}

/*
 * Hands the frame and the page name "tsCsvOptions" to TMapPage.
 */
#include "wizard/csv_map_page.h"

TCsvMapPage::TCsvMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsCsvOptions") {}

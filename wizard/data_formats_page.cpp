/*
 * Hands the frame and the page name "tshDataFormats" to TOptionsPage.
 */
#include "wizard/data_formats_page.h"

TDataFormatsPage::TDataFormatsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshDataFormats") {}

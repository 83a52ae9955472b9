/*
 * Binds the fixed-width text page to the frame's "tsTxtOptions" page.
 */
#include "wizard/txt_map_page.h"

TTxtMapPage::TTxtMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsTxtOptions") {}

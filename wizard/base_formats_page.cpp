/*
 * Constructs the base formats page from the frame and the name "tshBaseFormats".
 */
#include "wizard/base_formats_page.h"

TBaseFormatsPage::TBaseFormatsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshBaseFormats") {}

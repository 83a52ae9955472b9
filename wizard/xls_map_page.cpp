/*
 * Builds the Excel page by handing the options frame and a page name to TMapPage.
 */
#include "wizard/xls_map_page.h"

TXlsMapPage::TXlsMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsExcelOptions") {}

/*
 * Pages keep their frame and objectName; map pages pass the current item's importer to the frame's
 * StoreMap.
 */
#include "wizard/options/options_page.h"

#include "import/jobs/import_file.h"
#include "wizard/options/import_options_frame.h"

TOptionsPage::TOptionsPage(TfrImportOptions& frame, const char* name) : frame_(frame) { setObjectName(name); }

void TMapPage::StoreMap() {
  if (TkvImportFile* item = Frame().ImportFile()) Frame().StoreMap(item->Importer());
}

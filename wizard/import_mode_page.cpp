/*
 * The import mode page, made on the frame under the name tshImportMode.
 */
#include "wizard/import_mode_page.h"

TImportModePage::TImportModePage(TfrImportOptions& frame) : TOptionsPage(frame, "tshImportMode") {}

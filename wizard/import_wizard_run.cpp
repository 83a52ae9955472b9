// The import run of Next on the last step: filled in with the progress window.
#include "wizard/import_wizard.h"

void TfmImportWizard::RunImport() {}
void TfmImportWizard::BindRunHandlers(TkvImportFile& file) {}

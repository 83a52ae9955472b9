// The files step: filled in with the source-file list and the options frame. Until then the step
// holds no files, so Next stays disabled there.
#include "wizard/import_wizard.h"

void TfmImportWizard::PrepareFilesStep() {}

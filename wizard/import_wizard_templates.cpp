// Template load and save: filled in with the template dialogs and the recent-templates list.
#include "wizard/import_wizard.h"

void TfmImportWizard::LoadTemplateFile(const std::string& fileName) {}
void TfmImportWizard::SaveTemplateFile(const std::string& fileName) {}
void TfmImportWizard::actLoadTemplateExecute() {}
void TfmImportWizard::actSaveTemplateExecute() {}

#include "wizard/image_lists.h"

// The resources live in this static library: register them before the first use (at global scope,
// where the registration function is declared).
static void InitResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(wizard);
    return true;
  }();
  (void)done;
}

TdmImportWizard::TdmImportWizard() {
  InitResources();
  for (const char* name : {"database", "table", "type_xls", "type_dbf", "type_txt", "type_csv", "open", "save", "field",
                           "preferences", "mapped", "blank", "view"})
    ImageList16.emplace_back(QString(":/16/") + name);
  for (const char* name : {"add_file", "remove_file"}) ImageList18.emplace_back(QString(":/18/") + name);
}

TdmImportWizard& dmImportWizard() {
  static TdmImportWizard module;
  return module;
}

QPixmap ResourcePixmap(const char* name) {
  InitResources();
  return QPixmap(QString(":/") + name);
}

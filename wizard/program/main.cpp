// kelvado: the import wizard. One window; the program ends with status 0 when it closes.
#include <QStringList>

#include "wizard/common/help_viewer.h"
#include "wizard/failure_display.h"
#include "wizard/help_system.h"
#include "wizard/import_wizard.h"
#include "wizard/wizard_fonts.h"

int main(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  TKelvadoApplication application(argc, argv);
  QApplication::setFont(LucidaFont());
  TSimpleHelpViewer viewer(ProgramHelpPath());
  InstallHelpViewer(&viewer);
  {
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TfmImportWizard form(arguments);
    form.show();
    application.exec();
  }
  InstallHelpViewer(nullptr);
  viewer.KillChild();
  return 0;
}

// kelvado: the import wizard. One window; the program ends with status 0 when it closes (1 when the
// window cannot be made, for instance when the settings cannot be read: the message is shown first).
#include <QStringList>
#include <exception>
#include <memory>

#include "platform/file_size_signal.h"
#include "wizard/common/help_viewer.h"
#include "wizard/destinations/grid_settings.h"
#include "wizard/failure_display.h"
#include "wizard/help_system.h"
#include "wizard/image_lists.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/wizard_fonts.h"

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  TKelvadoApplication application(argc, argv);
  QApplication::setFont(LucidaFont());
  TSimpleHelpViewer viewer(ProgramHelpPath());
  InstallHelpViewer(&viewer);
  dmImportWizard();
  RegisterGridSettings();
  int status = 0;
  try {
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TfmImportWizard form(arguments);
    form.show();
    application.exec();
  } catch (const std::exception& error) {
    ShowFailure(error);
    status = 1;
  }
  InstallHelpViewer(nullptr);
  viewer.KillChild();
  return status;
}

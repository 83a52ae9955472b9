// Template load and save: the job (connection, files, scripts) as an import template, its dialogs and
// the recent-templates list.
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "import/jobs/import_file.h"
#include "platform/ini_file.h"
#include "platform/streams.h"
#include "platform/string_utils.h"
#include "wizard/common/grid_ranges.h"
#include "wizard/dialogs/file_dialog_filter.h"
#include "wizard/failure_display.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/options/page_widgets.h"
#include "wizard/widgets/radio_group.h"

namespace {

constexpr char ConnectionSection[] = "CONNECTION";
constexpr char TemplateFilter[] = "Import Templates (*.itm)|*.itm|All files|*";

QFileDialog* TemplateDialog(QWidget* owner, const char* name, const char* title, QFileDialog::AcceptMode mode) {
  auto* dialog = Named(new QFileDialog(owner, title), name);
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setDefaultSuffix("itm");
  dialog->setNameFilter(QtFileDialogFilter(TemplateFilter));
  return dialog;
}

// The chosen file of a dialog that ended with OK; empty otherwise.
std::string ChosenFile(QFileDialog* dialog) {
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return "";
  return FileNameFromQt(dialog->selectedFiles().first());
}

bool FileExists(const std::string& fileName) {
  const QFileInfo info(FileNameToQt(fileName));
  return info.exists() && !info.isDir();
}

}  // namespace

void TfmImportWizard::BuildTemplateDialogs() {
  odTemplate = TemplateDialog(this, "odTemplate", "Open", QFileDialog::AcceptOpen);
  sdTemplate = TemplateDialog(this, "sdTemplate", "Save As", QFileDialog::AcceptSave);
}

void TfmImportWizard::SaveTemplateFile(const std::string& fileName) {
  if (Trim(fileName).empty()) return;
  RefuseWhatTemplatesRefuse();
  TIniFile ini(fileName);
  EraseAllSections(ini);
  ini.WriteString(ConnectionSection, "Host", prefs_->Remote ? prefs_->Host : "localhost");
  ini.WriteString(ConnectionSection, "Port", prefs_->Port);
  ini.WriteString(ConnectionSection, "Login", prefs_->Login);
  ini.WriteString(ConnectionSection, "Password", password_);
  files_->WriteTemplate(ini);
  // Every entry of the job, also before the scripts page has been filled (a template loaded on the
  // first steps): the page lists the same entries in the same order.
  for (int i = 0; i < databases_->Count(); ++i) databases_->GetItem(i).WriteScripts(ini);
  ini.OwnerOnly = !password_.empty();
  ini.UpdateFile();
}

void TfmImportWizard::LoadTemplateFile(const std::string& fileName) {
  if (Trim(fileName).empty() || !FileExists(fileName)) return;
  TIniFile ini(fileName);
  if (!ini.Loaded()) throw EFOpenError(Format("Cannot open file %s: %s", fileName.c_str(), ini.LoadError().c_str()));
  {
    // Read whole once before the job changes: a template that fails to read leaves the job, the
    // connection and the steps as they were, and its message says why.
    TkvImportDatabases databases;
    TkvImportFiles files;
    files.Databases = &databases;
    files.ReadTemplate(ini);
  }
  // The template alone makes the job: no file, database entry or script of the last job stays.
  ClearJob();

  const std::string host = ini.ReadString(ConnectionSection, "Host", prefs_->Host);
  const bool remote = !SameText(host, "localhost");
  if (remote) prefs_->Host = host;
  prefs_->Port = ini.ReadString(ConnectionSection, "Port", prefs_->Port);
  prefs_->Login = ini.ReadString(ConnectionSection, "Login", prefs_->Login);
  SetItemIndex(rgConnectTypeGroup, remote ? 1 : 0);
  rgConnectTypeClick();
  edLogin->setText(ToQt(prefs_->Login));
  SetPassword(ini.ReadString(ConnectionSection, "Password", password_));
  ConnectionChanged = true;

  files_->ReadTemplate(ini);
  TemplateLoaded = true;
  // Written back in its normalized form, as the console does; readable by the owner alone when it
  // holds a password. A template that cannot be written back is still loaded; one whose rewrite would
  // change the bytes of a file name stays as it is, and the message says why.
  if (const std::string refusal = TemplateRewriteRefusal(ini); !refusal.empty()) {
    QMessageBox::information(this, ApplicationTitle,
                             ToQt("The template " + fileName + " is not written back: " + refusal + "."));
    return;
  }
  ini.OwnerOnly = !password_.empty();
  try {
    ini.UpdateFile();
  } catch (const EStreamError&) {
  }
}

void TfmImportWizard::actLoadTemplateExecute() {
  const std::string fileName = ChosenFile(odTemplate);
  if (fileName.empty()) return;
  LoadTemplateFile(fileName);
  if (prefs_->Templates.Add(fileName) >= 0) prefs_->Save();
}

void TfmImportWizard::actSaveTemplateExecute() {
  const std::string fileName = ChosenFile(sdTemplate);
  if (!fileName.empty()) SaveTemplateFile(fileName);
}

// The Tools menu, the finish page's run options and the welcome page's links.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include "wizard/dialogs/preferences_dialog.h"
#include "wizard/failure_display.h"
#include "wizard/help_system.h"
#include "wizard/image_lists.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/qt_text.h"

namespace {

// The number of pixels by which frBottombToolsClick places the menu to the left of the Tools
// button.
constexpr int ToolsMenuLeftShift = 16;

// The owner is the action's QObject parent and deletes it.
QAction* NewAction(QObject* owner, const char* name, const char* caption) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(name);
  return action;
}

// A menu item that runs `action` and mirrors its caption and state when the menu opens.
QAction* MenuItem(QMenu* menu, const char* name, QAction* action) {
  QAction* item = menu->addAction(action->text());
  item->setObjectName(name);
  // The menu item is a separate action. Triggering it triggers the wizard's action, so the
  // handlers connected to that action run. Its caption and enabled state are copied only by
  // Mirror.
  QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
  return item;
}

void Mirror(QAction* item, const QAction* action) {
  item->setText(action->text());
  item->setEnabled(action->isEnabled());
}

// A stored boolean preference set from a check box; answers whether it changed.
bool Store(bool& preference, bool value) {
  // For example, if the preference is already true and true arrives, the function returns false
  // and the caller does not save.
  if (preference == value) return false;
  preference = value;
  return true;
}

}  // namespace

void TfmImportWizard::BuildToolsMenu() {
  pmTools = new QMenu(this);
  pmTools->setObjectName("pmTools");
  actSaveTemplate = NewAction(this, "actSaveTemplate", "Save Template");
  actLoadTemplate = NewAction(this, "actLoadTemplate", "Load Template");
  actPreferences = NewAction(this, "actPreferences", "Preferences...");
  actReopenTemplate = NewAction(this, "actReopenTemplate", "Reopen Template");
  actSaveTemplate->setIcon(dmImportWizard().ImageList16[imSave]);
  actLoadTemplate->setIcon(dmImportWizard().ImageList16[imOpen]);
  actPreferences->setIcon(dmImportWizard().ImageList16[imPreferences]);
  miSaveTemplate = MenuItem(pmTools, "miSaveTemplate", actSaveTemplate);
  miLoadTemplate = MenuItem(pmTools, "miLoadTemplate", actLoadTemplate);
  miPreferences = MenuItem(pmTools, "miPreferences", actPreferences);
  // The Reopen submenu takes its title from actReopenTemplate's caption. pmToolsPopup fills it
  // each time the menu opens.
  auto* reopen = new QMenu(actReopenTemplate->text(), pmTools);
  reopen->setObjectName("pmReopenTemplate");
  miReopenTemplate = pmTools->addMenu(reopen);
  miReopenTemplate->setObjectName("miReopenTemplate");

  // aboutToShow refreshes the states and the recent list before every showing.
  connect(pmTools, &QMenu::aboutToShow, this, [this] { Guarded([this] { pmToolsPopup(); }); });
  connect(actSaveTemplate, &QAction::triggered, this, [this] { Guarded([this] { actSaveTemplateExecute(); }); });
  connect(actLoadTemplate, &QAction::triggered, this, [this] { Guarded([this] { actLoadTemplateExecute(); }); });
  connect(actPreferences, &QAction::triggered, this, [this] { Guarded([this] { actPreferencesExecute(); }); });
}

void TfmImportWizard::frBottombToolsClick() {
  pmToolsPopup();
  const QPoint button = frBottom->bTools->mapToGlobal(QPoint(0, 0));
  // The menu's bottom edge meets the button's top edge, shifted left. For example, a button at
  // (100,500) with a menu 120 pixels high opens the menu at (84,380).
  pmTools->popup(button - QPoint(ToolsMenuLeftShift, pmTools->sizeHint().height()));
}

// Templates can be loaded only on steps 0 and 1.
void TfmImportWizard::actLoadTemplateUpdate() { actLoadTemplate->setEnabled(step_ == 0 || step_ == 1); }

void TfmImportWizard::actReopenTemplateUpdate() {
  actReopenTemplate->setEnabled(step_ == 0 || step_ == 1);
  // miReopenTemplate is the submenu's own action, so its enabled state must be set separately.
  miReopenTemplate->setEnabled(actReopenTemplate->isEnabled());
}

void TfmImportWizard::pmToolsPopup() {
  actLoadTemplateUpdate();
  actReopenTemplateUpdate();
  Mirror(miSaveTemplate, actSaveTemplate);
  Mirror(miLoadTemplate, actLoadTemplate);
  Mirror(miPreferences, actPreferences);
  const TKvLimitedStrings& templates = prefs_->Templates;
  // The Reopen entry is hidden while the recent list is empty.
  miReopenTemplate->setVisible(templates.Count() > 0);
  QMenu* reopen = miReopenTemplate->menu();
  // The submenu is rebuilt on every showing. clear drops the previous entries along with their
  // connections.
  reopen->clear();
  for (int i = 0; i < templates.Count(); ++i) {
    const std::string name = templates[i];
    // Each '&' is doubled so a file name containing one shows literally and does not become a
    // shortcut mnemonic.
    QAction* item = reopen->addAction(ToQt(name).replace("&", "&&"));
    // The name is captured by value because the loop variable does not outlive this iteration.
    connect(item, &QAction::triggered, this, [this, name] { Guarded([&] { LoadTemplateFile(name); }); });
  }
}

void TfmImportWizard::actPreferencesExecute() {
  // The preferences are saved only when ShowPreferences returns true.
  if (ShowPreferences(*prefs_, this)) prefs_->Save();
}

void TfmImportWizard::chContinueImportClick(bool checked) {
  if (Store(prefs_->ContinueImport, checked)) prefs_->Save();
}

void TfmImportWizard::chViewLogClick(bool checked) {
  if (Store(prefs_->ViewLog, checked)) prefs_->Save();
  // Closing the progress window cannot be chosen while the log is to be viewed.
  chCloseProgress->setEnabled(!checked);
}

void TfmImportWizard::chCloseProgressClick(bool checked) {
  if (Store(prefs_->CloseProgress, checked)) prefs_->Save();
}

void TfmImportWizard::laHomePageClick() { OpenURL(HomePageAddress()); }
void TfmImportWizard::laSupportPageClick() { OpenURL(SupportPageAddress()); }

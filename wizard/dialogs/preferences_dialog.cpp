/*
 * Edits a TKelvadoPreferences held by reference in a modal dialog. The constructor builds the
 * controls and ends with LoadControls, which copies the stored values in; ShowPreferences calls
 * SaveControls to copy them back only when the dialog is accepted. Cancel therefore changes
 * nothing, and the Reset button changes controls only, so its values reach the preferences only
 * through OK. Nothing here writes the settings file; the caller saves when ShowPreferences answers
 * true.
 */
#include "wizard/dialogs/preferences_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "import/engine/import.h"
#include "import/jobs/data_directory.h"
#include "wizard/common/kelvado_preferences.h"
#include "wizard/failure_display.h"
#include "wizard/help_system.h"
#include "wizard/widgets/combo_edits.h"
#include "wizard/widgets/radio_group.h"

namespace {

constexpr int DialogWidth = 594;
constexpr int DialogHeight = 383;

// The modes' names with every word capitalised: "Update Or Insert".
QStringList DefaultModeCaptions() {
  QStringList captions;
  // Only " or " is replaced; every other word stays as QImportModeNames spells it.
  for (const char* name : QImportModeNames) captions << QString(name).replace(" or ", " Or ");
  return captions;
}

QGroupBox* Group(const char* name, const char* caption) {
  auto* box = new QGroupBox(caption);
  box->setObjectName(name);
  return box;
}

QCheckBox* Box(const char* name, const char* caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

QPushButton* Button(const char* name, const char* caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  // With auto-default off, only OK, the default button, answers Enter, whichever button has the
  // focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfmPreferences::TfmPreferences(TKelvadoPreferences& prefs, QWidget* parent) : QDialog(parent), prefs_(prefs) {
  setObjectName("fmPreferences");
  setWindowTitle("Preferences");
  setFixedSize(DialogWidth, DialogHeight);

  rgDefaultImportType = Group("rgDefaultImportType", "Default Import Type");
  rgDefaultImportTypeGroup = NewRadioGroup(rgDefaultImportType, {"MS Excel", "DBF", "TXT", "CSV"});
  rgDefaultImportType->setMinimumHeight(105);
  rgDefaultImportKind = Group("rgDefaultImportKind", "Default Import Kind");
  rgDefaultImportKindGroup = NewRadioGroup(rgDefaultImportKind, {"Universal", "Native"});
  rgDefaultImportKind->setMinimumHeight(85);
  rgDefaultImportMode = Group("rgDefaultImportMode", "Default Import Mode");
  rgDefaultImportModeGroup = NewRadioGroup(rgDefaultImportMode, DefaultModeCaptions(), 3);

  auto* sqlLog = Group("gbSQLLog", "SQL Log");
  chEnableSQLLog = Box("chEnableSQLLog", "Enable SQL Log");
  edSQLLogDirectory = new TtavDirectoryEdit;
  edSQLLogDirectory->setObjectName("edSQLLogDirectory");
  auto* directoryLabel = new QLabel("Default SQL Log Directory");
  directoryLabel->setObjectName("laSQLLogDirectory");
  auto* sqlLogLayout = new QVBoxLayout(sqlLog);
  sqlLogLayout->addWidget(chEnableSQLLog);
  sqlLogLayout->addWidget(directoryLabel);
  sqlLogLayout->addWidget(edSQLLogDirectory);

  auto* miscellaneous = Group("gbMiscellaneous", "Miscellaneous");
  chConfirmQuit = Box("chConfirmQuit", "Confirm Quit");
  chRemindToDefineKeys = Box("chRemindToDefineKeys", "Remind to Define Key Columns");
  chSkipScriptStep = Box("chSkipScriptStep", "Skip \"script\" step");
  chShowDatabases = Box("chShowDatabases", "Auto Show Databases");
  chAutoDetectImportType = Box("chAutoDetectImportType", "Auto Detect Import Type");
  chImportToViews = Box("chImportToViews", "Import To Views");
  auto* miscellaneousLayout = new QGridLayout(miscellaneous);
  int item = 0;
  for (QCheckBox* box : {chConfirmQuit, chRemindToDefineKeys, chSkipScriptStep, chShowDatabases, chAutoDetectImportType,
                         chImportToViews}) {
    // The boxes fill the grid column by column, three rows high: Confirm Quit, Remind and Skip in
    // column 0, then Show Databases, Auto Detect and Import To Views in column 1.
    miscellaneousLayout->addWidget(box, item % 3, item / 3);
    ++item;
  }

  bOk = Button("bOk", "OK");
  bOk->setDefault(true);
  bCancel = Button("bCancel", "Cancel");
  bReset = Button("bReset", "Reset to default");

  auto* left = new QVBoxLayout;
  left->addWidget(rgDefaultImportType);
  left->addWidget(rgDefaultImportKind);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(rgDefaultImportMode);
  right->addWidget(sqlLog);
  right->addWidget(miscellaneous);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bReset);
  buttons->addStretch(1);
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  // The form's creation: the kind group shown, the views box hidden, the help keyword.
  rgDefaultImportKind->setEnabled(true);
  rgDefaultImportKind->setVisible(true);
  // The views box stays hidden and disabled but is still loaded and saved, so its stored value
  // passes through unchanged unless Reset clears it.
  chImportToViews->setVisible(false);
  chImportToViews->setEnabled(false);
  BindHelpKey(this, [] { return std::string("80"); });

  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bReset, &QPushButton::clicked, this, [this] { Guarded([this] { bResetClick(); }); });
  // Called last, once every control it sets exists.
  LoadControls();
}

void TfmPreferences::LoadControls() {
  SetItemIndex(rgDefaultImportTypeGroup, prefs_.DefaultImportType);
  SetItemIndex(rgDefaultImportKindGroup, prefs_.DefaultImportKind);
  SetItemIndex(rgDefaultImportModeGroup, prefs_.DefaultImportMode);
  chEnableSQLLog->setChecked(prefs_.EnableSQLLog);
  // Shows the normalised directory, so an empty stored text appears as the data directory.
  edSQLLogDirectory->SetText(prefs_.SQLLogDirectory());
  chConfirmQuit->setChecked(prefs_.ConfirmQuit);
  chRemindToDefineKeys->setChecked(prefs_.RemindToDefineKeys);
  chSkipScriptStep->setChecked(prefs_.SkipScriptStep);
  chShowDatabases->setChecked(prefs_.ShowDatabases);
  chAutoDetectImportType->setChecked(prefs_.AutoDetectImportType);
  chImportToViews->setChecked(prefs_.ImportToViews);
}

void TfmPreferences::SaveControls() {
  // An unchecked group keeps the value it had.
  auto index = [](QButtonGroup* group, unsigned char current) {
    const int id = group->checkedId();
    // checkedId is -1 when no button is checked; that case keeps current instead of storing 255
    // through the cast.
    return id < 0 ? current : static_cast<unsigned char>(id);
  };
  prefs_.DefaultImportType = index(rgDefaultImportTypeGroup, prefs_.DefaultImportType);
  prefs_.DefaultImportKind = index(rgDefaultImportKindGroup, prefs_.DefaultImportKind);
  prefs_.DefaultImportMode = index(rgDefaultImportModeGroup, prefs_.DefaultImportMode);
  prefs_.EnableSQLLog = chEnableSQLLog->isChecked();
  // Stores the edit's raw text. An empty text becomes the data directory only when it is read
  // through SQLLogDirectory.
  prefs_.SetSQLLogDirectory(edSQLLogDirectory->Text());
  prefs_.ConfirmQuit = chConfirmQuit->isChecked();
  prefs_.RemindToDefineKeys = chRemindToDefineKeys->isChecked();
  prefs_.SkipScriptStep = chSkipScriptStep->isChecked();
  prefs_.ShowDatabases = chShowDatabases->isChecked();
  prefs_.AutoDetectImportType = chAutoDetectImportType->isChecked();
  prefs_.ImportToViews = chImportToViews->isChecked();
}

// Resets only these eight controls. Remind to Define Key Columns, Auto Show Databases and Auto
// Detect Import Type keep their state.
void TfmPreferences::bResetClick() {
  SetItemIndex(rgDefaultImportTypeGroup, 0);
  chConfirmQuit->setChecked(true);
  chSkipScriptStep->setChecked(false);
  SetItemIndex(rgDefaultImportKindGroup, 0);
  SetItemIndex(rgDefaultImportModeGroup, 0);
  chEnableSQLLog->setChecked(false);
  edSQLLogDirectory->SetText(DataDirectory());
  chImportToViews->setChecked(false);
}

bool ShowPreferences(TKelvadoPreferences& prefs, QWidget* parent) {
  TfmPreferences dialog(prefs, parent);
  // Cancel or closing the dialog returns before SaveControls, leaving prefs as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  // Copies into memory only; the answer tells the caller whether to save.
  dialog.SaveControls();
  return true;
}

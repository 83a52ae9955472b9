#pragma once
// wizard/dialogs/: the wizard's dialogs (preferences, a source file's destination table, a file's
// import type) and what they share: the file dialog filters and the label naming a dialog's file.
//
// The preferences dialog: the defaults given to new files, the SQL log and the wizard's behaviour.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class TKelvadoPreferences;
class TtavDirectoryEdit;

class TfmPreferences : public QDialog {
  Q_OBJECT
 public:
  TfmPreferences(TKelvadoPreferences& prefs, QWidget* parent = nullptr);

  QGroupBox* rgDefaultImportType;
  QButtonGroup* rgDefaultImportTypeGroup;
  QGroupBox* rgDefaultImportKind;
  QButtonGroup* rgDefaultImportKindGroup;
  QGroupBox* rgDefaultImportMode;
  QButtonGroup* rgDefaultImportModeGroup;
  QCheckBox* chEnableSQLLog;
  TtavDirectoryEdit* edSQLLogDirectory;
  QCheckBox* chConfirmQuit;
  QCheckBox* chRemindToDefineKeys;
  QCheckBox* chSkipScriptStep;
  QCheckBox* chShowDatabases;
  QCheckBox* chAutoDetectImportType;
  QCheckBox* chImportToViews;
  QPushButton* bOk;
  QPushButton* bCancel;
  QPushButton* bReset;

  // The controls from the settings, and back (the directory as typed).
  void LoadControls();
  void SaveControls();
  // "Reset to default": the controls (not the settings) to the defaults; the reminder, database and
  // detection boxes stay.
  void bResetClick();

 private:
  TKelvadoPreferences& prefs_;
};

// Shows the dialog on the settings; answers True when it ended with OK (the settings then changed).
bool ShowPreferences(TKelvadoPreferences& prefs, QWidget* parent = nullptr);

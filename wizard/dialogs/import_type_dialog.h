#pragma once
// The question for a source file's import type when its extension does not tell it, with the choice
// to remember the answer for the extension.
#include <QDialog>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TKelvadoPreferences;

class TfmGetImportType : public QDialog {
  Q_OBJECT
 public:
  explicit TfmGetImportType(QWidget* parent = nullptr);

  QLabel* laFileName;
  QGroupBox* rgImportType;
  QButtonGroup* rgImportTypeGroup;  // ids: import types 0-3
  QCheckBox* chAssociateExtension;
  QPushButton* bOk;
  QPushButton* bCancel;
};

// True when the type was found by the extension or chosen (then importType holds it); a ticked
// association stores the extension's type in the preferences and saves them.
bool GetImportType(const std::string& fileName, TKelvadoPreferences& prefs, int& importType, QWidget* parent = nullptr);

/*
 * Resolves a file's import type from the preferences' extension map when auto-detection is on and
 * the extension is listed; otherwise it asks with a modal TfmGetImportType. When the association
 * box is ticked, the answer is written back into Extensions and saved at once.
 */
#include "wizard/dialogs/import_type_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "wizard/common/kelvado_preferences.h"
#include "wizard/dialogs/file_name_label.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/radio_group.h"

namespace {

// The extension with its dot, in lower case; empty when the name has none.
std::string LowerExtension(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  const size_t slash = fileName.rfind('/');
  // A dot before the last slash belongs to a directory, so "/data/v.2/file" has no extension,
  // while "/data/Stock.XLS" answers ".xls".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return AnsiLowerCase(fileName.substr(dot));
}

// The import type of an extension line's value; 0 (MS Excel) when it is not a number.
int TypeOf(const std::string& value) {
  int64_t type = 0;
  return TryStrToInt64(value, type) ? static_cast<int>(type) : 0;
}

}  // namespace

TfmGetImportType::TfmGetImportType(QWidget* parent) : QDialog(parent) {
  setObjectName("fmGetImportType");
  setWindowTitle("Select Import Type");
  setFixedSize(354, 210);
  laFileName = NewFileNameLabel();
  rgImportType = new QGroupBox("Import Type");
  rgImportType->setObjectName("rgImportType");
  rgImportTypeGroup = NewRadioGroup(rgImportType, {"MS Excel", "DBF files", "Text files", "CSV files"}, 2);
  SetItemIndex(rgImportTypeGroup, 0);
  chAssociateExtension = new QCheckBox;
  chAssociateExtension->setObjectName("chAssociateExtension");
  bOk = new QPushButton("OK");
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bCancel = new QPushButton("Cancel");
  bCancel->setObjectName("bCancel");
  // Keeps Enter on OK even while Cancel has the focus.
  bCancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(laFileName);
  layout->addWidget(rgImportType);
  layout->addWidget(chAssociateExtension);
  layout->addStretch(1);
  layout->addLayout(buttons);
  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool GetImportType(const std::string& fileName, TKelvadoPreferences& prefs, int& importType, QWidget* parent) {
  const std::string extension = LowerExtension(fileName);
  const int known = extension.empty() ? -1 : prefs.Extensions.IndexOfName(extension);
  // A name without an extension never matches here, since known is then -1, so it always reaches
  // the dialog.
  if (prefs.AutoDetectImportType && known >= 0) {
    importType = TypeOf(prefs.Extensions.ValueFromIndex(known));
    return true;
  }

  TfmGetImportType dialog(parent);
  dialog.chAssociateExtension->setVisible(!extension.empty());
  dialog.chAssociateExtension->setText(
      ToQt("Associate extension " + extension + " with selected import type"));
  // With no extension the box is hidden and, as known is -1, unchecked, so no empty name can be
  // stored.
  dialog.chAssociateExtension->setChecked(known >= 0);
  // A listed extension with auto-detection off preselects its stored type instead of MS Excel.
  if (known >= 0) SetItemIndex(dialog.rgImportTypeGroup, TypeOf(prefs.Extensions.ValueFromIndex(known)));
  dialog.laFileName->setText(FileNameToQt(fileName));
  if (const QScreen* screen = dialog.screen()) dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted) return false;

  importType = dialog.rgImportTypeGroup->checkedId();
  if (dialog.chAssociateExtension->isChecked()) {
    // SetValue replaces the extension's line or adds it; adding can evict the first line once 25
    // extensions are listed. Save then writes every preference section, not only EXTENSIONS.
    prefs.Extensions.SetValue(extension, std::to_string(importType));
    prefs.Save();
  }
  return true;
}

#pragma once
// The data module: the wizard's two image lists of the project's own icons.
#include <QIcon>
#include <QPixmap>
#include <vector>

enum TImage16 {
  imDatabase = 0,
  imTable = 1,
  imFileTypes = 2,  // 2-5: MS Excel, DBF, TXT, CSV (import-type order)
  imOpen = 6,
  imSave = 7,
  imField = 8,
  imPreferences = 9,
  imMapped = 10,
  imView = 12,
};
enum TImage18 { imAddFile = 0, imRemoveFile = 1 };

class TdmImportWizard {
 public:
  TdmImportWizard();
  std::vector<QIcon> ImageList16;
  std::vector<QIcon> ImageList18;

  // The icon of an import type (0-3) in ImageList16.
  const QIcon& FileTypeIcon(int importType) const { return ImageList16.at(imFileTypes + importType); }
};

// The one data module of the program, made on first use (after the application object).
TdmImportWizard& dmImportWizard();

// A picture of the program's resources by name: "LOGO", "FILEOPEN", "FILESAVE", "FOLDER".
QPixmap ResourcePixmap(const char* name);

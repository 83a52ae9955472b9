/*
 * Supplies a save and load pair for the two string-grid row numbers in the BASE section and
 * registers it with TQImport. Loading keeps the current value as the default and accepts values
 * from -1 up to INT_MAX.
 */
#include "wizard/destinations/grid_settings.h"

#include <climits>

#include "import/engine/import.h"
#include "import/engine/ini_checked.h"

namespace {

void SaveGridSettings(const TQImport& import, TIniFile& ini) {
  ini.WriteInteger("BASE", "GridCaptionRow", import.GridCaptionRow);
  ini.WriteInteger("BASE", "GridStartRow", import.GridStartRow);
}

void LoadGridSettings(TQImport& import, TIniFile& ini) {
  import.GridCaptionRow = ReadIntegerInRange(ini, "BASE", "GridCaptionRow", import.GridCaptionRow, -1, INT_MAX,
                                             "Bad grid caption row");
  import.GridStartRow =
      ReadIntegerInRange(ini, "BASE", "GridStartRow", import.GridStartRow, -1, INT_MAX, "Bad grid start row");
}

// Has static storage, so the pointer handed to TQImport stays valid for the whole run.
const TGridSettingsHook gridSettings{SaveGridSettings, LoadGridSettings};

}  // namespace

void RegisterGridSettings() { TQImport::RegisterGridSettings(&gridSettings); }

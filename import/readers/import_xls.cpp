#include "import/readers/import_xls.h"

#include <algorithm>

#include "import/readers/xls_read.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

// The cell texts are made with the run's separators and date formats, which are in force only
// while the sheet is read here; the inherited preparation swaps them in again for the rows.
void TQImportXLS::PrepareImport() {
  Formats().SaveProcessFormats();
  Formats().ApplyProcessFormats();
  try {
    LoadCells();
  } catch (...) {
    Formats().RestoreProcessFormats();
    throw;
  }
  Formats().RestoreProcessFormats();
  TQImport::PrepareImport();
}

void TQImportXLS::LoadCells() {
  sets_.Clear();
  maxCount_ = minCount_ = 0;
  for (int i = 0; i < Map().Count(); ++i) {
    TSetOfCells& set = sets_.InsertSet(i);
    set.LoadCellRanges(Map().ValueFromIndex(i), SkipFirstRows, SkipFirstCols);
    if (set.Count() > 0) set.SortCells(CompareByColumn);
    maxCount_ = i == 0 ? set.Count() : std::max(maxCount_, set.Count());
    minCount_ = i == 0 ? set.Count() : std::min(minCount_, set.Count());
  }

  TXLSRead reader(FileName());
  auto store = [this](int col, int row, auto makeText) { sets_.SetCellValueWith(col + 1, row + 1, makeText); };
  reader.OnNumberCell = [&store](TXLSRead*, int col, int row, double value) {
    store(col, row, [value] { return FloatToStr(value); });
  };
  reader.OnDateCell = [&store](TXLSRead*, int col, int row, TDateTime value) {
    store(col, row, [value] { return DateTimeToStr(value); });
  };
  reader.OnBooleanCell = [&store](TXLSRead*, int col, int row, bool value) {
    store(col, row, [value] { return std::string(value ? "true" : "false"); });
  };
  reader.OnStringCell = [&store](TXLSRead*, int col, int row, const std::string& value) {
    store(col, row, [&value] { return value; });
  };
  reader.ReadSheet();

  for (int i = 0; i < sets_.Count(); ++i)
    if (sets_.GetSet(i).Count() > 0) sets_.GetSet(i).SortCells(CompareByNumber);
}

void TQImportXLS::OpenSource() {
  lastRowIndex_ = (ImportRange == qirMax ? maxCount_ : minCount_) - 1;
  if (ImportRecCount > 0) lastRowIndex_ = std::min(lastRowIndex_, ImportRecCount - 1);
  rowIndex_ = 0;
}

void TQImportXLS::ReadSourceRow() {
  TQImportRow& row = Row();
  row.ClearValues();
  for (int c = 0; c < row.Count(); ++c) {
    int line = MapLineOfColumn(c);
    if (line < 0) continue;
    const TSetOfCells& set = sets_.GetSet(line);
    if (rowIndex_ < set.Count()) row[c].Value.assign(Trim(set.GetCell(rowIndex_).Value));
  }
  for (int c = 0; c < row.Count(); ++c) ApplyFieldFormat(c);
}

void TQImportXLS::CompleteImport() {
  TQImport::CompleteImport();
  sets_.Clear();
}

void TQImportXLS::SaveSettings(TIniFile& ini) const {
  TQImport::SaveSettings(ini);
  ini.WriteInteger("XLS_OPTIONS", "SkipCols", SkipFirstCols);
  ini.WriteInteger("XLS_OPTIONS", "SkipRows", SkipFirstRows);
}

void TQImportXLS::LoadSettings(TIniFile& ini) {
  TQImport::LoadSettings(ini);
  SkipFirstCols = ini.ReadInteger("XLS_OPTIONS", "SkipCols", SkipFirstCols);
  SkipFirstRows = ini.ReadInteger("XLS_OPTIONS", "SkipRows", SkipFirstRows);
}

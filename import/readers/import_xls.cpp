#include "import/readers/import_xls.h"

#include <algorithm>
#include <climits>

#include "import/engine/ini_checked.h"
#include "import/engine/value_conversion.h"
#include "import/readers/xls_read.h"

namespace {

TCellTextKind CellTextKindOf(std::optional<TColumnKind> column) {
  if (!column) return TCellTextKind::Text;
  if (IsNumberKind(*column)) return TCellTextKind::Number;
  switch (*column) {
    case TColumnKind::Date:
    case TColumnKind::Time:
    case TColumnKind::DateTime:
    case TColumnKind::Year:
      return TCellTextKind::Date;
    default:
      return TCellTextKind::Text;
  }
}

}  // namespace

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
  cells_.Clear();
  std::vector<std::vector<TCellLine>> itemsOfLines;
  for (int i = 0; i < Map().Count(); ++i)
    itemsOfLines.push_back(CellLinesOf(Map().ValueFromIndex(i), SkipFirstRows, SkipFirstCols));
  std::vector<TCellTextKind> kinds;
  for (int i = 0; i < Map().Count(); ++i) kinds.push_back(CellTextKindOf(DestinationKind(Trim(Map().Names(i)))));
  cells_.Prepare(itemsOfLines, kinds);
  TXLSRead reader(FileName());
  reader.SetCellSink(&cells_);
  reader.ReadSheet();
  cells_.EndOfSheet();
  // The rows that EndOfSheet keeps; the smallest set counts its cells past the data too, of which
  // only those within the rows kept make rows.
  maxCount_ = minCount_ = 0;
  for (int i = 0; i < Map().Count(); ++i) maxCount_ = std::max(maxCount_, static_cast<int>(cells_.Count(i)));
  for (int i = 0; i < Map().Count(); ++i) {
    const int listed = static_cast<int>(std::min<size_t>(cells_.Listed(i), static_cast<size_t>(maxCount_)));
    minCount_ = i == 0 ? listed : std::min(minCount_, listed);
  }
}

void TQImportXLS::OpenSource() {
  lastRowIndex_ = (ImportRange == qirMax ? maxCount_ : minCount_) - 1;
  if (ImportRecCount > 0) lastRowIndex_ = std::min(lastRowIndex_, ImportRecCount - 1);
  rowIndex_ = 0;
  columnLines_.resize(static_cast<size_t>(Row().Count()));
  for (int c = 0; c < Row().Count(); ++c) columnLines_[static_cast<size_t>(c)] = MapLineOfColumn(c);
}

// Every column's value is set here, so the buffer needs no emptying first.
void TQImportXLS::ReadSourceRow() {
  TQImportRow& row = Row();
  const size_t index = static_cast<size_t>(rowIndex_);
  row.Place = TRowPlace();
  for (int c = 0; c < row.Count(); ++c) {
    std::string& value = row[c].Value;
    row[c].Problem.clear();
    row[c].CellDate = TCellDate::None;
    int line = static_cast<size_t>(c) < columnLines_.size() ? columnLines_[static_cast<size_t>(c)] : -1;
    if (line < 0 || index >= cells_.Count(line)) {
      value.clear();
      continue;
    }
    value.assign(cells_.Text(line, index));
    row[c].CellDate = cells_.CellDate(line, index);
    if (const char* problem = cells_.DateProblem(line, index)) row[c].Problem = QuotedValue(value) + " " + problem;
    if (row.Place.Kind == rpNone) row.Place = TRowPlace{rpRow, cells_.RowOf(line, index)};
  }
  ApplyFieldFormats();
}

void TQImportXLS::CompleteImport() {
  TQImport::CompleteImport();
  cells_.Clear();
  columnLines_.clear();
}

void TQImportXLS::SaveSettings(TIniFile& ini) const {
  TQImport::SaveSettings(ini);
  ini.WriteInteger("XLS_OPTIONS", "SkipCols", SkipFirstCols);
  ini.WriteInteger("XLS_OPTIONS", "SkipRows", SkipFirstRows);
}

void TQImportXLS::LoadSettings(TIniFile& ini) {
  TQImport::LoadSettings(ini);
  SkipFirstCols =
      ReadIntegerInRange(ini, "XLS_OPTIONS", "SkipCols", SkipFirstCols, 0, INT_MAX, "Bad number of columns to skip");
  SkipFirstRows =
      ReadIntegerInRange(ini, "XLS_OPTIONS", "SkipRows", SkipFirstRows, 0, INT_MAX, "Bad number of rows to skip");
}

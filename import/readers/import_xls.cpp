#include "import/readers/import_xls.h"

#include <algorithm>

#include "import/readers/xls_read.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {
constexpr int kMaxColumn = 256;  // "IV": no cell-range text names a column beyond it
constexpr size_t kReservedPerCell = 12;
constexpr size_t kMaxReserved = size_t{64} << 20;
}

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

// A sheet cell's text is made once, when the first set that holds the cell is met, and kept by
// every cell of the sets at that position; the cells' places in their range texts give the rows.
void TQImportXLS::LoadCells() {
  sets_.Clear();
  texts_.clear();
  cellTexts_.clear();
  setsOfColumn_.assign(kMaxColumn + 1, {});
  maxCount_ = minCount_ = 0;
  for (int i = 0; i < Map().Count(); ++i) {
    TSetOfCells& set = sets_.InsertSet(i);
    set.LoadCellRanges(Map().ValueFromIndex(i), SkipFirstRows, SkipFirstCols);
    if (set.Count() > 0) set.SortCells(CompareByColumn);
    cellTexts_.emplace_back(static_cast<size_t>(set.Count()));
    for (int col = std::max(set.MinCol(), 0); col <= std::min(set.MaxCol(), kMaxColumn); ++col)
      setsOfColumn_[static_cast<size_t>(col)].push_back(i);
    maxCount_ = i == 0 ? set.Count() : std::max(maxCount_, set.Count());
    minCount_ = i == 0 ? set.Count() : std::min(minCount_, set.Count());
  }

  auto store = [this](int col, int row, auto appendText) {
    if (col + 1 > kMaxColumn) return;
    bool made = false;
    TCellText text;
    for (int line : setsOfColumn_[static_cast<size_t>(col + 1)]) {
      TSetOfCells& set = sets_.GetSet(line);
      set.ForEachCellAt(col + 1, row + 1, [&](size_t index) {
        if (!made) {
          text.Offset = texts_.size();
          appendText(texts_);
          text.Length = static_cast<uint32_t>(texts_.size() - text.Offset);
          made = true;
        }
        int number = set.GetPlace(static_cast<int>(index)).Number;
        cellTexts_[static_cast<size_t>(line)][static_cast<size_t>(number - 1)] = text;
      });
    }
  };
  // Room for short texts in every cell at once: growing by copies would touch the memory twice.
  size_t cells = 0;
  for (const auto& texts : cellTexts_) cells += texts.size();
  texts_.reserve(std::min(cells * kReservedPerCell, kMaxReserved));

  TXLSRead reader(FileName());
  reader.OnNumberCell = [&store](TXLSRead*, int col, int row, double value) {
    store(col, row, [value](std::string& out) { AppendFloatText(out, value); });
  };
  reader.OnDateCell = [&store](TXLSRead*, int col, int row, TDateTime value) {
    store(col, row, [value](std::string& out) { AppendDateTimeText(out, value); });
  };
  reader.OnBooleanCell = [&store](TXLSRead*, int col, int row, bool value) {
    store(col, row, [value](std::string& out) { out += value ? "true" : "false"; });
  };
  reader.OnStringCell = [&store](TXLSRead*, int col, int row, const std::string& value) {
    store(col, row, [&value](std::string& out) { out += value; });
  };
  reader.ReadSheet();
}

void TQImportXLS::OpenSource() {
  lastRowIndex_ = (ImportRange == qirMax ? maxCount_ : minCount_) - 1;
  if (ImportRecCount > 0) lastRowIndex_ = std::min(lastRowIndex_, ImportRecCount - 1);
  rowIndex_ = 0;
}

// Every column's value is set here, so the buffer needs no emptying first.
void TQImportXLS::ReadSourceRow() {
  TQImportRow& row = Row();
  const std::string_view texts = texts_;
  const size_t index = static_cast<size_t>(rowIndex_);
  for (int c = 0; c < row.Count(); ++c) {
    std::string& value = row[c].Value;
    int line = MapLineOfColumn(c);
    const std::vector<TCellText>* cells = line < 0 ? nullptr : &cellTexts_[static_cast<size_t>(line)];
    if (cells == nullptr || index >= cells->size()) {
      value.clear();
      continue;
    }
    const TCellText& text = (*cells)[index];
    value.assign(Trim(texts.substr(text.Offset, text.Length)));
  }
  for (int c = 0; c < row.Count(); ++c) ApplyFieldFormat(c);
}

void TQImportXLS::CompleteImport() {
  TQImport::CompleteImport();
  sets_.Clear();
  texts_ = std::string();
  cellTexts_.clear();
  setsOfColumn_.clear();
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

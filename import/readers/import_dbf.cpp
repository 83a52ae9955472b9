#include "import/readers/import_dbf.h"

#include <algorithm>
#include <climits>

#include "import/engine/import_error.h"
#include "import/engine/ini_checked.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {
// A "D" field holds YYYYMMDD; a text that is no valid date gives day 0 of the date system.
std::string DateFieldText(std::string_view digits) {
  int64_t year = 0, month = 0, day = 0;
  TDateTime date = 0;
  bool valid = digits.size() >= 8 && TryStrToInt64(digits.substr(0, 4), year) &&
               TryStrToInt64(digits.substr(4, 2), month) && TryStrToInt64(digits.substr(6, 2), day) &&
               TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), date);
  return DateToStr(valid ? date : 0);
}
}  // namespace

void TQImportDBF::PrepareImport() {
  reader_ = std::make_unique<TDBFRead>(FileName());
  TQImport::PrepareImport();
}

// Each table field goes to the column of the first map line that names it, when that line has a
// column in the row buffer. A mapped field that the table lacks fails the run: its column would
// otherwise stay empty in every row.
void TQImportDBF::OpenSource() {
  std::vector<int> lineColumns(static_cast<size_t>(Map().Count()), -1);
  for (int c = 0; c < Row().Count(); ++c) {
    int line = MapLineOfColumn(c);
    if (line >= 0) lineColumns[static_cast<size_t>(line)] = c;
  }
  std::vector<bool> lineFound(lineColumns.size(), false);
  fieldColumns_.assign(static_cast<size_t>(std::max(reader_->FieldCount(), 0)), -1);
  for (size_t f = 0; f < fieldColumns_.size(); ++f) {
    std::string name = reader_->FieldName(static_cast<int>(f));
    bool matched = false;
    for (int line = 0; line < Map().Count(); ++line) {
      if (!SameText(Trim(Map().ValueFromIndex(line)), name)) continue;
      lineFound[static_cast<size_t>(line)] = true;
      if (!matched) fieldColumns_[f] = lineColumns[static_cast<size_t>(line)];
      matched = true;
    }
  }
  for (size_t line = 0; line < lineColumns.size(); ++line)
    if (lineColumns[line] >= 0 && !lineFound[line])
      throw EQImportError(Format("Field %s of the MAP is not found in the table %s",
                                 Map().ValueFromIndex(static_cast<int>(line)).c_str(), FileName().c_str()));
}

bool TQImportDBF::HasMoreRows() { return !reader_->EndOfTable(); }

void TQImportDBF::ReadSourceRow() {
  TQImportRow& row = Row();
  row.ClearValues();
  for (size_t f = 0; f < fieldColumns_.size(); ++f) {
    std::string_view value = Trim(reader_->ReadFieldValue(static_cast<int>(f)));
    int column = fieldColumns_[f];
    if (column < 0) continue;
    if (reader_->FieldType(static_cast<int>(f)) == 'D' && !value.empty())
      row[column].Value = DateFieldText(value);
    else
      row[column].Value.assign(value);
    ApplyFieldFormat(column);
  }
  row.Place = TRowPlace{rpRecord, reader_->RecordNumber()};  // the record that field 0 began
  for (int c = 0; c < row.Count(); ++c)
    if (MapLineOfColumn(c) < 0) ApplyFieldFormat(c);
}

int TQImportDBF::ProcessRow() {
  if (CancelRequested()) return CountRow(2);
  if (reader_->RecordNumber() <= SkipFirstRows || (SkipDeleted && reader_->Deleted())) return CountRow(1);
  return CountRow(ApplyRow());
}

void TQImportDBF::CloseSource() {
  RequestFinalCommit();
  fieldColumns_.clear();
}

void TQImportDBF::CompleteImport() {
  reader_.reset();
  TQImport::CompleteImport();
}

void TQImportDBF::SaveSettings(TIniFile& ini) const {
  TQImport::SaveSettings(ini);
  ini.WriteInteger("DBF_OPTIONS", "SkipLines", SkipFirstRows);
}

void TQImportDBF::LoadSettings(TIniFile& ini) {
  TQImport::LoadSettings(ini);
  SkipFirstRows =
      ReadIntegerInRange(ini, "DBF_OPTIONS", "SkipLines", SkipFirstRows, 0, INT_MAX, "Bad number of records to skip");
}

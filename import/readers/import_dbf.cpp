#include "import/readers/import_dbf.h"

#include <algorithm>
#include <climits>

#include "import/engine/import_error.h"
#include "import/engine/ini_checked.h"
#include "import/engine/value_conversion.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {
// A "D" field holds YYYYMMDD, in the run's short date format here; eight zeros, like blanks, are no
// date at all. Anything else that is no date is damage: false.
bool DateFieldText(std::string_view digits, std::string& text) {
  text.clear();
  if (digits == "00000000") return true;
  int64_t year = 0, month = 0, day = 0;
  TDateTime date = 0;
  if (digits.size() != 8 || !TryStrToInt64(digits.substr(0, 4), year) || !TryStrToInt64(digits.substr(4, 2), month) ||
      !TryStrToInt64(digits.substr(6, 2), day) ||
      !TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), date))
    return false;
  text = DateToStr(date);
  return true;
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
  for (size_t f = 0; f < fieldColumns_.size(); ++f)
    if (fieldColumns_[f] >= 0 && reader_->FieldType(static_cast<int>(f)) == 'M' && !reader_->HasMemoFile())
      throw EQImportError("The memo file " + reader_->MemoFile() + " of the memo field " +
                          reader_->FieldName(static_cast<int>(f)) + " does not exist");
  shortfallReported_ = false;
}

// A table that ends before the records its header announces has its records imported; the missing
// ones are a failure of the run.
bool TQImportDBF::HasMoreRows() {
  if (!reader_->EndOfTable()) return true;
  if (reader_->CutShort() && !shortfallReported_) {
    shortfallReported_ = true;
    Row().Place = TRowPlace();
    FireImportError(EQImportError(Format("The table ends after record %lld of the %lld records its header announces",
                                         static_cast<long long>(reader_->RecordNumber()),
                                         static_cast<long long>(reader_->RecordCount()))));
  }
  return false;
}

void TQImportDBF::ReadSourceRow() {
  TQImportRow& row = Row();
  row.ClearValues();
  for (size_t f = 0; f < fieldColumns_.size(); ++f) {
    std::string_view value = Trim(reader_->ReadFieldValue(static_cast<int>(f)));
    int column = fieldColumns_[f];
    if (column < 0) continue;
    if (!reader_->ValueProblem().empty()) {
      row[column].Problem = reader_->ValueProblem();
    } else if (reader_->FieldType(static_cast<int>(f)) == 'D' && !value.empty()) {
      if (!DateFieldText(value, row[column].Value)) row[column].Problem = QuotedValue(value) + " is not a date";
    } else {
      row[column].Value.assign(value);
    }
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

#include "import/readers/import_dbf.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "import/engine/import_common.h"
#include "import/engine/import_error.h"
#include "import/engine/ini_checked.h"
#include "import/engine/value_conversion.h"
#include "platform/byte_words.h"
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
  if (digits.size() == 8 && AllDigits(LoadWord(digits.data()))) {
    auto number = [digits](size_t at, size_t length) {
      int value = 0;
      for (size_t i = at; i < at + length; ++i) value = value * 10 + (digits[i] - '0');
      return value;
    };
    year = number(0, 4);
    month = number(4, 2);
    day = number(6, 2);
  } else if (digits.size() != 8 || !TryStrToInt64(digits.substr(0, 4), year) ||
             !TryStrToInt64(digits.substr(4, 2), month) || !TryStrToInt64(digits.substr(6, 2), day)) {
    return false;
  }
  TDateTime date = 0;
  if (!TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), date)) return false;
  text = DateToStr(date);
  return true;
}

// Trimmed as Trim does it. DBF fields are padded with blanks, often many: the blanks at both ends
// are counted a word at a time first, from the bits of the first word that holds anything else;
// Trim sees only what may still have a blank or control character at an end.
std::string_view TrimmedField(std::string_view value) {
  auto word = [&value](size_t at) { return LoadWord(value.data() + at) ^ (kByteOnes * ' '); };  // blanks as zero bytes
  while (value.size() >= 8) {
    if (uint64_t other = word(value.size() - 8)) {
      value.remove_suffix(static_cast<size_t>(std::countl_zero(other)) / 8);
      break;
    }
    value.remove_suffix(8);
  }
  while (value.size() >= 8) {
    if (uint64_t other = word(0)) {
      value.remove_prefix(static_cast<size_t>(std::countr_zero(other)) / 8);
      break;
    }
    value.remove_prefix(8);
  }
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  return value.empty() || isBlank(value.front()) || isBlank(value.back()) ? Trim(value) : value;
}
}  // namespace

void TQImportDBF::PrepareImport() {
  reader_ = std::make_unique<TDBFRead>(FileName());
  TQImport::PrepareImport();
}

// Each table field goes to the column of every map line that names it and has a column in the row
// buffer. A mapped field that the table lacks fails the run: its column would otherwise stay empty in
// every row; so does a mapped field of a type that is not read, whose raw bytes no column should get.
void TQImportDBF::OpenSource() {
  std::vector<int> lineColumns(static_cast<size_t>(Map().Count()), -1);
  for (int c = 0; c < Row().Count(); ++c) {
    int line = MapLineOfColumn(c);
    if (line >= 0) lineColumns[static_cast<size_t>(line)] = c;
  }
  std::vector<bool> lineFound(lineColumns.size(), false);
  targets_.clear();
  fieldTargets_.assign(1, 0);
  for (int f = 0; f < std::max(reader_->FieldCount(), 0); ++f) {
    const std::string name = reader_->FieldName(f);
    const char type = reader_->FieldType(f);
    const size_t first = targets_.size();
    for (int line = 0; line < Map().Count(); ++line) {
      if (!SameText(Trim(Map().ValueFromIndex(line)), name)) continue;
      lineFound[static_cast<size_t>(line)] = true;
      const int column = lineColumns[static_cast<size_t>(line)];
      if (column < 0) continue;
      if (!TDBFRead::ReadsFieldType(type))
        throw EQImportError(Format("Field %s of the table %s is of type %s, which is not imported", name.c_str(),
                                   FileName().c_str(), CharToText(type).c_str()));
      if (TDBFRead::IsMemoType(type) && !reader_->HasMemoFile())
        throw EQImportError("The memo file " + reader_->MemoFile() + " of the memo field " + name +
                            (reader_->MemoOpenError().empty() ? " does not exist"
                                                              : " cannot be opened: " + reader_->MemoOpenError()));
      const bool asStored = TDBFRead::IsMemoType(type) && ColumnTakesBytes(column);
      if (asStored) Row()[column].AsIs = true;
      Row()[column].LogicalLetters = type == 'L';
      targets_.push_back({column, type == 'D', type == 'N' || type == 'F', asStored});
    }
    // The memo's bytes are read as stored for the columns of bytes; its text is read again for the
    // others, after the bytes were taken.
    std::stable_partition(targets_.begin() + static_cast<std::ptrdiff_t>(first), targets_.end(),
                          [](const TFieldTarget& t) { return t.AsStored; });
    if (targets_.size() > first && targets_[first].AsStored) reader_->ReadMemoAsStored(f);
    fieldTargets_.push_back(targets_.size());
  }
  for (size_t line = 0; line < lineColumns.size(); ++line)
    if (lineColumns[line] >= 0 && !lineFound[line])
      throw EQImportError(Format("Field %s of the MAP is not found in the table %s",
                                 Map().ValueFromIndex(static_cast<int>(line)).c_str(), FileName().c_str()));
  shortfallReported_ = false;
}

// A table that ends before the records its header announces has its records imported; the missing
// ones are a failure of the run.
bool TQImportDBF::HasMoreRows() {
  if (!reader_->EndOfTable()) return true;
  if (reader_->FileChanged())
    throw EQImportError("Cannot read file " + reader_->FileName() + ": " + FileChangedWhileRead);
  if (reader_->CutShort() && !shortfallReported_) {
    shortfallReported_ = true;
    Row().Place = TRowPlace();
    FireImportError(EQImportError(Format("The table ends after record %lld of the %lld records its header announces",
                                         static_cast<long long>(reader_->RecordNumber()),
                                         static_cast<long long>(reader_->RecordCount()))));
  }
  return false;
}

// Each mapped column gets its field's value (the value of the last such field when a table names two
// fields alike); the field formats are applied once all are read.
void TQImportDBF::ReadSourceRow() {
  TQImportRow& row = Row();
  row.ClearValues();
  for (size_t f = 0; f + 1 < fieldTargets_.size(); ++f) {
    std::string_view value = reader_->ReadFieldValue(static_cast<int>(f));
    const size_t first = fieldTargets_[f], end = fieldTargets_[f + 1];
    for (size_t t = first; t < end; ++t) {
      const TFieldTarget& target = targets_[t];
      if (!target.AsStored && (t == first || targets_[t - 1].AsStored))
        value = TrimmedField(t == first ? value : reader_->MemoText(static_cast<int>(f)));
      TQImportCol& col = row[target.Column];
      if (!reader_->ValueProblem().empty()) {
        col.Problem = reader_->ValueProblem();
      } else if (target.IsDate && !value.empty()) {
        if (!DateFieldText(value, col.Value)) col.Problem = QuotedValue(value) + " is not a date";
      } else if (target.IsNumber && Formats().DecimalSeparator != '.') {
        // The table's "." is its decimal point: the value is read with the run's separators.
        col.Value.assign(value);
        std::replace(col.Value.begin(), col.Value.end(), '.', Formats().DecimalSeparator);
      } else {
        col.Value.clear();  // appending to an empty string skips assign's check for overlapping text
        col.Value.append(value);
      }
    }
  }
  row.Place = TRowPlace{rpRecord, reader_->RecordNumber()};  // the record that field 0 began
  ApplyFieldFormats();
}

int TQImportDBF::ProcessRow() {
  if (CancelRequested()) return CountRow(2);
  if (reader_->RecordNumber() <= SkipFirstRows || (SkipDeleted && reader_->Deleted())) return CountRow(1);
  return CountRow(ApplyRow());
}

void TQImportDBF::CloseSource() {
  RequestFinalCommit();
  targets_.clear();
  fieldTargets_.clear();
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

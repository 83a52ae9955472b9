#include "import/readers/import_ascii.h"

#include <algorithm>
#include <climits>

#include "import/engine/import_consts.h"
#include "import/engine/ini_checked.h"
#include "import/readers/import_common.h"
#include "import/readers/quoted_row.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "platform/text_encoding.h"

namespace {

constexpr size_t kLongRow = 1 << 20;

bool ReadInt(std::string_view text, int& value) {
  int64_t wide;
  if (!TryStrToInt64(text, wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
  value = static_cast<int>(wide);
  return true;
}

}  // namespace

TQImportASCII::TQImportASCII() : Delimiter(DefaultCSVDelimiter()) {}

// A field number below 1, a negative position or a size below 1 would only ever give empty values.
bool TQImportASCII::ParseMapEntry(const std::string& entry, TMapEntry& result) const {
  result = TMapEntry();
  result.Mapped = true;
  if (Delimiter != '\0') return ReadInt(entry, result.FieldNumber) && result.FieldNumber >= 1;
  size_t semicolon = entry.find(';');
  return semicolon != std::string::npos && ReadInt(std::string_view(entry).substr(0, semicolon), result.Position) &&
         ReadInt(std::string_view(entry).substr(semicolon + 1), result.Size) && result.Position >= 0 &&
         result.Size >= 1;
}

bool TQImportASCII::IsValidMapSource(const std::string& source) const {
  TMapEntry entry;
  return ParseMapEntry(source, entry);
}

void TQImportASCII::ValidateSettings() {
  TQImport::ValidateSettings();
  for (int i = 0; i < Map().Count(); ++i)
    if (!IsValidMapSource(Map().ValueFromIndex(i))) throw EQImportError(QImportConsts::MapMissing);
}

void TQImportASCII::OpenSource() {
  reader_ = std::make_unique<TTextFileReader>(FileName());
  skippedLines_ = 0;
  rowStartLine_ = 0;
  rowText_ = {};
  fields_.clear();
  entries_.assign(Row().Count(), TMapEntry());
  for (int c = 0; c < Row().Count(); ++c) {
    int line = MapLineOfColumn(c);
    if (line >= 0 && !ParseMapEntry(Map().ValueFromIndex(line), entries_[c]))
      throw EQImportError(QImportConsts::MapMissing);
    entries_[c].Col = &Row()[c];
  }
}

bool TQImportASCII::HasMoreRows() { return !reader_->Eof(); }

// One line, or for delimited text as many lines as a quoted value holds: its line ends stay in it.
// A quote that never closes runs to the end of the file and fails the row. A row of one line is
// read and split where the reader holds it; a longer one is put together in line_. Inline into
// SkipCurrentRow, its one caller, for every row; the longer row is read on out of line.
inline void TQImportASCII::ReadRow() {
  rowFailure_.clear();
  quoteNeverCloses_ = false;
  failedRowCount_ = 1;
  reader_->ReadLineView(rowText_, line_);
  rowStartLine_ = reader_->LineNumber();
  if (!reader_->LineValid()) SetEncodingFailure(rowStartLine_);  // a valid line, as most are, needs no call
  if (Delimiter == '\0' || !SplitCSVFields(rowText_, Quote, Delimiter, fields_, unquoted_)) [[likely]]
    return;
  ReadQuotedRowOn();
}

void TQImportASCII::ReadQuotedRowOn() {
  if (rowText_.data() != line_.data()) line_.assign(rowText_);  // before the reader moves on
  const TQuotedRowEnd end = ::ReadQuotedRowOn(*reader_, line_, Quote, Delimiter, rowStartLine_);
  if (end.FirstInvalidLine > 0) SetEncodingFailure(end.FirstInvalidLine);
  if (!end.Closed) {
    // Every line from the row's first on went into the value: none of them is imported.
    const int64_t swallowed = reader_->LineNumber() - rowStartLine_ + 1;
    failedRowCount_ = static_cast<int>(std::min<int64_t>(swallowed, INT_MAX));
    rowFailure_ = Format("The quoted value opened in line %lld is not closed: %lld lines not imported",
                         static_cast<long long>(end.OpenedAt), static_cast<long long>(swallowed));
    quoteNeverCloses_ = true;
  }
  rowText_ = line_;
  SplitCSVFields(rowText_, Quote, Delimiter, fields_, unquoted_);
}

// Reads the next row; the first SkipFirstRows rows and every blank line are passed over. The row is
// read here, as the loop moves to it: the loop's only step before the row's own.
bool TQImportASCII::SkipCurrentRow() {
  ReadRow();
  if (SkipFirstRows > 0 && skippedLines_ < SkipFirstRows) {
    ++skippedLines_;
    return !quoteNeverCloses_;  // a header that swallows the rest of the file fails, so that it is seen
  }
  return rowFailure_.empty() && Trim(rowText_).empty();
}

void TQImportASCII::SetEncodingFailure(int64_t line) {
  if (!rowFailure_.empty()) return;  // the row's first failure is the one it reports
  rowFailure_ = Format("Line %lld is not valid %s text", static_cast<long long>(line), TextEncodingName(reader_->Encoding()));
}

void TQImportASCII::ReadSourceRow() {
  TQImportRow& row = Row();
  row.Place = TRowPlace{rpLine, rowStartLine_};
  if (!rowFailure_.empty()) {  // ProcessRow fails it: nothing of it is stored
    row.ClearValues();
    return;
  }
  if (Delimiter != '\0') {
    // Every column is emptied and, when mapped to a field of the line, given it (a field number
    // beyond the line's fields gives the empty value); one pass instead of emptying all first.
    const size_t fieldCount = fields_.size();
    for (const TMapEntry& entry : entries_) {
      TQImportCol& col = *entry.Col;
      col.Value.clear();
      if (!col.Problem.empty()) col.Problem.clear();
      // An unmapped column's field number 0 gives no field either.
      const size_t field = static_cast<size_t>(entry.FieldNumber) - 1;
      if (field < fieldCount) col.Value.append(Trim(fields_[field]));
    }
  } else {
    row.ClearValues();
    const std::string_view line = rowText_;
    const bool ascii = IsAscii(line);
    for (const TMapEntry& entry : entries_) {
      if (!entry.Mapped) continue;
      // Positions and sizes count characters.
      size_t position = static_cast<size_t>(entry.Position);
      const size_t size = static_cast<size_t>(entry.Size);
      if (!ascii) position = Utf8CharacterOffset(line, position);
      if (position >= line.size()) continue;
      std::string_view value = line.substr(position);
      value = value.substr(0, ascii ? size : Utf8CharacterOffset(value, size));
      entry.Col->Value.append(Trim(value));
    }
  }
  // The values are out: the text of a long row goes before they are converted and written.
  if (line_.capacity() > kLongRow) std::string().swap(line_);
  if (unquoted_.capacity() > kLongRow) std::string().swap(unquoted_);
  ApplyFieldFormats();
}

int TQImportASCII::ProcessRow() {
  if (rowFailure_.empty()) return TQImport::ProcessRow();
  return CountRow(CancelRequested() ? 2 : FailRow(EQImportError(rowFailure_), failedRowCount_));
}

void TQImportASCII::CloseSource() {
  RequestFinalCommit();
  rowText_ = {};
  fields_.clear();
  entries_.clear();
  reader_.reset();
}

void TQImportASCII::SaveSettings(TIniFile& ini) const {
  TQImport::SaveSettings(ini);
  ini.WriteInteger("ASCII_OPTIONS", "SkipLines", SkipFirstRows);
  // In the text form of a character, so that a tab or the #0 of fixed width reads back.
  ini.WriteString("ASCII_OPTIONS", "Delimiter", CodePointToText(Delimiter));
}

void TQImportASCII::LoadSettings(TIniFile& ini) {
  TQImport::LoadSettings(ini);
  SkipFirstRows =
      ReadIntegerInRange(ini, "ASCII_OPTIONS", "SkipLines", SkipFirstRows, 0, INT_MAX, "Bad number of lines to skip");
  Delimiter = ReadCodePoint(ini, "ASCII_OPTIONS", "Delimiter", "", Delimiter, "Bad delimiter");
  CheckMapSources(*this, "MAP");  // once the delimiter tells what the entries are
}

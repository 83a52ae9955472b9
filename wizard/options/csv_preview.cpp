#include "wizard/options/csv_preview.h"

#include <algorithm>
#include <filesystem>

#include "import/readers/import_common.h"
#include "import/readers/quoted_row.h"
#include "platform/text_file_reader.h"

namespace {

// A broken quote must not make the preview read a whole large file: a row stops growing after this
// many lines.
constexpr int MaxLinesPerRow = 1000;

int CharacterCount(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The next row: one line, or as many as a quoted value that holds line ends needs; false at the end.
bool ReadRow(TTextFileReader& reader, char32_t delimiter, char32_t quote, std::vector<std::string>& fields) {
  std::string row;
  if (!reader.AppendLine(row)) return false;
  if (delimiter == 0) {
    fields.assign(1, row);  // no delimiter: the line is one value
    return true;
  }
  if (SplitCSVLine(row, quote, delimiter, fields)) {
    ReadQuotedRowOn(reader, row, quote, delimiter, reader.LineNumber(), MaxLinesPerRow);
    SplitCSVLine(row, quote, delimiter, fields);
  }
  return true;
}

}  // namespace

TCsvPreview ReadCsvPreview(const std::string& fileName, char32_t delimiter, char32_t quote) {
  TCsvPreview preview;
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return preview;
  TTextFileReader reader(fileName);
  std::vector<std::string> fields;
  while (static_cast<int>(preview.Rows.size()) < TCsvPreview::MaxRows && ReadRow(reader, delimiter, quote, fields)) {
    if (fields.size() > preview.Widths.size()) preview.Widths.resize(fields.size(), TCsvPreview::MinWidth);
    for (size_t j = 0; j < fields.size(); ++j) preview.Widths[j] = std::max(preview.Widths[j], CharacterCount(fields[j]));
    preview.Rows.push_back(fields);
  }
  return preview;
}

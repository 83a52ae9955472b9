/*
 * Extends a delimited row whose quoted value crosses line ends, one line at a time, carrying the
 * quote state from line to line until the value closes.
 */
#include "import/readers/quoted_row.h"

#include <string_view>

#include "import/readers/import_common.h"

TQuotedRowEnd ReadQuotedRowOn(TTextFileReader& reader, std::string& row, char32_t quote, char32_t delimiter,
                              int64_t openedAt, int64_t maxLines) {
  TQuotedRowEnd end;
  end.OpenedAt = openedAt;
  TCSVQuoteState quotes;
  quotes.InQuotes = true;
  quotes.FieldStart = false;
  // lines counts those already in the row, so a maxLines of 1 appends nothing and reports the
  // value open.
  for (int64_t lines = 1; lines < maxLines; ++lines) {
    const std::string_view lineEnd = reader.LineEnd();
    if (lineEnd.empty() || reader.Eof()) break;
    row += lineEnd;
    const size_t from = row.size();
    reader.AppendLine(row);
    if (!reader.LineValid() && end.FirstInvalidLine == 0) end.FirstInvalidLine = reader.LineNumber();
    if (!ScanCSVQuotes(std::string_view(row).substr(from), quote, delimiter, quotes)) return end;
    if (quotes.OpenedHere) end.OpenedAt = reader.LineNumber();
  }
  end.Closed = false;
  return end;
}

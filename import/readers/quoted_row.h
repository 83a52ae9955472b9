#pragma once
// The rest of a delimited row whose quoted value holds line ends: the one way the text source and
// the wizard's preview put such a row together.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/text_file_reader.h"

struct TQuotedRowEnd {
  bool Closed = true;            // false: the file, or the lines allowed, ended with the value open
  int64_t OpenedAt = 0;          // the line where the value still open at the end was opened
  int64_t FirstInvalidLine = 0;  // the first line read on that is not valid in the file's encoding; 0: none
};

// `row` holds the row's lines so far, the last of them ending inside a quoted value opened in line
// `openedAt`. Appends each next line of `reader`, with the line end that came before it, until the
// value closes, the file ends, or the row holds `maxLines` lines.
TQuotedRowEnd ReadQuotedRowOn(TTextFileReader& reader, std::string& row, char32_t quote, char32_t delimiter,
                              int64_t openedAt, int64_t maxLines = std::numeric_limits<int64_t>::max());

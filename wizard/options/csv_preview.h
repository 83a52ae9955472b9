#pragma once
// The first rows of a delimited text file as the import reads them: decoded into UTF-8, split by
// the delimiter and quote, a quoted value that holds line ends being one value of one row.
#include <string>
#include <vector>

struct TCsvPreview {
  static constexpr int MaxRows = 20;
  static constexpr int MinWidth = 9;  // the length of the header pattern "Column_%d"

  std::vector<std::vector<std::string>> Rows;
  // Per column, in characters: the longest value of the column, at least MinWidth.
  std::vector<int> Widths;

  // As many as the widest row has values, at least one.
  int ColumnCount() const { return Widths.empty() ? 1 : static_cast<int>(Widths.size()); }
};

// The first MaxRows rows of the file from its first line (no lines skipped); an empty preview when
// the file does not exist. Throws when the file exists but cannot be read.
TCsvPreview ReadCsvPreview(const std::string& fileName, char32_t delimiter, char32_t quote);

#include "import/readers/cell_range_text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "import/readers/set_of_cells.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {
constexpr int kMaxCol = 256;
constexpr int kMaxRow = 65536;  // a worksheet's last row

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Sign(int v) { return (v > 0) - (v < 0); }

// The ";"-separated items; a last item without ";" counts, an empty rest after the last ";" does not.
std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t semi = text.find(';', start);
    if (semi == std::string::npos) semi = text.size();
    items.push_back(text.substr(start, semi - start));
    start = semi + 1;
  }
  return items;
}

bool HasSemicolon(const std::string& text, size_t itemEnd) { return itemEnd < text.size(); }

std::string CellText(int col, int row) { return ColNumberToLetters(col) + RowNumberToText(row); }

// The state after one character of a cell-range text, -1 for an error. States: 0 start of an item,
// 1 first cell's letters, 2 its row, 3 after "-", 4 second cell's letters, 5 its row, 6 after a range.
int NextCellRangeState(int state, char c) {
  static const int kNext[7][4] = {
      // letter, digit, ";", "-"
      {1, -1, -1, -1}, {1, 2, -1, -1}, {-1, 2, 0, 3}, {4, -1, -1, -1},
      {4, 5, -1, -1},  {-1, 5, 6, -1}, {1, -1, -1, -1},
  };
  int input = IsLetter(c) ? 0 : IsDigit(c) ? 1 : c == ';' ? 2 : c == '-' ? 3 : -1;
  return input < 0 ? -1 : kNext[state][input];
}

// Letters of a worksheet column: "A" to "IV".
bool IsSheetColumn(const std::string& letters) {
  if (letters.size() > 2) return false;
  int value = 0;
  for (char c : letters) value = value * 26 + (c - 'A' + 1);
  return value <= kMaxCol;
}

// A cell that a worksheet can hold; a range may reach past the last row (it is cut there), but
// not lie wholly beyond it.
bool IsSheetCell(const std::string& letters, int row) { return IsSheetColumn(letters) && row >= 1 && row <= kMaxRow; }
bool IsSheetRange(const std::string& letters1, int row1, const std::string& letters2, int row2) {
  return IsSheetColumn(letters1) && IsSheetColumn(letters2) && row1 >= 1 && row2 >= 1 &&
         std::min(row1, row2) <= kMaxRow;
}

// Calls line(col1, row1, col2, row2) for each item of the text in order, a cell giving its position
// twice, or answers false when the text is not valid (also for a range that lies in neither one row
// nor one column). Texts reach here trimmed, without blanks, in upper case and ending with ";".
template <class TLine>
bool ScanCellRanges(const std::string& text, TLine line) {
  int state = 0;
  std::string letters1, digits1, letters2, digits2;
  for (char c : text) {
    int next = NextCellRangeState(state, c);
    switch (next) {
      case -1:
        return false;
      case 0: {
        int col = LettersToColNumber(letters1), row = TextToRowNumber(digits1);
        if (!IsSheetCell(letters1, row)) return false;
        line(col, row, col, row);
        break;
      }
      case 1:
        if (state != 1) letters1.clear(), digits1.clear();
        letters1 += c;
        break;
      case 2:
        digits1 += c;
        break;
      case 4:
        if (state != 4) letters2.clear(), digits2.clear();
        letters2 += c;
        break;
      case 5:
        digits2 += c;
        break;
      case 6: {
        // The second end's row is read first: when both are too large, its text is the one reported.
        int row2 = TextToRowNumber(digits2), row1 = TextToRowNumber(digits1);
        int col1 = LettersToColNumber(letters1), col2 = LettersToColNumber(letters2);
        if ((row1 != row2 && col1 != col2) || !IsSheetRange(letters1, row1, letters2, row2)) return false;
        line(col1, row1, col2, row2);
        break;
      }
    }
    state = next;
  }
  return state == 0 || state == 6;
}

// Trimmed, without blanks, upper case, ending with ";"; empty for an empty text.
std::string NormalizedText(const std::string& text) {
  std::string result = AnsiUpperCase(Trim(text));
  result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
  if (!result.empty() && result.back() != ';') result += ';';
  return result;
}

// First and last cell of an item with its direction along the line (0 for a single cell).
struct TSpan {
  int col1, row1, col2, row2;
  bool IsCell() const { return col1 == col2 && row1 == row2; }
};

TSpan SpanOf(const std::string& item) {
  TSpan s{};
  SplitRange(item, s.col1, s.row1, s.col2, s.row2);
  return s;
}

std::string SpanText(const TSpan& s) {
  return s.IsCell() ? CellText(s.col1, s.row1) : CellText(s.col1, s.row1) + "-" + CellText(s.col2, s.row2);
}

// A and B merge when B goes on where A ends, one step further along the same column (or row) and in
// the same direction as A and B themselves run, so that the merged range names the same cells.
bool MergeAlong(int lineA, int lineB, int firstA, int lastA, int firstB, int lastB, bool crossA, bool crossB) {
  if (crossA || crossB || lineA != lineB) return false;
  int step = firstB - lastA;
  if (step != 1 && step != -1) return false;
  int dirA = Sign(lastA - firstA), dirB = Sign(lastB - firstB);
  return (dirA == 0 || dirA == step) && (dirB == 0 || dirB == step);
}

bool Merge(const TSpan& a, const TSpan& b, TSpan& merged) {
  bool inColumn = MergeAlong(a.col1, b.col1, a.row1, a.row2, b.row1, b.row2, a.col1 != a.col2, b.col1 != b.col2);
  bool inRow = MergeAlong(a.row1, b.row1, a.col1, a.col2, b.col1, b.col2, a.row1 != a.row2, b.row1 != b.row2);
  if (!inColumn && !inRow) return false;
  merged = TSpan{a.col1, a.row1, b.col2, b.row2};
  return true;
}

enum class TSkipAxis { Rows, Cols };

std::string RemoveSkipped(const std::string& text, int skip, TSkipAxis axis) {
  if (skip <= 0) return text;
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t semi = text.find(';', start);
    if (semi == std::string::npos) semi = text.size();
    std::string item = text.substr(start, semi - start);
    std::string itemWithEnd = text.substr(start, semi - start + (HasSemicolon(text, semi) ? 1 : 0));
    start = semi + 1;

    int col1, row1, col2, row2;
    SplitRange(item, col1, row1, col2, row2);
    int kind = RangeKind(item);
    // Along the skipped axis: "across" is the kind whose two ends may differ on that axis.
    int acrossKind = axis == TSkipAxis::Rows ? 1 : 2;
    int first = axis == TSkipAxis::Rows ? row1 : col1;
    int second = axis == TSkipAxis::Rows ? row2 : col2;
    if (kind != acrossKind) {
      if (first > skip) result += itemWithEnd;
      continue;
    }
    if (first <= skip && second <= skip) continue;
    first = std::max(skip + 1, first);
    second = std::max(skip + 1, second);
    if (axis == TSkipAxis::Rows)
      result += CellText(col1, first) + "-" + CellText(col2, second) + ";";
    else
      result += CellText(first, row1) + "-" + CellText(second, row2) + ";";
  }
  return result;
}
}  // namespace

std::string ColNumberToLetters(int col) {
  if (col < 1) return {};
  int q = (col - 1) / 26, r = (col - 1) % 26;
  std::string letters;
  if (q > 0) letters += static_cast<char>('A' + q - 1);
  letters += static_cast<char>('A' + r);
  return letters;
}

std::string RowNumberToText(int row) { return std::to_string(row); }

int LettersToColNumber(const std::string& letters) {
  if (letters.empty()) return 0;
  if (letters.size() > 2) return kMaxCol;
  int value = AsciiUpperChar(letters.back()) - 'A' + 1;
  if (letters.size() == 2) value += (AsciiUpperChar(letters[0]) - 'A' + 1) * 26;
  return std::min(value, kMaxCol);
}

int TextToRowNumber(const std::string& digits) {
  int64_t value = 0;
  if (!TryStrToInt64(digits, value) || value < INT_MIN || value > INT_MAX)
    throw EConvertError(Format("'%s' is not a valid integer value", digits.c_str()));
  return static_cast<int>(value);
}

bool ParseCellRanges(TSetOfCells* set, const std::string& text) {
  if (set) set->Clear();
  auto addLine = [set](int col1, int row1, int col2, int row2) {
    if (set) set->AddLine(col1, row1, col2, row2);
  };
  if (ScanCellRanges(NormalizedText(text), addLine)) return true;
  if (set) set->Clear();
  return false;
}

bool ParseCellLines(const std::string& text, std::vector<TCellLine>& lines) {
  lines.clear();
  auto addLine = [&lines](int col1, int row1, int col2, int row2) { lines.push_back({col1, row1, col2, row2}); };
  if (ScanCellRanges(NormalizedText(text), addLine)) return true;
  lines.clear();
  return false;
}

bool CellInRanges(const std::string& text, int col, int row) {
  if (!ParseCellRanges(nullptr, text)) return false;
  for (const std::string& item : Items(NormalizedText(text))) {
    TSpan s = SpanOf(item);
    if ((s.col1 == col && s.row1 == row) || (s.col2 == col && s.row2 == row)) return true;
    int kind = RangeKind(item);
    if (kind == 1 && s.col1 == col && row >= std::min(s.row1, s.row2) && row <= std::max(s.row1, s.row2)) return true;
    if (kind == 2 && s.row1 == row && col >= std::min(s.col1, s.col2) && col <= std::max(s.col1, s.col2)) return true;
  }
  return false;
}

std::string CompactCellRanges(const std::string& text) {
  std::string result(Trim(text));
  if (result.empty() || !ParseCellRanges(nullptr, result)) return result;
  if (result.back() != ';') result += ';';
  std::vector<std::string> items = Items(AnsiUpperCase(result));
  auto simplify = [](std::string& item) {
    if (item.find('-') != std::string::npos && SpanOf(item).IsCell()) item = SpanText(SpanOf(item));
  };
  for (size_t i = 0; i < items.size();) {
    simplify(items[i]);
    if (i + 1 >= items.size()) break;
    simplify(items[i + 1]);
    TSpan merged{};
    if (Merge(SpanOf(items[i]), SpanOf(items[i + 1]), merged)) {
      items[i] = SpanText(merged);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
      ++i;
    }
  }
  result.clear();
  for (const std::string& item : items) result += item + ";";
  return result;
}

void SplitCell(const std::string& item, int& col, int& row) {
  size_t i = 0;
  while (i < item.size() && item[i] == ' ') ++i;
  std::string letters;
  while (i < item.size() && IsLetter(AsciiUpperChar(item[i]))) letters += item[i++];
  long long value = 0;
  while (i < item.size() && IsDigit(item[i])) {
    value = std::min<long long>(value * 10 + (item[i++] - '0'), INT_MAX);
  }
  col = LettersToColNumber(letters);
  row = static_cast<int>(value);
}

void SplitRange(const std::string& item, int& col1, int& row1, int& col2, int& row2) {
  size_t dash = item.find('-');
  SplitCell(item.substr(0, dash), col1, row1);
  if (dash == std::string::npos) {
    col2 = col1;
    row2 = row1;
  } else {
    SplitCell(item.substr(dash + 1), col2, row2);
  }
}

int RangeKind(const std::string& item) {
  if (item.find('-') == std::string::npos) return 0;
  int col1, row1, col2, row2;
  SplitRange(item, col1, row1, col2, row2);
  if (col1 == col2) return 1;
  if (row1 == row2) return 2;
  return 0;
}

std::string RemoveSkippedRows(const std::string& text, int skipRows) {
  return RemoveSkipped(text, skipRows, TSkipAxis::Rows);
}

std::string RemoveSkippedCols(const std::string& text, int skipCols) {
  return RemoveSkipped(text, skipCols, TSkipAxis::Cols);
}

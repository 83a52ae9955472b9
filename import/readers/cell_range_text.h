#pragma once
// Cell-range texts: cells and straight ranges separated by ";", such as A2-A40;C7. Columns are
// letters "A".."IV", rows decimal numbers; both count from 1.
#include <string>
#include <vector>

class TSetOfCells;

std::string ColNumberToLetters(int col);
std::string RowNumberToText(int row);
int LettersToColNumber(const std::string& letters);
// The decimal number; EConvertError when the text is not one or does not fit.
int TextToRowNumber(const std::string& digits);

// Validates the text (blanks and letter case do not matter; the last ";" may be left out; a cell
// must be one a worksheet holds: columns "A" to "IV", rows 1 to 65536, which a range may reach past
// but not lie wholly beyond) and, when
// a set is given, empties it and fills it with the cells in text order. False for an invalid text,
// which leaves the set empty.
bool ParseCellRanges(TSetOfCells* set, const std::string& text);
// One item of a text: both ends, which share their column or their row (a cell gives its position
// twice). Its cells go from the first end to the second.
struct TCellLine {
  int Col1, Row1, Col2, Row2;
};
// The items of a valid text in order; false for an invalid text, which leaves lines empty.
bool ParseCellLines(const std::string& text, std::vector<TCellLine>& lines);
// True when the text is valid and one of its items holds the cell.
bool CellInRanges(const std::string& text, int col, int row);
// The text as typed, trimmed; when valid, upper case with neighbouring cells merged into ranges.
std::string CompactCellRanges(const std::string& text);

// One item of a text (no ";"): its leading letters and the digits after them.
void SplitCell(const std::string& item, int& col, int& row);
// Both ends of a range item ("cell-cell"); an item without "-" gives its cell twice.
void SplitRange(const std::string& item, int& col1, int& row1, int& col2, int& row2);
// 0 a cell or a range that is not straight, 1 a range within one column (also one whose ends are
// equal), 2 a range within one row.
int RangeKind(const std::string& item);

// The text without the items that lie wholly in the first rows (columns); ranges that reach into
// them start after them instead.
std::string RemoveSkippedRows(const std::string& text, int skipRows);
std::string RemoveSkippedCols(const std::string& text, int skipCols);

/*
 * Checks the text form of cell ranges and the cell sets built from it: column letters, parsing in
 * text order, rejection of cells no sheet holds, skipped rows and columns, limits on expansion,
 * membership, compaction, and values shared by several sets. CellsOf lists a set's cells in its
 * own index order, so each comparison checks order as well as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "import/readers/cell_range_text.h"
#include "import/readers/set_of_cells.h"
#include "platform/errors.h"

namespace {
using TCells = std::vector<std::pair<int, int>>;  // column, row

TCells CellsOf(const TSetOfCells& set) {
  TCells cells;
  for (int i = 0; i < set.Count(); ++i) cells.emplace_back(set.GetCell(i).Col, set.GetCell(i).Row);
  return cells;
}
}  // namespace

TEST(CellRanges, ColumnLetters) {
  struct Case {
    int col;
    const char* letters;
  };
  // Letters count in base 26 with no zero digit: AA is 1*26+1 = 27 and IV is 9*26+22 = 256.
  for (const Case& c : {Case{1, "A"}, Case{26, "Z"}, Case{27, "AA"}, Case{28, "AB"}, Case{52, "AZ"}, Case{256, "IV"}}) {
    EXPECT_EQ(ColNumberToLetters(c.col), c.letters);
    EXPECT_EQ(LettersToColNumber(c.letters), c.col);
  }
  // Past IV the conversion is capped rather than refused: ZZ would be 26*26+26 = 702 but yields
  // 256.
  for (const char* capped : {"IW", "ZZ", "ABC"}) EXPECT_EQ(LettersToColNumber(capped), 256) << capped;
}

TEST(CellRanges, ParsesCellsInTextOrder) {
  struct Case {
    const char* text;
    TCells cells;
  };
  // A range steps from its first cell toward its last, backwards when the last comes first (C1-A1
  // gives columns 3, 2, 1). Lowercase and spaces around items are accepted, and blank text
  // succeeds with no cells.
  const Case cases[] = {
      {" a1 ; b2 ", {{1, 1}, {2, 2}}},
      {"A1-A1", {{1, 1}}},
      {"C1-A1", {{3, 1}, {2, 1}, {1, 1}}},
      {"A3-A1;C2;", {{1, 3}, {1, 2}, {1, 1}, {3, 2}}},
      {"AY3-BB3", {{51, 3}, {52, 3}, {53, 3}, {54, 3}}},
      {"IV65536", {{256, 65536}}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    TSetOfCells set;
    // The stale cell shows that a successful parse replaces the set's contents instead of
    // appending to them.
    set.AddCell(TCell(9, 9, "stale"));
    EXPECT_TRUE(ParseCellRanges(&set, c.text)) << c.text;
    EXPECT_EQ(CellsOf(set), c.cells) << c.text;
    EXPECT_TRUE(ParseCellRanges(nullptr, c.text)) << c.text;
  }
}

TEST(CellRanges, RejectsInvalidTexts) {
  // Cells that no worksheet holds are refused too, rather than read from another cell (IW1 is no
  // IV1) or left out: a column past IV, row 0, a row past 65536 (a range may only reach past it).
  for (const char* text : {"A1-B2", "A", "A1-", "1A", "A1;;", "A1-B", "A1,B2", "A1 B2", "A-1", "A1-A2-A3", "IW2",
                           "IZ1", "AAA1", "C0", "A1;C0;A2", "A0-A5", "B3-IW3", "A65537", "A70000-A70005"}) {
    TSetOfCells set;
    set.AddCell(TCell(1, 1, ""));
    EXPECT_FALSE(ParseCellRanges(&set, text)) << text;
    EXPECT_EQ(set.Count(), 0) << text;
    try {
      set.LoadCellRanges(text, 0, 0);
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Found errors in string of cells");
    }
  }
  EXPECT_THROW(ParseCellRanges(nullptr, "A99999999999"), EConvertError);
}

TEST(CellRanges, SkippedRowsAndColumns) {
  struct Case {
    const char* text;
    int skipRows, skipCols;
    const char* result;
  };
  // Skipping row 1 moves A1-A10 to A2-A10 and drops B1, while A5-A3 keeps all its rows past 2. A
  // range lying wholly in skipped rows or columns disappears, and a rewritten text ends with ';'
  // while one with nothing skipped comes back unchanged.
  const Case cases[] = {
      {"A1-A10;B1;C5", 1, 0, "A2-A10;C5"},
      {"A1-A2", 2, 0, ""},
      {"A2-A5", 2, 0, "A3-A5;"},
      {"A5-A3", 2, 0, "A5-A3;"},
      {"A1-C1;B2", 1, 0, "B2"},
      {"A1-C1", 0, 1, "B1-C1;"},
      {"A1-A9;B3", 0, 1, "B3"},
      {"A1-B1", 0, 2, ""},
      {"A1-A10;C1-D1", 0, 0, "A1-A10;C1-D1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RemoveSkippedCols(RemoveSkippedRows(c.text, c.skipRows), c.skipCols), c.result)
        << c.text << " rows " << c.skipRows << " cols " << c.skipCols;

  TSetOfCells set;
  set.LoadCellRanges("a1-a4", 2, 0);
  EXPECT_EQ(CellsOf(set), (TCells{{1, 3}, {1, 4}}));
}

// A range is never expanded beyond the area a sheet can hold, or the area given.
TEST(CellRanges, RangesStayWithinTheArea) {
  struct Case {
    const char* text;
    TCellArea area;
    int count;
    TCellPlace first, last;  // Number unused
  };
  // In the default area A1-A2147483647 stops at row 65536, and its reverse starts there and runs
  // down to row 3, giving 65534 cells. With columns 2-3 and rows 2-4, C4-A4 keeps C4 and B4, B1-B9
  // keeps B2 to B4, and D3 is dropped: 5 cells.
  const Case cases[] = {
      {"A1-A2147483647", TCellArea(), 65536, {0, 1, 1}, {0, 1, 65536}},
      {"A2147483647-A3", TCellArea(), 65534, {0, 1, 65536}, {0, 1, 3}},
      {"A1-A2147483647", TCellArea{1, 256, 1, 10}, 10, {0, 1, 1}, {0, 1, 10}},
      {"C4-A4;B1-B9;D3", TCellArea{2, 3, 2, 4}, 5, {0, 3, 4}, {0, 2, 4}},
      {"E1-E3;A1", TCellArea{2, 3, 2, 4}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSetOfCells set;
    set.LoadCellRanges(c.text, 0, 0, c.area);
    ASSERT_EQ(set.Count(), c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(set.GetPlace(0).Col, c.first.Col);
    EXPECT_EQ(set.GetPlace(0).Row, c.first.Row);
    EXPECT_EQ(set.GetPlace(c.count - 1).Col, c.last.Col);
    EXPECT_EQ(set.GetPlace(c.count - 1).Row, c.last.Row);
  }
}

TEST(CellRanges, CellInRanges) {
  struct Case {
    const char* text;
    int col, row;
    bool in;
  };
  // A reversed range covers the rows between its ends; a1-b2, a text the parser refuses, does not
  // hold even its own corner.
  const Case cases[] = {
      {"B2", 2, 2, true},        {"B2", 2, 3, false},       {"A5-A1", 1, 3, true}, {"A5-A1", 1, 6, false},
      {"A1-D1;F9", 3, 1, true},  {"A1-D1;F9", 6, 9, true},  {"A1-D1", 3, 2, false}, {"a1-b2", 1, 1, false},
      {"C3-C3", 3, 3, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CellInRanges(c.text, c.col, c.row), c.in) << c.text << " " << c.col << "," << c.row;
}

// Compaction keeps the cells a text names and their order: it only joins items that continue each
// other in the same direction.
TEST(CellRanges, CompactsNeighbouringCells) {
  struct Case {
    const char* typed;
    const char* result;
  };
  // Consecutive cells or ranges in one direction merge (A1;A2;A3 into A1-A3) and a one-cell range
  // shrinks to its cell. A text that does not parse, such as one naming row 0, comes back
  // unchanged.
  const Case cases[] = {
      {"A1;A2;A3;C5", "A1-A3;C5;"}, {" a1-a1; b1 ", "A1-B1;"},     {"A3;A2;A1", "A3-A1;"},
      {"A1-A3;A4-A6", "A1-A6;"},    {"A1-A3;A2", "A1-A3;A2;"},    {"A3-A1;A2", "A3-A1;A2;"},
      {"A1;A2-A0", "A1;A2-A0"},    {"A1;A1", "A1;A1;"},          {"A1;B2", "A1;B2;"},
      {"A1-B2", "A1-B2"},           {"  ", ""},                   {"C7-C7", "C7;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompactCellRanges(c.typed), c.result) << c.typed;
    TSetOfCells typed, compacted;
    if (ParseCellRanges(&typed, c.typed)) {
      ASSERT_TRUE(ParseCellRanges(&compacted, CompactCellRanges(c.typed)));
      EXPECT_EQ(CellsOf(compacted), CellsOf(typed)) << c.typed;
    }
  }
}

TEST(CellRanges, ValuesReachEverySetThatHoldsTheCell) {
  TSetsOfCells sets;
  sets.InsertSet(0).LoadCellRanges("B3;B3", 0, 0);
  sets.InsertSet(1).LoadCellRanges("B5-B1", 0, 0);
  // Values are set while each set is sorted by column, and each set is put back in text order with
  // CompareByNumber before it is read.
  for (int i = 0; i < sets.Count(); ++i) sets.GetSet(i).SortCells(CompareByColumn);
  sets.SetCellValue(2, 3, "x");
  sets.SetCellValue(2, 4, "y");
  sets.SetCellValue(3, 3, "not mapped");
  for (int i = 0; i < sets.Count(); ++i) sets.GetSet(i).SortCells(CompareByNumber);

  const TSetOfCells& first = sets.GetSet(0);
  EXPECT_EQ(first.GetCell(0).Value, "x");
  EXPECT_EQ(first.GetCell(1).Value, "x");
  std::vector<std::string> second;
  for (int i = 0; i < sets.GetSet(1).Count(); ++i) second.push_back(sets.GetSet(1).GetCell(i).Value);
  // The second set holds B5 down to B1 in text order, so only its second and third cells, rows 4
  // and 3, get values.
  EXPECT_EQ(second, (std::vector<std::string>{"", "y", "x", "", ""}));
  EXPECT_THROW(sets.GetSet(2), EListError);
}

/*
 * Gathers, while a worksheet is read, the trimmed text of every cell that a map line's cell ranges
 * name, so that each line's N-th cell can be read by index afterwards. Prepare turns each line's
 * items into runs of rows within one column and lists, per column, the lines touching it. Every
 * cell call goes through Store, which writes one reference into each line's Refs at the cell's
 * place in the range text. Texts sit once in texts_, behind their length, and reference 0 means
 * empty. EndOfSheet, after the last cell, cuts the places past the used area.
 */
#include "import/readers/xls_cell_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "import/readers/biff_values.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {
constexpr int kMaxColumn = 256;  // "IV": no cell-range text names a column beyond it
constexpr size_t kReservedPerCell = 12;
constexpr size_t kMaxReserved = size_t{64} << 20;
constexpr size_t kRecentDates = 4096;  // a power of two

const char* const kOutsideYears = "is a sheet date outside the years 1 to 9999";
const char* const kMissingDay = "is a sheet date: 1900-02-29 does not exist";

// The top 12 bits of the product pick one of the kRecentDates slots; equal bits always give the
// same slot, and different values may share one.
size_t DateSlot(TDateTime value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 52) & (kRecentDates - 1);
}
}  // namespace

void TXLSCellTexts::Prepare(const std::vector<std::vector<TCellLine>>& itemsOfLines,
                            const std::vector<TCellTextKind>& kinds) {
  Clear();
  linesOfColumn_.assign(kMaxColumn + 1, {});
  size_t cells = 0;
  for (size_t index = 0; index < itemsOfLines.size(); ++index) {
    const std::vector<TCellLine>& items = itemsOfLines[index];
    TLine& line = lines_.emplace_back();
    line.Items = items;
    line.Kind = index < kinds.size() ? kinds[index] : TCellTextKind::Text;
    line.Runs = RunsOf(items);
    size_t count = 0;
    int minCol = kMaxColumn + 1, maxCol = -1;
    for (const TRun& run : line.Runs) {
      count += static_cast<size_t>(int64_t{run.LastRow} - run.FirstRow + 1);
      minCol = std::min(minCol, run.Col);
      maxCol = std::max(maxCol, run.Col);
    }
    line.Refs.resize(count);
    cells += count;
    // A line is listed for every column between its first and last, even one without a run; a line
    // with no runs is listed nowhere.
    for (int col = std::max(minCol, 0); col <= std::min(maxCol, kMaxColumn); ++col)
      linesOfColumn_[static_cast<size_t>(col)].push_back(static_cast<int>(index));
  }
  // Room for short texts in every cell at once: growing by copies would touch the memory twice.
  texts_.reserve(std::min(cells * kReservedPerCell, kMaxReserved));
  // A placeholder takes offset 0, so no text starts there and a reference of 0 can mean an empty
  // cell.
  texts_.assign(1, '\0');
  recentDates_.assign(kRecentDates, TRecentDate());
}

// The cells of a straight item, from one end to the other.
static int CellCount(const TCellLine& item) {
  return std::abs(item.Row1 == item.Row2 ? item.Col2 - item.Col1 : item.Row2 - item.Row1) + 1;
}

// Counts the places at one end of the range text that lie past the reached area, walking items
// from that end. A whole item outside adds all its cells; the first item reaching inside adds only
// its part beyond and ends the walk, as a single cell does. Example: A1:A100 from the end, data to
// row 10, gives 90.
size_t TXLSCellTexts::CellsBeyond(const std::vector<TCellLine>& items, const TCellArea& reached, bool atStart) {
  size_t beyond = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    const TCellLine& item = items[atStart ? k : items.size() - 1 - k];
    if (item.Col1 == item.Col2 && item.Row1 == item.Row2) break;  // a cell named on its own
    const int cells = CellCount(item);
    const std::vector<TCellLine> inside = ClipCellLines({item}, reached);
    if (inside.empty()) {
      beyond += static_cast<size_t>(cells);
      continue;
    }
    TCellLine kept = item;
    if (atStart) {
      kept.Col1 = inside[0].Col1;
      kept.Row1 = inside[0].Row1;
    } else {
      kept.Col2 = inside[0].Col2;
      kept.Row2 = inside[0].Row2;
    }
    beyond += static_cast<size_t>(cells - CellCount(kept));
    break;
  }
  return beyond;
}

void TXLSCellTexts::EndOfSheet() {
  // Cells beyond the last used row or column; those before the first stay, so that ranges which
  // start at row 1 above the data keep their rows.
  const TCellArea reached{1, used_.LastCol, 1, used_.LastRow};
  // Rows [first, end) hold a cell of some set that is not a range's cell past the data.
  size_t first = SIZE_MAX, end = 0;
  for (const TLine& line : lines_) {
    const size_t count = line.Refs.size();
    const size_t leading = CellsBeyond(line.Items, reached, true);
    if (leading >= count) continue;  // the whole set lies past the data
    first = std::min(first, leading);
    end = std::max(end, count - CellsBeyond(line.Items, reached, false));
  }
  // No set reaches into the data, so every set is emptied.
  if (first == SIZE_MAX) first = end = 0;
  // Every set loses its first places and anything from end on. Example: with data to row 20,
  // ranges A1:A100 and B1:B5 give first 0 and end 20: the first keeps 20 places but lists 100, the
  // second keeps 5.
  droppedRows_ = first;
  for (TLine& line : lines_) {
    const size_t count = line.Refs.size();
    line.Listed = count > first ? count - first : 0;
    line.Refs.resize(std::min(count, end));
    line.Refs.erase(line.Refs.begin(), line.Refs.begin() + static_cast<std::ptrdiff_t>(std::min(first, line.Refs.size())));
    line.ItemHint = line.ItemStart = 0;
  }
}

void TXLSCellTexts::Clear() {
  used_ = TCellArea{0, -1, 0, -1};
  droppedRows_ = 0;
  texts_ = std::string();
  lines_.clear();
  linesOfColumn_.clear();
  sharedRefs_.clear();
  booleanRefs_[0] = booleanRefs_[1] = 0;
  recentDates_.clear();
  badDates_.clear();
}

// Turns items into runs of rows within one column, each holding the range-text number of its first
// row and a step of 1 or -1. A row item gives a run per cell. A column item gives one run: A5:A3
// after two cells runs rows 3 to 5 from number 5, step -1.
std::vector<TXLSCellTexts::TRun> TXLSCellTexts::RunsOf(const std::vector<TCellLine>& items) {
  std::vector<TRun> runs;
  int number = 0;  // the cells' places in the range text so far
  for (const TCellLine& item : items) {
    if (item.Row1 == item.Row2) {  // along the row, so that equal ends give one cell
      int step = (item.Col2 > item.Col1) - (item.Col2 < item.Col1);
      for (int col = item.Col1;; col += step) {
        runs.push_back(TRun{col, item.Row1, item.Row1, ++number, 1});
        if (col == item.Col2) break;
      }
    } else {
      int count = std::abs(item.Row2 - item.Row1) + 1;
      if (item.Row1 < item.Row2)
        runs.push_back(TRun{item.Col1, item.Row1, item.Row2, number + 1, 1});
      else
        runs.push_back(TRun{item.Col1, item.Row2, item.Row1, number + count, -1});
      number += count;
    }
  }
  auto before = [](const TRun& a, const TRun& b) { return a.Col != b.Col ? a.Col < b.Col : a.FirstRow < b.FirstRow; };
  std::sort(runs.begin(), runs.end(), before);
  // Overlapping runs in one column, as with a cell named twice, make the runs be built again cell
  // by cell from a sorted set.
  for (size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].Col != runs[i - 1].Col || runs[i].FirstRow > runs[i - 1].LastRow) continue;
    TSetOfCells set;
    for (const TCellLine& item : items) set.AddLine(item.Col1, item.Row1, item.Col2, item.Row2);
    set.SortCells(CompareByColumn);
    return RunsOf(set);
  }
  return runs;
}

// Merges the cells of a column-sorted set into runs: a cell joins when it is one row further down
// and its number moves by the run's step, either 1 or -1 while the run has one row. (A3,#7),
// (A4,#6), (A5,#5) make one run with step -1.
std::vector<TXLSCellTexts::TRun> TXLSCellTexts::RunsOf(const TSetOfCells& set) {
  std::vector<TRun> runs;
  for (int i = 0; i < set.Count(); ++i) {
    const TCellPlace& place = set.GetPlace(i);
    if (!runs.empty()) {
      TRun& run = runs.back();
      int64_t step = int64_t{place.Number} - run.NumberAt(run.LastRow);
      bool longer = run.LastRow > run.FirstRow;
      if (place.Col == run.Col && int64_t{place.Row} == int64_t{run.LastRow} + 1 &&
          (longer ? step == run.NumberStep : step == 1 || step == -1)) {
        run.LastRow = place.Row;
        run.NumberStep = static_cast<int>(step);
        continue;
      }
    }
    runs.push_back(TRun{place.Col, place.Row, place.Row, place.Number, 1});
  }
  return runs;
}

// Places are counted from before the dropped rows, since Items still name them. ItemStart is the
// first place of item ItemHint: in-order asking resumes there, while asking for an earlier place
// starts over. Example: for A1:A3 then C10:C8, 0-based place 4 is row 9. A place past every item
// gives 0.
int TXLSCellTexts::RowOf(int line, size_t index) const {
  const TLine& set = lines_[static_cast<size_t>(line)];
  index += droppedRows_;
  if (index < set.ItemStart) set.ItemHint = set.ItemStart = 0;
  for (; set.ItemHint < set.Items.size(); ++set.ItemHint) {
    const TCellLine& item = set.Items[set.ItemHint];
    bool alongRow = item.Row1 == item.Row2;
    size_t count = static_cast<size_t>(std::abs(alongRow ? item.Col2 - item.Col1 : item.Row2 - item.Row1)) + 1;
    size_t offset = index - set.ItemStart;
    if (offset < count) {
      if (alongRow) return item.Row1;
      return item.Row1 + (item.Row2 > item.Row1 ? 1 : -1) * static_cast<int>(offset);
    }
    set.ItemStart += count;
  }
  set.ItemHint = set.ItemStart = 0;
  return 0;
}

std::string_view TXLSCellTexts::TextAt(TRef ref) const {
  // kOffset strips the mark bits. The length comes in 7-bit groups, low first, with a set high bit
  // meaning more follow: 0xAC 0x02 give 44 + 2*128 = 300.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(texts_.data()) + (ref & kOffset);
  size_t length = 0;
  for (int shift = 0;; shift += 7) {
    unsigned char byte = *p++;
    length |= size_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) break;
  }
  return {reinterpret_cast<const char*>(p), length};
}

// The text is written behind a one-byte length and trimmed in place; a length of 128 or more
// takes more bytes, which the text moves up for.
TXLSCellTexts::TRef TXLSCellTexts::Append(const auto& append) {
  size_t start = texts_.size();
  texts_ += '\0';
  append(texts_);
  std::string_view written(texts_.data() + start + 1, texts_.size() - start - 1);
  std::string_view text = Trim(written);
  if (text.empty()) {
    texts_.resize(start);
    return 0;
  }
  size_t length = text.size();
  // Leading blanks were trimmed, so the text moves down to just behind the length byte.
  if (text.data() != written.data()) std::memmove(texts_.data() + start + 1, text.data(), length);
  texts_.resize(start + 1 + length);
  char prefix[10];
  size_t bytes = 0;
  for (size_t rest = length;; rest >>= 7) {
    prefix[bytes++] = static_cast<char>((rest & 0x7F) | (rest > 0x7F ? 0x80 : 0));
    if (rest <= 0x7F) break;
  }
  texts_[start] = prefix[0];
  if (bytes > 1) texts_.insert(start + 1, prefix + 1, bytes - 1);
  return start;
}

// The runs that hold a position follow each other (a cell named twice lies in two of them).
template <class TMake>
void TXLSCellTexts::Store(int col, int row, TMake make) {
  // Columns and rows arrive 0-based and are made 1-based; columns past 256 are ignored.
  if (col + 1 > kMaxColumn) return;
  ++col;
  ++row;
  if (used_.LastCol < used_.FirstCol) {
    used_ = TCellArea{col, col, row, row};
  } else {
    used_.FirstCol = std::min(used_.FirstCol, col);
    used_.LastCol = std::max(used_.LastCol, col);
    used_.FirstRow = std::min(used_.FirstRow, row);
    used_.LastRow = std::max(used_.LastRow, row);
  }
  bool made[3] = {};
  TRef refs[3] = {};
  for (int index : linesOfColumn_[static_cast<size_t>(col)]) {
    TLine& line = lines_[static_cast<size_t>(index)];
    const std::vector<TRun>& runs = line.Runs;
    size_t r = line.Hint;
    // The hint is kept only when its run is the first to hold the cell; else lower_bound finds the
    // column's first run whose last row reaches the row.
    if (r >= runs.size() || !runs[r].Holds(col, row) || (r > 0 && runs[r - 1].Holds(col, row))) {
      r = static_cast<size_t>(std::lower_bound(runs.begin(), runs.end(), std::make_pair(col, row),
                                               [](const TRun& run, const std::pair<int, int>& at) {
                                                 return run.Col != at.first ? run.Col < at.first
                                                                            : run.LastRow < at.second;
                                               }) -
                              runs.begin());
      if (r >= runs.size() || !runs[r].Holds(col, row)) continue;
      line.Hint = r;
    }
    const size_t kind = static_cast<size_t>(line.Kind);
    // The text is made at most once per kind for each cell, and lines of the same kind share its
    // reference.
    if (!made[kind]) {
      refs[kind] = make(line.Kind);
      made[kind] = true;
    }
    const TRef ref = refs[kind];
    // Each run holding the position gets the reference at the cell's place in the range text.
    for (; r < runs.size() && runs[r].Holds(col, row); ++r)
      line.Refs[static_cast<size_t>(runs[r].NumberAt(row) - 1)] = ref;
  }
}

void TXLSCellTexts::NumberCell(int col, int row, double value) {
  Store(col, row, [&](TCellTextKind kind) {
    const bool shortest = kind == TCellTextKind::Number;
    return Append([value, shortest](std::string& out) { AppendSheetNumber(out, value, shortest); });
  });
}

void TXLSCellTexts::DateCell(int col, int row, TDateTime value, bool timeOfDay) {
  // A value outside the years is written as its number, with that problem.
  if (!IsDateTimeInRange(value)) return BadDateCell(col, row, value, kOutsideYears);
  Store(col, row, [&](TCellTextKind kind) {
    TRecentDate& recent = recentDates_[DateSlot(value)];
    // Compared by their bits, so that 0.0 and -0.0 keep their own texts.
    if (std::memcmp(&recent.Value, &value, sizeof value) != 0) recent = TRecentDate{value};
    // A slot replaced for another value loses both its texts. Columns not of date kind get the
    // date text, date columns the ISO form marked with kDateMark; each is made once while the slot
    // holds this value.
    if (kind != TCellTextKind::Date) {
      if (recent.Text == 0) recent.Text = Append([value](std::string& out) { AppendDateTimeText(out, value); });
      return recent.Text;
    }
    if (recent.ServerForm == 0)
      recent.ServerForm = Append([value](std::string& out) { AppendIsoDateTime(out, value); }) | kDateMark;
    // A time cell's day is its date system's first (1899-12-30 or 1904-01-01): its mark tells a TIME
    // column that it is a time alone.
    return timeOfDay ? recent.ServerForm | kTimeOfDayMark : recent.ServerForm;
  });
}

void TXLSCellTexts::MissingDateCell(int col, int row, double serial) {
  // The serial is written as a number, with the problem that this day does not exist.
  BadDateCell(col, row, serial, kMissingDay);
}

void TXLSCellTexts::BadDateCell(int col, int row, double value, const char* problem) {
  Store(col, row, [&](TCellTextKind) {
    TRef ref = Append([value](std::string& out) { AppendFloatText(out, value); });
    // A problem is recorded, with its reference, only for a text that is not empty.
    if (ref != 0) badDates_.push_back({ref, problem});
    return ref;
  });
}

void TXLSCellTexts::StringCell(int col, int row, const std::string& value) {
  Store(col, row, [&](TCellTextKind) { return Append([&value](std::string& out) { out += value; }); });
}

void TXLSCellTexts::SharedStringCell(int col, int row, uint32_t index, const std::string& value) {
  // Grown to the index on demand, with 0 for a shared string not yet written; each index's text is
  // then appended once and reused by every cell naming it.
  if (index >= sharedRefs_.size()) sharedRefs_.resize(static_cast<size_t>(index) + 1, 0);
  Store(col, row, [&](TCellTextKind) {
    TRef& shared = sharedRefs_[index];
    if (shared == 0) shared = Append([&value](std::string& out) { out += value; });
    return shared;
  });
}

void TXLSCellTexts::BooleanCell(int col, int row, bool value) {
  Store(col, row, [&](TCellTextKind) {
    TRef& made = booleanRefs_[value ? 1 : 0];
    if (made == 0) made = Append([value](std::string& out) { out += value ? "true" : "false"; });
    return made;
  });
}

/*
 * In-memory rows behind TMemoryDataSet: each row keeps an id (its bookmark) and its values, and
 * current_ is a zero-based cursor, -1 before the first row and RowCount() past the last.
 * ReadRecord moves the cursor by mode and copies the row into the buffer. Posts and deletes first
 * pass PostCheck or DeleteCheck and the unique key, then change rows_ and log one line. Bookmarks
 * are searched by id, so they survive inserts and deletes.
 */
#include "tests/support/memory_dataset.h"

#include "platform/string_utils.h"
#include "platform/variant_convert.h"

namespace {

std::string ValueText(const TVariant& v) { return v.IsNull() ? "NULL" : VariantToText(v); }

// Splits on ';' or ',', trims each piece and drops empty ones: "a; ,b" gives {"a", "b"}. On the
// last piece end is npos, and substr clamps the length to the rest of the text.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> result;
  size_t start = 0;
  for (;;) {
    size_t end = names.find_first_of(";,", start);
    std::string_view name = Trim(std::string_view(names).substr(start, end - start));
    if (!name.empty()) result.emplace_back(name);
    if (end == std::string::npos) return result;
    start = end + 1;
  }
}

}  // namespace

void TMemoryDataSet::AddRow(std::vector<TVariant> values) { rows_.push_back({nextId_++, std::move(values)}); }

std::string TMemoryDataSet::RowText(int index) const {
  std::string text;
  for (const TVariant& v : Row(index)) {
    if (!text.empty()) text += '|';
    text += ValueText(v);
  }
  return text;
}

void TMemoryDataSet::OpenQuery() {
  if (!OpenError.empty()) throw EDatabaseError(OpenError);
  current_ = -1;
}

TGetResult TMemoryDataSet::ReadRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) {
  // For gmPrior from past the last row, min() keeps it in range: with 3 rows and current_ 3,
  // target is 2, the last row.
  int target = mode == gmNext ? current_ + 1 : mode == gmPrior ? std::min(current_, RowCount()) - 1 : current_;
  // A failed move leaves current_ where it was.
  if (target < 0) return mode == gmCurrent ? grError : grBOF;
  if (target >= RowCount()) {
    if (mode == gmCurrent && doCheck) throw EDatabaseError("No more records");
    return mode == gmCurrent ? grError : grEOF;
  }
  current_ = target;
  buffer.Values = rows_[target].Values;
  buffer.Bookmark = rows_[target].Id;
  buffer.BookmarkFlag = bfCurrent;
  return grOK;
}

void TMemoryDataSet::MoveToRecordNumber(int recNo) {
  // Clamps recNo to 1..RowCount(), so 0 means the first row; with no rows the cursor becomes -1.
  current_ = std::min(std::max(recNo, 1), RowCount()) - 1;
}

void TMemoryDataSet::CheckUniqueKey(const std::vector<TVariant>& values, int ownIndex) const {
  if (UniqueKey.empty()) return;
  std::vector<int> columns;
  for (const std::string& name : UniqueKey) columns.push_back(FieldDefs.IndexOf(name));
  for (int i = 0; i < RowCount(); ++i) {
    // When editing, the row's own old values are skipped, so an unchanged key does not clash with
    // itself.
    if (i == ownIndex) continue;
    bool same = true;
    for (int c : columns) same = same && rows_[i].Values[c] == values[c];
    if (same) throw EDatabaseError("Duplicate entry for key " + UniqueKey.front());
  }
}

void TMemoryDataSet::PostCurrentRecord() {
  std::vector<TVariant> values = ActiveBuffer().Values;
  // Pads a short buffer to one value per field, so CheckUniqueKey can index every key column.
  values.resize(FieldDefs.Count());
  if (PostCheck) {
    std::string refusal = PostCheck(values);
    if (!refusal.empty()) throw EDatabaseError(refusal);
  }
  bool editing = State() == dsEdit;
  CheckUniqueKey(values, editing ? current_ : -1);
  if (editing) {
    rows_[current_].Values = std::move(values);
    Log.push_back("UPDATE " + RowText(current_));
    return;
  }
  // A new record goes before the current one, or at the end when there is none (Append).
  if (current_ < 0 || current_ >= RowCount()) current_ = RowCount();
  // Ids come from nextId_ and are never reused, so an old bookmark never finds a new row.
  rows_.insert(rows_.begin() + current_, TRow{nextId_++, std::move(values)});
  Log.push_back("INSERT " + RowText(current_));
}

void TMemoryDataSet::DeleteCurrentRecord() {
  if (current_ < 0 || current_ >= RowCount()) return;
  if (DeleteCheck) {
    std::string refusal = DeleteCheck(rows_[current_].Values);
    if (!refusal.empty()) throw EDatabaseError(refusal);
  }
  Log.push_back("DELETE " + RowText(current_));
  rows_.erase(rows_.begin() + current_);
  // The cursor stays on the same index, which is now the next row, or moves to the last row;
  // deleting the only row gives -1.
  current_ = std::min(current_, RowCount() - 1);
}

bool TMemoryDataSet::LocateRecord(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                  TLocateOptions options) {
  ++LocateCount;
  std::vector<std::string> names = SplitNames(keyFields);
  if (names.empty()) return false;
  if (names.size() != keyValues.size()) throw EDatabaseError("Incorrect arguments number");
  // Asked as a server would be, it compares as a case-insensitive collation does.
  const bool ignoreCase = options.CaseInsensitive || options.AsServer;
  std::vector<int> columns;
  std::vector<std::string> keys;
  for (size_t k = 0; k < names.size(); ++k) {
    columns.push_back(FieldByName(names[k]).Index());
    // A null key becomes "NULL", the same text ValueText gives a null field, so null matches null.
    std::string key = keyValues[k].IsNull() ? "NULL" : ValueText(keyValues[k]);
    keys.push_back(ignoreCase ? AnsiUpperCase(key) : key);
  }
  for (int i = 0; i < RowCount(); ++i) {
    bool match = true;
    for (size_t k = 0; k < keys.size() && match; ++k) {
      std::string text = ValueText(rows_[i].Values[columns[k]]);
      if (ignoreCase) text = AnsiUpperCase(text);
      // PartialKey compares a prefix: key "AB" matches "ABC", but not "A".
      match = options.PartialKey ? text.compare(0, keys[k].size(), keys[k]) == 0 : text == keys[k];
    }
    if (match) {
      current_ = i;
      return true;
    }
  }
  return false;
}

int TMemoryDataSet::IndexOfId(TBookmark id) const {
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[i].Id == id) return i;
  return -1;
}

void TMemoryDataSet::GoToBookmark(TBookmark bookmark) {
  int index = IndexOfId(bookmark);
  if (index < 0) throw EDatabaseError("Bookmark not found");
  current_ = index;
}

int TMemoryDataSet::CompareBookmarkPositions(TBookmark a, TBookmark b) {
  int ia = IndexOfId(a), ib = IndexOfId(b);
  // A bookmark not found has index -1 and so sorts before every row found.
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

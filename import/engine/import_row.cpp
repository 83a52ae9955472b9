/*
 * Implements the row buffer and the generator list. Columns and generators are held through
 * unique_ptr, so references that Add and operator[] hand out stay valid after later Adds. SetValue
 * finds a column by binary search in the name list that BuildNameList sorts with case ignored.
 * That list maps each name to its map line position, which is used as the column index, so columns
 * must be added in map order before values are set.
 */
#include "import/engine/import_row.h"

#include <algorithm>

#include "import/engine/import_error.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

TQImportCol& TQImportRow::Add(std::string_view name, int destinationIndex) {
  auto col = std::make_unique<TQImportCol>();
  col->Name = std::string(Trim(name));
  col->DestinationIndex = destinationIndex;
  cols_.push_back(std::move(col));
  return *cols_.back();
}

std::string TRowPlace::Text() const {
  // Indexed by TRowPlaceKind's order: Kind rpRecord with Number 7 gives "record 7".
  static const char* const words[] = {"", "line ", "record ", "row "};
  return Kind == rpNone ? std::string() : words[Kind] + std::to_string(Number);
}

void TQImportRow::Clear() {
  Place = TRowPlace();
  cols_.clear();
  names_.clear();
}

void TQImportRow::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  cols_.erase(cols_.begin() + index);
}

void TQImportRow::ClearValues() {
  for (auto& col : cols_) {
    col->Value.clear();
    col->Problem.clear();
    col->CellDate = TCellDate::None;
  }
}

TQImportCol* TQImportRow::ColByName(std::string_view name) {
  for (auto& col : cols_)
    if (SameText(col->Name, name)) return col.get();
  return nullptr;
}

void TQImportRow::BuildNameList(const TStringList& map) {
  names_.clear();
  for (int i = 0; i < map.Count(); ++i) names_.push_back({std::string(Trim(map.Names(i))), i});
  // A stable sort keeps map order among names that differ only in case, so lower_bound in SetValue
  // lands on the earliest map line of such a name.
  std::stable_sort(names_.begin(), names_.end(),
                   [](const TNamePosition& a, const TNamePosition& b) { return CompareText(a.Name, b.Name) < 0; });
}

void TQImportRow::SetValue(std::string_view name, std::string_view value, bool asIs) {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const TNamePosition& a, std::string_view n) { return CompareText(a.Name, n) < 0; });
  // A position with no column in the buffer (position 5 when Count is 3) is ignored, just as an
  // unknown name is.
  if (it == names_.end() || !SameText(it->Name, name) || it->Position >= Count()) return;
  TQImportCol& col = *cols_[it->Position];
  if (asIs) {
    col.Value.assign(value);
    col.AsIs = true;
  } else {
    col.Value.assign(Trim(value));
  }
}

int64_t TQImportGenerator::Next() {
  // Counts in 64 bits; a counter that would pass their range fails rather than wraps.
  int64_t next;
  // With Value 9223372036854775800 and Step 10 the sum overflows, so this throws and Value keeps
  // its old value.
  if (__builtin_add_overflow(Value, Step, &next))
    throw EQImportError("The counter of column " + Name + " passes the range of 64-bit integers");
  Value = next;
  return Value;
}

TQImportGenerator& TQImportGenerators::Add(std::string_view name, int64_t start, int64_t step) {
  auto generator = std::make_unique<TQImportGenerator>();
  generator->Name = std::string(Trim(name));
  generator->Value = start;
  generator->Step = step;
  generators_.push_back(std::move(generator));
  return *generators_.back();
}

TQImportGenerator* TQImportGenerators::Find(std::string_view name) {
  // Trimmed because Add stores names trimmed.
  name = Trim(name);
  for (auto& generator : generators_)
    if (SameText(generator->Name, name)) return generator.get();
  return nullptr;
}

void TQImportGenerators::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  generators_.erase(generators_.begin() + index);
}

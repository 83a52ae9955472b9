#pragma once
// The row buffer of an import run (one column per mapped destination field, in map order, and one
// per destination field that has only a field format) and the run's value generators.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

// What a worksheet's date cell held, for a value that is that cell's: a date (with its time of day),
// or a time of day alone (a serial below 1, whose day is the date system's first).
enum class TCellDate : uint8_t { None, DateTime, TimeOfDay };

struct TQImportCol {
  std::string Value;
  // Why the source could not give the value (a damaged date or memo), naming it; empty when it could.
  // A row with such a column fails.
  std::string Problem;
  std::string Name;           // destination field name, trimmed
  bool AsIs = false;          // the value was stored untrimmed; stays set for the column's life
  // The value comes from a DBF logical field: a number or boolean column also takes its letters
  // (T, Y true; F, N false; ? unknown). Set by the source for the run.
  bool LogicalLetters = false;
  // The value is a worksheet date cell's, in the server's form (yyyy-mm-dd, then hh:nn:ss and
  // milliseconds when the time of day is not 0): date and time columns take the cell's value whatever
  // the formats say. Set by the source for every row; a field format that changes the value clears it.
  TCellDate CellDate = TCellDate::None;
  int DestinationIndex = -1;  // the field's position in the destination; -1 when there is none
};

// Where the row in the row buffer stands in its source, so that a failure can name it: the line of
// a text file where the row starts (from 1, header lines counted), the record number of a DBF table,
// the row of a worksheet (from 1).
enum TRowPlaceKind { rpNone, rpLine, rpRecord, rpRow };
struct TRowPlace {
  TRowPlaceKind Kind = rpNone;
  int64_t Number = 0;
  // "line 7", "record 7", "row 7"; empty for rpNone.
  std::string Text() const;
};

class TQImportRow {
 public:
  TRowPlace Place;  // set by the source for every row it reads


  int Count() const { return static_cast<int>(cols_.size()); }
  TQImportCol& operator[](int index) { return *cols_.at(index); }
  const TQImportCol& operator[](int index) const { return *cols_.at(index); }

  TQImportCol& Add(std::string_view name, int destinationIndex);
  void Clear();             // frees every column and the name list
  void Delete(int index);   // frees column `index`
  void ClearValues();       // empties every value and problem; names and positions stay
  TQImportCol* ColByName(std::string_view name);  // ASCII case-insensitive; nullptr when absent

  // The name list: for each map line's destination field, the line's position in the map, sorted
  // for a search that ignores case.
  void BuildNameList(const TStringList& map);
  // Stores `value` in the column at the map position of `name`, trimmed, or unchanged with the
  // column's as-is flag set. A name that is not in the list changes nothing.
  void SetValue(std::string_view name, std::string_view value, bool asIs = false);

 private:
  struct TNamePosition {
    std::string Name;
    int Position;
  };
  std::vector<std::unique_ptr<TQImportCol>> cols_;
  std::vector<TNamePosition> names_;
};

struct TQImportGenerator {
  std::string Name;
  int64_t Value = 0;  // the last value produced; at first the start value
  int64_t Step = 0;

  int64_t Next();  // adds Step to Value and answers the new Value
};

class TQImportGenerators {
 public:
  int Count() const { return static_cast<int>(generators_.size()); }
  TQImportGenerator& operator[](int index) { return *generators_.at(index); }
  TQImportGenerator& Add(std::string_view name, int64_t start, int64_t step);
  TQImportGenerator* Find(std::string_view name);  // trimmed, case-insensitive, first match
  void Delete(int index);
  void Clear() { generators_.clear(); }

 private:
  std::vector<std::unique_ptr<TQImportGenerator>> generators_;
};

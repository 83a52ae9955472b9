#pragma once
// The one conversion of a row-buffer value for its destination column, shared by both roads of an
// import: the text is read with the run's formats and answered in the server's own form ("."
// decimals, every digit of an integer or a DECIMAL, yyyy-mm-dd hh:nn:ss), as NULL, or as a failure
// that says why. Nothing is cut or clamped: a value that does not fit its column fails.
//
// Numbers: thousand separators are deleted and the run's decimal separator read (a "." reads as the
// decimal point too where it is not the thousand separator); integers are cut toward zero, DECIMAL
// values rounded to the column's decimals. An integer column also takes the run's true and false
// words (1 and 0). Dates are read by the run's short date format, date and time separators. An empty
// value, and a null word, of a number, date or time column is NULL; a text column takes an empty
// value as it stands and a null word as NULL.
#include <cstdint>
#include <string>
#include <string_view>

#include "import/engine/destination_column.h"
#include "import/engine/import_formats.h"
#include "import/engine/import_row.h"

enum class TConversion { Value, Null, Failed };

// The conversion of one run: its formats, with what they mean for every value told once.
class TValueConverter {
 public:
  // The run's formats, which must be the process's while values are converted.
  explicit TValueConverter(const TQImportFormats& formats);

  // Converts the column's value into `kind`. Value: the answer views the server's form, which is the
  // value itself where it already is one (most values: no copy), else `out`; Failed: it views why,
  // naming the value but not the column ("'abc' is not a number").
  std::string_view Convert(const TDestinationColumn& column, const TQImportCol& col, std::string& out,
                           TConversion& kind) const;

 private:
  TConversion ConvertOtherwise(const TDestinationColumn& column, const TQImportCol& col, std::string_view trimmed,
                               std::string& out, std::string_view& result) const;

  const TQImportFormats& formats_;
  bool quotation_;         // the run adds or removes quotation around texts
  bool pointDecimals_;     // "." is the decimal separator: "12.5" may be the server's form already
  bool isoDates_;          // yyyy-mm-dd with "-" and ":": "2024-03-05 10:30:00" may be too
  // The lengths of the null words: a value of another length is none.
  size_t shortestNullWord_ = SIZE_MAX;
  size_t longestNullWord_ = 0;
};

// Whether a value converted for a column of this kind is always plain: digits, "-", ".", ":" and
// blanks only (a number, a date or a time in the server's form).
inline bool ConvertsToPlainText(TColumnKind kind) {
  switch (kind) {
    case TColumnKind::Integer:
    case TColumnKind::Decimal:
    case TColumnKind::Float:
    case TColumnKind::Date:
    case TColumnKind::Time:
    case TColumnKind::DateTime:
      return true;
    default:
      return false;
  }
}

// A value quoted for a message: in single quotes, control characters escaped, long values shortened.
std::string QuotedValue(std::string_view value);

// The message of a value that does not convert or fit: "Column 'name': " and the reason.
std::string ColumnFailure(std::string_view column, std::string_view reason);
// The message of a NULL that meets a NOT NULL column that has no default: the server's own words.
std::string NullFailure(std::string_view column);

#pragma once
// Dates and times in the forms the server reads and writes: "YYYY-MM-DD", "HH:NN:SS" and
// "YYYY-MM-DD HH:NN:SS". Parsing reads fields at fixed positions and clamps them; it never fails.
#include <cstdint>
#include <string>

#include "platform/date_time.h"

// Date from positions 1-4, 6-7 and 9-10 (defaults 1, clamped to valid values), plus the time from
// the 8 characters at position 12 when the text is longer than 11 characters.
TDateTime ParseSqlDateTime(const std::string& text);
// A time "HH:NN:SS", or a date-time of at least 10 characters; shorter texts give 0.
TDateTime ParseSqlTime(const std::string& text);
// The PostgreSQL forms: as above, with fractional seconds ("12:00:00.25") added.
TDateTime ParseSqlTimeFraction(const std::string& text);
TDateTime ParseSqlDateTimeFraction(const std::string& text);
// A MySQL TIMESTAMP in its compact digit form ("20031225143000") with separators inserted.
std::string ExpandCompactTimestamp(const std::string& text);

std::string PadNumber(int16_t number, int width);
std::string FormatSqlDate(TDateTime value);
std::string FormatSqlTime(TDateTime value);  // milliseconds dropped
// Date part and/or time part, each only when non-zero: 0 gives an empty text.
std::string FormatSqlDateTime(TDateTime value);
// As FormatSqlDateTime, but a zero date part is written "0000-00-00".
std::string FormatSqlDateTimeZero(TDateTime value);
std::string FormatUsDate(TDateTime value);      // mm/dd/yyyy
std::string FormatUsDateTime(TDateTime value);  // mm/dd/yyyy hh:nn:ss, the time only when non-zero
// "HH:NN:SS" plus ".micro" when the microseconds (milliseconds * 1000 + offset) are above 0; a
// negative sum borrows a second.
std::string FormatSqlTimeMicro(TDateTime value, int microOffset);
// FormatSqlTimeMicro, or "00:00:00" for a negative date-time.
std::string FormatSqlTimeMicroOrZero(TDateTime value, int microOffset);
// "YYYY-MM-DD" plus " " and FormatSqlTimeMicro when the time part is non-zero.
std::string FormatSqlDateTimeMicro(TDateTime value, int microOffset);

#pragma once
// Cell values as BIFF8 stores them: RK numbers, error codes and the date test of number formats.
#include <cstdint>
#include <string>

// The number of an RK word: bit 1 set: a signed 30-bit integer, else the upper 30 bits of a
// double; bit 0 set: divided by 100.
double RkToDouble(uint32_t rk);

// The day of a serial of the 1900 date system, which counts a 1900-02-29: serials 1 to 59 are
// 1900-01-01 to 1900-02-28, a day later than the days since 1899-12-30 that they would be; false
// for serial 60 (the day that does not exist). Others, and their times of day, count as they are.
bool SheetSerialToDate(double serial, double& date);

// A number cell's text: a whole number (below 1e20) with every digit; another in the shortest text
// that reads back as the same double when `shortest`, else in the general 15-digit form; with the
// process-wide decimal separator.
void AppendSheetNumber(std::string& out, double value, bool shortest);

// The text of a cell error code ("#DIV/0!", ...; "Unknown error" for codes without one).
std::string ErrorCellText(uint8_t code);

// Built-in number formats 14 to 22 are the date and time formats.
bool IsBuiltInDateFormat(int formatIndex);
// Whether a number format text shows a date or time, as the spreadsheet decides: a date code
// (y, m, d, h, s in either case, or an elapsed-time part such as [h]) outside quoted text,
// backslash escapes, the character after "_" or "*" and other bracketed parts (colours, locales).
bool IsDateFormatText(const std::string& format);

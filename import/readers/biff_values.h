#pragma once
// Cell values as BIFF8 stores them: RK numbers, error codes and the date test of number formats.
#include <cstdint>
#include <string>

// The number of an RK word: bit 1 set: a signed 30-bit integer, else the upper 30 bits of a
// double; bit 0 set: divided by 100.
double RkToDouble(uint32_t rk);

// The text of a cell error code ("#DIV/0!", ...; "Unknown error" for codes without one).
std::string ErrorCellText(uint8_t code);

// Built-in number formats 14 to 22 are the date and time formats.
bool IsBuiltInDateFormat(int formatIndex);
// Whether a number format text shows a date or time, as the spreadsheet decides: a date code
// (y, m, d, h, s in either case, or an elapsed-time part such as [h]) outside quoted text,
// backslash escapes, the character after "_" or "*" and other bracketed parts (colours, locales).
bool IsDateFormatText(const std::string& format);

/*
 * Turns stored cell values into numbers and text: RK words into doubles, 1900-system serials into
 * day numbers, numbers and error codes into cell text, and number formats into a yes or no for
 * dates.
 */
#include "import/readers/biff_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/format_settings.h"
#include "platform/number_text.h"

double RkToDouble(uint32_t rk) {
  double value;
  if (rk & 2) {
    // The arithmetic shift drops the two flag bits and keeps the sign: 0x1A gives 6, and 0x1B
    // gives 0.06.
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    // The word with its flags cleared becomes the top half of the double's bits: 0x3FF00000 gives
    // 1.0.
    uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) ? value / 100 : value;
}

bool SheetSerialToDate(double serial, double& date) {
  if (serial >= 60 && serial < 61) return false;
  // 59.5 becomes 60.5 and 61 stays 61; serials below 1, times of day alone, keep their value.
  date = serial >= 1 && serial < 60 ? serial + 1 : serial;
  return true;
}

void AppendSheetNumber(std::string& out, double value, bool shortest) {
  const double magnitude = std::fabs(value);
  if (magnitude < 1e20 && std::trunc(magnitude) == magnitude) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, 0).ptr;
    // The digits come from the magnitude, so the sign is added here; -0.0 gives -0.
    if (std::signbit(value)) out += '-';
    out.append(digits, end);
    return;
  }
  if (!shortest || !std::isfinite(value)) return AppendFloatText(out, value);
  char text[32];
  // Shortest round-trip text, with only its point replaced: 0.1 with a comma separator gives 0,1.
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  for (char* p = text; p != end; ++p)
    if (*p == '.') *p = FormatSettings().DecimalSeparator;
  out.append(text, end);
}

std::string ErrorCellText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "Unknown error";
  }
}

bool IsBuiltInDateFormat(int formatIndex) { return formatIndex >= 14 && formatIndex <= 22; }

namespace {
bool IsDateCode(char c) {
  switch (c) {
    case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D': case 'h': case 'H': case 's': case 'S':
      return true;
    default:
      return false;
  }
}

// [h], [mm], [ss]: hours, minutes or seconds elapsed.
bool IsElapsedTime(const std::string& bracketed) {
  if (bracketed.empty()) return false;
  for (char c : bracketed)
    if (c != bracketed[0]) return false;
  char c = bracketed[0];
  return c == 'h' || c == 'H' || c == 'm' || c == 'M' || c == 's' || c == 'S';
}
}  // namespace

bool IsDateFormatText(const std::string& format) {
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Quoted text is skipped whole; an unclosed quote makes the format no date format.
    if (c == '"') {
      size_t close = format.find('"', i + 1);
      if (close == std::string::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      size_t close = format.find(']', i + 1);
      if (close == std::string::npos) return false;
      // [h]:mm is a date at its bracket; [Red]0 skips the bracket and finds no code.
      if (IsElapsedTime(format.substr(i + 1, close - i - 1))) return true;
      i = close;
    } else if (IsDateCode(c)) {
      return true;
    }
  }
  return false;
}

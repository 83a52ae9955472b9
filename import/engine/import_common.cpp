#include "import/engine/import_common.h"

#include <cstring>

#include "platform/number_text.h"

bool SplitCSVLine(std::string_view line, char quote, char delimiter, std::vector<std::string>& fields) {
  if (delimiter == '\0') return false;
  bool open = false;
  size_t count = 0;
  size_t i = 0;
  const size_t size = line.size();
  for (;;) {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    bool quoted = quote != '\0' && i < size && line[i] == quote;
    if (quoted) ++i;
    open = quoted;
    bool endedByDelimiter = false;
    while (i < size) {
      if (!quoted) {
        const void* d = std::memchr(line.data() + i, delimiter, size - i);
        size_t end = d ? static_cast<const char*>(d) - line.data() : size;
        field.append(line, i, end - i);
        i = end;
        if (d) {
          ++i;
          endedByDelimiter = true;
        }
        break;
      }
      const void* q = std::memchr(line.data() + i, quote, size - i);
      size_t end = q ? static_cast<const char*>(q) - line.data() : size;
      field.append(line, i, end - i);
      i = end;
      if (!q) break;  // an unclosed quote runs to the end of the text
      ++i;            // past the quote: what follows decides
      if (i < size && line[i] == quote) {
        field += quote;
        ++i;
        continue;
      }
      open = false;
      if (i < size && line[i] != delimiter) {
        const void* d = std::memchr(line.data() + i, delimiter, size - i);
        i = d ? static_cast<const char*>(d) - line.data() : size;
      }
      if (i < size) {
        ++i;  // the delimiter
        endedByDelimiter = true;
      }
      break;
    }
    if (!endedByDelimiter) break;
  }
  fields.resize(count);
  return open;
}

bool ScanCSVQuotes(std::string_view text, char quote, char delimiter, TCSVQuoteState& state) {
  state.OpenedHere = false;
  for (char c : text) {
    if (state.InQuotes) {
      if (state.QuotePending) {
        state.QuotePending = false;
        if (c == quote) continue;  // a doubled quote stands for one
        state.InQuotes = false;    // the quote closed the field; c is read outside it
      } else {
        if (c == quote) state.QuotePending = true;
        continue;
      }
    }
    if (c == delimiter) {
      state.FieldStart = true;
    } else if (state.FieldStart && c == quote) {
      state.InQuotes = true;
      state.OpenedHere = true;
      state.FieldStart = false;
    } else {
      state.FieldStart = false;
    }
  }
  return state.InQuotes && !state.QuotePending;
}

std::string CharToText(char c) {
  unsigned char code = static_cast<unsigned char>(c);
  if (code >= 33 && code <= 127) return std::string(1, c);
  return "#" + std::to_string(code);
}

char TextToChar(std::string_view text, char fallback) {
  if (text.empty()) return fallback;
  if (text.size() == 1) return text[0];
  if (text[0] != '#') return fallback;
  int64_t code;
  if (!TryStrToInt64(text.substr(1), code)) return '\0';
  return static_cast<char>(static_cast<unsigned char>(code & 0xFF));
}

char DefaultCSVDelimiter() { return ','; }

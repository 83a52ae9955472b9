#include "import/engine/import_common.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/number_text.h"

namespace {

// Most lines are short and hold no quote character. Such a line is split here sixteen bytes at a
// time, every delimiter of a block found at once, which costs a fraction of a search per field; a
// line that holds a quote character anywhere is left to the full rules (false: `fields` unchanged).
constexpr size_t kShortLine = 256;

#if defined(__SSE2__)
bool SplitUnquotedLine(std::string_view line, char quote, char delimiter, std::vector<std::string_view>& fields) {
  const size_t size = line.size();
  const char* const text = line.data();
  const __m128i delimiters = _mm_set1_epi8(delimiter);
  const __m128i quotes = _mm_set1_epi8(quote);
  size_t count = 0;
  size_t fieldStart = 0;
  auto add = [&](size_t end) {
    const std::string_view field(text + fieldStart, end - fieldStart);
    if (count == fields.size()) fields.push_back(field);
    else fields[count] = field;
    ++count;
  };
  for (size_t base = 0; base < size; base += 16) {
    alignas(16) char padded[16] = {};  // a short line, followed by zero bytes: no delimiter, no quote
    const char* block = text + base;
    unsigned keep = 0xFFFF;  // the bytes of the block not looked at before
    if (size - base < 16) {
      if (size >= 16) {  // the last sixteen bytes, of which the first ones were looked at already
        const size_t seen = 16 - (size - base);
        block = text + size - 16;
        keep = (0xFFFFu << seen) & 0xFFFF;
        base -= seen;
      } else {
        std::memcpy(padded, text, size);
        block = padded;
      }
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    if (quote != '\0' && (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quotes)) & keep) != 0) return false;
    for (unsigned found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, delimiters)) & keep; found != 0;
         found &= found - 1) {
      const size_t at = base + static_cast<size_t>(std::countr_zero(found));
      add(at);
      fieldStart = at + 1;
    }
  }
  add(size);
  fields.resize(count);
  return true;
}
#else
bool SplitUnquotedLine(std::string_view, char, char, std::vector<std::string_view>&) { return false; }
#endif

}  // namespace

bool SplitCSVLine(std::string_view line, char quote, char delimiter, std::vector<std::string>& fields) {
  if (delimiter == '\0') return false;
  std::vector<std::string_view> views;
  std::string unquoted;
  const bool open = SplitCSVFields(line, quote, delimiter, views, unquoted);
  fields.resize(views.size());
  for (size_t i = 0; i < views.size(); ++i) fields[i].assign(views[i]);
  return open;
}

bool SplitCSVFields(std::string_view line, char quote, char delimiter, std::vector<std::string_view>& fields,
                    std::string& unquoted) {
  if (delimiter == '\0') return false;
  if (line.size() <= kShortLine && SplitUnquotedLine(line, quote, delimiter, fields)) return false;
  // The unquoted texts are never longer than the line together: with room for the line reserved,
  // appending to `unquoted` never moves the texts that earlier fields view.
  unquoted.clear();
  bool open = false;
  size_t count = 0;
  size_t i = 0;
  const size_t size = line.size();
  const char* const text = line.data();
  auto find = [&](char c, size_t from) {
    const void* found = std::memchr(text + from, c, size - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
  };
  for (;;) {
    std::string_view field;
    bool endedByDelimiter = false;
    if (quote == '\0' || i >= size || text[i] != quote) {
      const size_t end = i < size ? find(delimiter, i) : size;
      field = line.substr(i, end - i);
      i = end;
      if (i < size) {
        ++i;
        endedByDelimiter = true;
      }
      open = false;
    } else {
      ++i;  // the opening quote
      open = true;
      size_t piece = i;       // the start of the text not yet taken into the field
      size_t joined = SIZE_MAX;  // where the field starts in `unquoted` once a doubled quote was met
      for (;;) {
        const size_t q = find(quote, i);
        if (q == size) {  // an unclosed quote runs to the end of the text
          i = size;
          break;
        }
        if (q + 1 < size && text[q + 1] == quote) {  // a doubled quote stands for one
          if (joined == SIZE_MAX) {
            if (unquoted.capacity() < size) unquoted.reserve(size);
            joined = unquoted.size();
          }
          unquoted.append(text + piece, q + 1 - piece);
          i = piece = q + 2;
          continue;
        }
        open = false;
        i = q;  // the closing quote: the text up to it is the field's
        break;
      }
      if (joined == SIZE_MAX) {
        field = line.substr(piece, i - piece);
      } else {
        unquoted.append(text + piece, i - piece);
        field = std::string_view(unquoted).substr(joined);
      }
      if (!open) {
        ++i;  // past the closing quote; what follows up to the next delimiter is dropped
        if (i < size && text[i] != delimiter) i = find(delimiter, i);
        if (i < size) {
          ++i;
          endedByDelimiter = true;
        }
      }
    }
    if (count == fields.size()) fields.push_back(field);
    else fields[count] = field;
    ++count;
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

#include "import/readers/import_common.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/number_text.h"

namespace {

#if defined(__SSE2__)
// Bit i set where byte i of the sixteen at `block` is `c` (repeated in `pattern`).
inline unsigned Matches(const char* block, __m128i pattern) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), pattern)));
}
#endif

// The first `c` at or after `from` in the text of `size` bytes, else `size`. Fields are mostly
// short, where a call of memchr costs more than the looking itself: sixteen bytes are compared at
// once here, the last ones of a text by comparing its last sixteen.
inline size_t FindByte(const char* text, size_t from, size_t size, char c) {
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(c);
  for (; size - from >= 16; from += 16)
    if (const unsigned found = Matches(text + from, pattern)) return from + static_cast<size_t>(std::countr_zero(found));
  if (from < size && size >= 16) {
    const unsigned found = Matches(text + size - 16, pattern) >> (16 - (size - from));  // bytes before `from` out
    return found ? from + static_cast<size_t>(std::countr_zero(found)) : size;
  }
#endif
  while (from < size && text[from] != c) ++from;
  return from;
}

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

namespace {

// SplitCSVFields field by field: any line, with quoted fields or not. `unquoted` is empty.
[[gnu::noinline]] bool SplitFieldByField(std::string_view line, char quote, char delimiter,
                                         std::vector<std::string_view>& fields, std::string& unquoted) {
  // The unquoted texts are never longer than the line together: with room for the line reserved,
  // appending to `unquoted` never moves the texts that earlier fields view.
  bool open = false;
  size_t count = 0;
  size_t i = 0;
  const size_t size = line.size();
  const char* const text = line.data();
  auto find = [&](char c, size_t from) { return FindByte(text, from, size, c); };
  // The fields' places are reused row after row: only a row with more fields than the ones before
  // adds places.
  std::string_view* places = fields.data();
  size_t placeCount = fields.size();
  for (;;) {
    std::string_view field;
    bool endedByDelimiter = false;
    if (quote == '\0' || i >= size || text[i] != quote) {
      const size_t end = i < size ? find(delimiter, i) : size;
      field = std::string_view(text + i, end - i);
      i = end;
      if (i < size) {
        ++i;
        endedByDelimiter = true;
      }
      open = false;
    } else {
      ++i;  // the opening quote
      open = true;
      size_t piece = i;          // the start of the text not yet taken into the field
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
      // What follows the closing quote up to the next delimiter belongs to the value as it stands.
      size_t rest = i, restEnd = i;
      if (!open) {
        rest = i + 1;
        restEnd = rest < size && text[rest] != delimiter ? find(delimiter, rest) : rest;
      }
      if (joined == SIZE_MAX && rest == restEnd) {
        field = std::string_view(text + piece, i - piece);
      } else {
        if (joined == SIZE_MAX) {
          if (unquoted.capacity() < size) unquoted.reserve(size);
          joined = unquoted.size();
        }
        unquoted.append(text + piece, i - piece);
        unquoted.append(text + rest, restEnd - rest);
        field = std::string_view(unquoted).substr(joined);
      }
      if (!open) {
        i = restEnd;
        if (i < size) {
          ++i;
          endedByDelimiter = true;
        }
      }
    }
    if (count < placeCount) {
      places[count] = field;
    } else {
      fields.push_back(field);
      places = fields.data();
      placeCount = fields.size();
    }
    ++count;
    if (!endedByDelimiter) break;
  }
  if (count != fields.size()) fields.resize(count);
  return open;
}

}  // namespace

bool SplitCSVFields(std::string_view line, char quote, char delimiter, std::vector<std::string_view>& fields,
                    std::string& unquoted) {
  if (delimiter == '\0') return false;
  unquoted.clear();
  const size_t size = line.size();
  const char* const text = line.data();
#if defined(__SSE2__)
  // A line of 16 to 64 bytes without the quote character (any quote when `quote` is #0), as most lines
  // of a file are: the places of its delimiters are found sixteen bytes at a time, and every field
  // is the text between two of them.
  if (size >= 16 && size <= 64) {
    const __m128i delimiters = _mm_set1_epi8(delimiter), quotes = _mm_set1_epi8(quote);
    uint64_t delimiterBits = 0, quoteBits = 0;
    for (size_t at = 0; at < size; at += 16) {
      const size_t from = std::min(at, size - 16);  // the last block ends with the text
      delimiterBits |= uint64_t{Matches(text + from, delimiters)} << from;
      quoteBits |= uint64_t{Matches(text + from, quotes)} << from;
    }
    if (quote == '\0' || quoteBits == 0) {
      const size_t count = 1 + static_cast<size_t>(std::popcount(delimiterBits));
      if (count != fields.size()) fields.resize(count);
      std::string_view* place = fields.data();
      size_t start = 0;
      for (; delimiterBits != 0; delimiterBits &= delimiterBits - 1) {
        const size_t end = static_cast<size_t>(std::countr_zero(delimiterBits));
        *place++ = std::string_view(text + start, end - start);
        start = end + 1;
      }
      *place = std::string_view(text + start, size - start);
      return false;
    }
  }
#endif
  return SplitFieldByField(line, quote, delimiter, fields, unquoted);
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

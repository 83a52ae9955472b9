#include "import/engine/import_common.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/number_text.h"
#include "platform/utf8_chars.h"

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

// A delimiter or quote of one byte (an ASCII character), or none (0).
struct TByteMark {
  char Byte;
  bool None() const { return Byte == '\0'; }
  size_t Size() const { return 1; }
  bool At(const char* text, size_t i, size_t size) const { return i < size && text[i] == Byte && !None(); }
  size_t Find(const char* text, size_t from, size_t size) const { return FindByte(text, from, size, Byte); }
};

// A delimiter or quote of any character: its UTF-8 bytes, found where its first byte stands (in
// valid UTF-8 that byte begins no other character's bytes).
struct TUtf8Mark {
  std::string Bytes;  // empty: none
  explicit TUtf8Mark(char32_t c) {
    if (c != 0) AppendUtf8Char(Bytes, c);
  }
  bool None() const { return Bytes.empty(); }
  size_t Size() const { return Bytes.size(); }
  bool At(const char* text, size_t i, size_t size) const {
    return !None() && size - std::min(i, size) >= Bytes.size() && std::memcmp(text + i, Bytes.data(), Bytes.size()) == 0;
  }
  size_t Find(const char* text, size_t from, size_t size) const {
    for (;; ++from) {
      from = FindByte(text, from, size, Bytes[0]);
      if (from == size || At(text, from, size)) return from;
    }
  }
};

}  // namespace

bool SplitCSVLine(std::string_view line, char32_t quote, char32_t delimiter, std::vector<std::string>& fields) {
  if (delimiter == 0) return false;
  std::vector<std::string_view> views;
  std::string unquoted;
  const bool open = SplitCSVFields(line, quote, delimiter, views, unquoted);
  fields.resize(views.size());
  for (size_t i = 0; i < views.size(); ++i) fields[i].assign(views[i]);
  return open;
}

namespace {

// SplitCSVFields field by field: any line, with quoted fields or not. `unquoted` is empty.
template <class TMark>
[[gnu::noinline]] bool SplitFieldByField(std::string_view line, const TMark& quote, const TMark& delimiter,
                                         std::vector<std::string_view>& fields, std::string& unquoted) {
  // The unquoted texts are never longer than the line together: with room for the line reserved,
  // appending to `unquoted` never moves the texts that earlier fields view.
  bool open = false;
  size_t count = 0;
  size_t i = 0;
  const size_t size = line.size();
  const char* const text = line.data();
  const size_t quoteSize = quote.Size(), delimiterSize = delimiter.Size();
  // The fields' places are reused row after row: only a row with more fields than the ones before
  // adds places.
  std::string_view* places = fields.data();
  size_t placeCount = fields.size();
  for (;;) {
    std::string_view field;
    bool endedByDelimiter = false;
    if (!quote.At(text, i, size)) {
      const size_t end = i < size ? delimiter.Find(text, i, size) : size;
      field = std::string_view(text + i, end - i);
      i = end;
      if (i < size) {
        i += delimiterSize;
        endedByDelimiter = true;
      }
      open = false;
    } else {
      i += quoteSize;  // the opening quote
      open = true;
      size_t piece = i;          // the start of the text not yet taken into the field
      size_t joined = SIZE_MAX;  // where the field starts in `unquoted` once a doubled quote was met
      for (;;) {
        const size_t q = quote.Find(text, i, size);
        if (q == size) {  // an unclosed quote runs to the end of the text
          i = size;
          break;
        }
        if (quote.At(text, q + quoteSize, size)) {  // a doubled quote stands for one
          if (joined == SIZE_MAX) {
            if (unquoted.capacity() < size) unquoted.reserve(size);
            joined = unquoted.size();
          }
          unquoted.append(text + piece, q + quoteSize - piece);
          i = piece = q + 2 * quoteSize;
          continue;
        }
        open = false;
        i = q;  // the closing quote: the text up to it is the field's
        break;
      }
      // What follows the closing quote up to the next delimiter belongs to the value as it stands.
      size_t rest = i, restEnd = i;
      if (!open) {
        rest = i + quoteSize;
        restEnd = rest < size && !delimiter.At(text, rest, size) ? delimiter.Find(text, rest, size) : rest;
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
          i += delimiterSize;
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

// ScanCSVQuotes with the marks of its delimiter and quote.
template <class TMark>
bool ScanQuotes(std::string_view text, const TMark& quote, const TMark& delimiter, TCSVQuoteState& state) {
  state.OpenedHere = false;
  const char* const t = text.data();
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const bool isQuote = quote.At(t, i, size);
    const bool isDelimiter = !isQuote && delimiter.At(t, i, size);
    i += isQuote ? quote.Size() : isDelimiter ? delimiter.Size() : 1;
    if (state.InQuotes) {
      if (state.QuotePending) {
        state.QuotePending = false;
        if (isQuote) continue;   // a doubled quote stands for one
        state.InQuotes = false;  // the quote closed the field; the character is read outside it
      } else {
        if (isQuote) state.QuotePending = true;
        continue;
      }
    }
    if (isDelimiter) {
      state.FieldStart = true;
    } else if (state.FieldStart && isQuote) {
      state.InQuotes = true;
      state.OpenedHere = true;
      state.FieldStart = false;
    } else {
      state.FieldStart = false;
    }
  }
  return state.InQuotes && !state.QuotePending;
}

// An ASCII delimiter and quote (or none) are single bytes, found the fastest way.
bool AreBytes(char32_t quote, char32_t delimiter) { return quote < 0x80 && delimiter < 0x80; }

}  // namespace

bool SplitCSVFields(std::string_view line, char32_t quoteChar, char32_t delimiterChar,
                    std::vector<std::string_view>& fields, std::string& unquoted) {
  if (delimiterChar == 0) return false;
  unquoted.clear();
  if (!AreBytes(quoteChar, delimiterChar))
    return SplitFieldByField(line, TUtf8Mark(quoteChar), TUtf8Mark(delimiterChar), fields, unquoted);
  const char quote = static_cast<char>(quoteChar), delimiter = static_cast<char>(delimiterChar);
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
  return SplitFieldByField(line, TByteMark{quote}, TByteMark{delimiter}, fields, unquoted);
}

bool ScanCSVQuotes(std::string_view text, char32_t quote, char32_t delimiter, TCSVQuoteState& state) {
  if (AreBytes(quote, delimiter))
    return ScanQuotes(text, TByteMark{static_cast<char>(quote)}, TByteMark{static_cast<char>(delimiter)}, state);
  return ScanQuotes(text, TUtf8Mark(quote), TUtf8Mark(delimiter), state);
}

std::string CodePointToText(char32_t c) {
  if (c >= 33 && c <= 127) return std::string(1, static_cast<char>(c));
  return "#" + std::to_string(static_cast<uint32_t>(c));
}

bool TextToCodePoint(std::string_view text, char32_t fallback, char32_t& c) {
  if (text.empty()) {
    c = fallback;
    return true;
  }
  size_t end = 0;
  const char32_t first = NextUtf8Char(text, end);
  if (end == text.size() && first < InvalidUtf8Byte) {
    c = first;
    return true;
  }
  const std::string_view digits = text.substr(1);
  uint64_t code;
  if (text[0] != '#' || digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
      !TryStrToUInt64(digits, code) ||
      code >= InvalidUtf8Byte || (code >= 0xD800 && code <= 0xDFFF))
    return false;
  c = static_cast<char32_t>(code);
  return true;
}

std::string CharToText(char c) { return CodePointToText(static_cast<unsigned char>(c)); }

char TextToChar(std::string_view text, char fallback) {
  if (text.empty()) return fallback;
  if (text.size() == 1) return text[0];
  if (text[0] != '#') return fallback;
  int64_t code;
  if (!TryStrToInt64(text.substr(1), code)) return '\0';
  return static_cast<char>(static_cast<unsigned char>(code & 0xFF));
}

char DefaultCSVDelimiter() { return ','; }

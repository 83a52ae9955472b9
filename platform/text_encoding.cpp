#include "platform/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "platform/utf8_chars.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kCut = -1;  // a sequence that is valid so far but runs past the end

// The length of the UTF-8 sequence at p (n bytes available): its length when valid, 0 when
// invalid, kCut when the bytes there are the valid start of a sequence that n cuts short.
int SequenceLength(const unsigned char* p, size_t n) {
  unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  int length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;         // no overlong forms
    if (lead == 0xED) high = 0x9F;        // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;         // no overlong forms
    if (lead == 0xF4) high = 0x8F;        // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<size_t>(i) >= n) return kCut;
    unsigned char c = p[i];
    if (i == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool WordIsAscii(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// The offset where the walk over valid sequences stopped, and the last sequence's verdict there.
size_t ScanUtf8(std::string_view text, int& stop) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  stop = 1;
  while (i < n) {
    if (i + 8 <= n && WordIsAscii(p + i)) {
      i += 8;
      continue;
    }
    int length = SequenceLength(p + i, n - i);
    if (length <= 0) {
      stop = length;
      return i;
    }
    i += static_cast<size_t>(length);
  }
  return i;
}

#if defined(__x86_64__)
// UTF-8 validation 32 bytes at a time (after Keiser and Lemire, "Validating UTF-8 in less than one
// instruction per byte"): three table lookups by nibble classify every pair of neighbouring bytes,
// and a fourth test checks the third and fourth bytes of long sequences. Needs AVX2.
constexpr unsigned char kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                        kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                        kTwoConts = 1 << 7, kCarry = kTooShort | kTooLong | kTwoConts,
                        kLarge = kCarry | kTooLarge | kTooLarge1000, kCont = kTooLong | kOverlong2 | kTwoConts;
// By the high nibble of the first byte of a pair, its low nibble, and the second byte's high nibble.
alignas(16) constexpr unsigned char kByte1High[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // ASCII
    kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                        // continuation
    kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr unsigned char kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge, kLarge,
    kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge};
alignas(16) constexpr unsigned char kByte2High[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kCont | kOverlong3 | kTooLarge1000 | kOverlong4, kCont | kOverlong3 | kTooLarge, kCont | kSurrogate | kTooLarge,
    kCont | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort, kTooShort};
// A lead byte in the last three places of a block still wants continuation bytes.
alignas(32) constexpr unsigned char kMaxComplete[32] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

__attribute__((target("avx2"))) bool IsValidUtf8Avx2(const unsigned char* p, size_t n) {
  // The same 16-byte table in both lanes.
  const __m256i byte1High = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte1High)));
  const __m256i byte1Low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte1Low)));
  const __m256i byte2High = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte2High)));
  const __m256i maxComplete = _mm256_load_si256(reinterpret_cast<const __m256i*>(kMaxComplete));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i error = _mm256_setzero_si256(), previous = _mm256_setzero_si256(), incomplete = _mm256_setzero_si256();
  alignas(32) unsigned char tail[32] = {};  // NUL padding is ASCII: a cut sequence shows as too short
  for (size_t i = 0; i < n; i += 32) {
    __m256i input;
    if (i + 32 <= n) {
      input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    } else {
      std::memcpy(tail, p + i, n - i);
      input = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
    }
    if (_mm256_movemask_epi8(input) == 0) {
      error = _mm256_or_si256(error, incomplete);
      incomplete = _mm256_setzero_si256();
      previous = input;
      continue;
    }
    // The 32 bytes before each byte's place: the previous block's high half, then this block's low half.
    const __m256i before = _mm256_permute2x128_si256(previous, input, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(input, before, 15);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                         _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble))),
        _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble)));
    const __m256i third = _mm256_subs_epu8(_mm256_alignr_epi8(input, before, 14), _mm256_set1_epi8(0xE0 - 0x80));
    const __m256i fourth = _mm256_subs_epu8(_mm256_alignr_epi8(input, before, 13), _mm256_set1_epi8(0xF0 - 0x80));
    const __m256i must23 =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
    incomplete = _mm256_subs_epu8(input, maxComplete);
    previous = input;
  }
  error = _mm256_or_si256(error, incomplete);
  return _mm256_testz_si256(error, error) != 0;
}

const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones are the C1 controls of their number.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

const char* TextEncodingName(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf8:
      return "UTF-8";
    case TTextEncoding::Utf16LE:
      return "UTF-16LE";
    case TTextEncoding::Utf16BE:
      return "UTF-16BE";
    case TTextEncoding::Windows1252:
      return "Windows-1252";
  }
  return "";
}

bool DetectByteOrderMark(std::string_view head, TTextEncoding& encoding, size_t& bomLength) {
  bomLength = 0;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = TTextEncoding::Utf8;
    bomLength = 3;
  } else if (head.substr(0, 2) == "\xFF\xFE") {
    encoding = TTextEncoding::Utf16LE;
    bomLength = 2;
  } else if (head.substr(0, 2) == "\xFE\xFF") {
    encoding = TTextEncoding::Utf16BE;
    bomLength = 2;
  }
  return bomLength > 0;
}

size_t ValidUtf8Length(std::string_view text) {
  int stop;
  return ScanUtf8(text, stop);
}

bool IsValidUtf8(std::string_view text) {
#if defined(__x86_64__)
  if (kHasAvx2) return IsValidUtf8Avx2(reinterpret_cast<const unsigned char*>(text.data()), text.size());
#endif
  return ValidUtf8Length(text) == text.size();
}

bool IsValidUtf8Start(std::string_view text) {
  int stop;
  return ScanUtf8(text, stop) == text.size() || stop == kCut;
}

bool HoldsMultiByteUtf8(std::string_view text, bool final) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (i + 8 <= n && WordIsAscii(p + i)) {
      i += 8;
      continue;
    }
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const int length = SequenceLength(p + i, n - i);
    if (length > 1 || (length == kCut && !final)) return true;
    ++i;
  }
  return false;
}

bool IsAscii(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
#if defined(__x86_64__)
  for (; i + 64 <= text.size(); i += 64) {  // SSE2, which every x86-64 processor has
    const auto* q = reinterpret_cast<const __m128i*>(p + i);
    __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                               _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
    if (_mm_movemask_epi8(any) != 0) return false;
  }
#endif
  for (; i + 8 <= text.size(); i += 8)
    if (!WordIsAscii(p + i)) return false;
  for (; i < text.size(); ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    out.append(bytes.data() + i, run - i);
    if (run == bytes.size()) break;
    unsigned char c = static_cast<unsigned char>(bytes[run]);
    AppendUtf8Char(out, c < 0xA0 ? kWindows1252High[c - 0x80] : c);
    i = run + 1;
  }
}

size_t AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, bool final, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  auto unit = [&](size_t i) -> uint32_t { return bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]); };
  size_t i = 0;
  while (i + 2 <= n) {
    uint32_t c = unit(i);
    if (c < 0xD800 || c > 0xDFFF) {
      AppendUtf8Char(out, c);
      i += 2;
    } else if (c <= 0xDBFF && i + 4 <= n && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      AppendUtf8Char(out, 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
      i += 4;
    } else if (c <= 0xDBFF && i + 4 > n && !final) {
      break;  // the pair's second half is in the next block
    } else {
      out += '\xFF';
      i += 2;
    }
  }
  if (final && i < n) {
    out += '\xFF';
    i = n;
  }
  return i;
}

std::string DecodeTextFile(std::string_view bytes) {
  TTextEncoding encoding = TTextEncoding::Utf8;
  size_t bom = 0;
  DetectByteOrderMark(bytes, encoding, bom);
  bytes.remove_prefix(bom);
  std::string text;
  if (encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE) {
    std::string decoded;
    AppendUtf16AsUtf8(bytes, encoding == TTextEncoding::Utf16BE, true, decoded);
    for (char c : decoded) {
      if (c == '\xFF')
        text += "\xEF\xBF\xBD";  // U+FFFD
      else
        text += c;
    }
  } else if (IsValidUtf8(bytes)) {
    text.assign(bytes);
  } else {
    AppendWindows1252AsUtf8(bytes, text);
  }
  return text;
}

size_t Utf8CharacterOffset(std::string_view text, size_t characters) {
  size_t i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == 0) return i;
    --characters;
  }
  return text.size();
}

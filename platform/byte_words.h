#pragma once
// Eight bytes of a text looked at as one 64-bit word, for the checks that every value of an import
// passes (digits only, nothing to escape): one test instead of one per byte. The text's first byte
// is the word's lowest.
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "a text's first byte is a word's lowest");

constexpr uint64_t kByteOnes = 0x0101010101010101;

// The 8 bytes at p.
inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Every byte of a text of 1 to 8 bytes, some more than once, with `pad` in the bytes it leaves:
// a test that holds for each of the text's bytes and for `pad` holds for the word.
inline uint64_t LoadShortText(const char* p, size_t size, char pad) {
  if (size == 8) return LoadWord(p);
  if (size >= 4) {
    uint32_t first, last;  // overlapping where the text is shorter than 8
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    return first | uint64_t{last} << 32;
  }
  return static_cast<unsigned char>(p[0]) | uint64_t{static_cast<unsigned char>(p[size / 2])} << 8 |
         uint64_t{static_cast<unsigned char>(p[size - 1])} << 16 | (kByteOnes * static_cast<unsigned char>(pad) << 24);
}

// Whether a byte of the word is below `limit` (at most 128); exact for the word as a whole.
inline bool HasByteBelow(uint64_t word, uint64_t limit) {
  return ((word - kByteOnes * limit) & ~word & (kByteOnes * 0x80)) != 0;
}
inline bool HasZeroByte(uint64_t word) { return HasByteBelow(word, 1); }
inline bool HasByte(uint64_t word, char byte) {
  return HasZeroByte(word ^ (kByteOnes * static_cast<unsigned char>(byte)));
}

// Whether every byte of the word is a digit: 0x30 to 0x39 have 3 as their high half, also after 6
// is added (which carries into no other byte then).
inline bool AllDigits(uint64_t word) {
  constexpr uint64_t kHighHalves = kByteOnes * 0xF0, kThrees = kByteOnes * 0x30;
  return ((word & kHighHalves) == kThrees) & (((word + kByteOnes * 6) & kHighHalves) == kThrees);
}

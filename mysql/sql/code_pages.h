#pragma once
// Conversion of 8-bit text between the code pages a connection can be set to. Characters 0-127 never
// change; each supported pair of code pages has a table for the characters 128-255.
#include <array>
#include <cstdint>
#include <string>

// etNone stands for windows-1251 towards the Cyrillic code pages and for windows-1250 towards
// ISO 8859-2.
enum TEncodingType { etNone, et866, etKoi8r, etKoi8u, etCp1251, etIso88592, etCp1250 };

// Entry i is the byte that replaces character 128 + i; 0 leaves the character unchanged.
using TCodePageTable = std::array<uint8_t, 128>;

// The text converted; unchanged when it is empty, the encodings are equal or the pair has no table.
std::string ConvertEncoding(const std::string& text, TEncodingType source, TEncodingType target);
std::string TranslateHighChars(const std::string& text, const TCodePageTable& table);

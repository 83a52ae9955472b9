#pragma once
// The input form of the DBF fuzz targets: two bytes (little-endian) give the table's length, the table
// follows, the rest is the memo file (written as .dbt and as .fpt, so either version byte finds one).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/fuzz_file.h"

// Writes the table and its memo file; the table's path, or nothing when the input is too short.
inline std::optional<std::string> FuzzDbfWithMemo(const uint8_t* data, size_t size) {
  if (size < 2) return std::nullopt;
  size_t tableSize = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  if (tableSize > size) tableSize = size;
  std::string table = FuzzFile("input.dbf", data, tableSize);
  FuzzFile("input.dbt", data + tableSize, size - tableSize);
  FuzzFile("input.fpt", data + tableSize, size - tableSize);
  return table;
}

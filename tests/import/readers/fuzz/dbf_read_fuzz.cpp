// libFuzzer target: a DBF table and its memo file from one input: two bytes (little-endian) give the
// table's length, the table follows, the rest is the memo file (written as .dbt and as .fpt, so
// either version byte finds one). Every record is read to the end of the table.
#include <cstdint>
#include <exception>

#include "tests/support/fuzz_file.h"
#include "import/readers/dbf_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t tableSize = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  if (tableSize > size) tableSize = size;
  std::string table = FuzzFile("input.dbf", data, tableSize);
  FuzzFile("input.dbt", data + tableSize, size - tableSize);
  FuzzFile("input.fpt", data + tableSize, size - tableSize);
  try {
    TDBFRead reader(table);
    size_t bytes = 0;
    while (!reader.EndOfTable()) {
      for (int f = 0; f < reader.FieldCount(); ++f) bytes += reader.ReadFieldValue(f).size();
      bytes += reader.Deleted();
    }
  } catch (const std::exception&) {
  }
  return 0;
}

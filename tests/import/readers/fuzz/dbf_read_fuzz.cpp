// libFuzzer target: a DBF table and its memo file from one input (the layout of fuzz_dbf_input.h).
// Every record is read to the end of the table.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "tests/support/fuzz_dbf_input.h"
#include "import/readers/dbf_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<std::string> input = FuzzDbfWithMemo(data, size);
  if (!input) return 0;
  const std::string& table = *input;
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

// libFuzzer target: any bytes as an .xls file. The reader must end with its cells or an exception,
// never crash, hang or read out of bounds.
#include <cstdint>
#include <exception>

#include "tests/support/fuzz_file.h"
#include "import/readers/xls_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TXLSRead reader(FuzzFile("input.xls", data, size));
  size_t cells = 0;
  reader.OnNumberCell = [&cells](TXLSRead*, int, int, double) { ++cells; };
  reader.OnDateCell = [&cells](TXLSRead*, int, int, TDateTime) { ++cells; };
  reader.OnStringCell = [&cells](TXLSRead*, int, int, const std::string& text) { cells += text.size(); };
  reader.OnBooleanCell = [&cells](TXLSRead*, int, int, bool) { ++cells; };
  try {
    reader.ReadSheet();
  } catch (const std::exception&) {
  }
  return 0;
}

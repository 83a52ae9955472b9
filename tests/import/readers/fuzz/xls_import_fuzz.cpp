// libFuzzer target: any bytes as an .xls file, imported end to end the way a bulk load imports it:
// the sheet's cells through the cell ranges of a map and the run's conversion of numbers, dates and
// booleans into cell texts, every row into a delimited stream. The run must end with its rows or an
// exception, never crash, hang or read out of bounds.
#include <cstdint>
#include <exception>

#include "import/readers/import_xls.h"
#include "platform/streams.h"
#include "tests/support/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQImportXLS import;
  import.SetFileName(FuzzFile("input.xls", data, size));
  // Columns, a row, single cells and a list; a range that ends before it begins.
  import.SetMap({"a=A1-A64", "b=B1-B64", "c=C64-C1", "d=D1;E2;F3-F9", "e=A1-H1", "f=IV1-IV3"});
  import.Formats().DecimalSeparator = ',';
  import.Formats().ShortDateFormat = "dd.mm.yyyy";
  import.Formats().ShortTimeFormat = "hh:nn";
  TStringStream stream;
  try {
    import.ExecuteToStream(&stream, '|', '"');
  } catch (const std::exception&) {
  }
  return 0;
}

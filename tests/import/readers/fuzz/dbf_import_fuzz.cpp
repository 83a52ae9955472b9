// libFuzzer target: a DBF table and its memo file, in the input form of fuzz_dbf_input.h, imported end to
// end the way a bulk load imports it: every field of the table mapped, dates converted in the run's
// format, memo texts read, every row into a delimited stream. The run must end with its rows or an
// exception, never crash, hang or read out of bounds.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "import/readers/dbf_read.h"
#include "import/readers/import_dbf.h"
#include "platform/streams.h"
#include "tests/support/fuzz_dbf_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<std::string> input = FuzzDbfWithMemo(data, size);
  if (!input) return 0;
  const std::string& table = *input;

  TQImportDBF import;
  import.SetFileName(table);
  try {
    TDBFRead fields(table);
    for (int f = 0; f < fields.FieldCount(); ++f) import.Map().Add("f" + std::to_string(f) + "=" + fields.FieldName(f));
  } catch (const std::exception&) {
    return 0;
  }
  if (import.Map().Count() == 0) return 0;
  import.SkipDeleted = (data[0] & 1) == 0;  // the low bit of the stated table length
  import.Formats().ShortDateFormat = "dd/mm/yy";
  TStringStream stream;
  try {
    import.ExecuteToStream(&stream, '|', '"');
  } catch (const std::exception&) {
  }
  return 0;
}

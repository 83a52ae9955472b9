// libFuzzer target: a DBF table and its memo file, in the input form of dbf_read_fuzz, imported end to
// end the way a bulk load imports it: every field of the table mapped, dates converted in the run's
// format, memo texts read, every row into a delimited stream. The run must end with its rows or an
// exception, never crash, hang or read out of bounds.
#include <cstdint>
#include <exception>
#include <string>

#include "import/readers/dbf_read.h"
#include "import/readers/import_dbf.h"
#include "platform/streams.h"
#include "tests/support/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t tableSize = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  if (tableSize > size) tableSize = size;
  std::string table = FuzzFile("input.dbf", data, tableSize);
  FuzzFile("input.dbt", data + tableSize, size - tableSize);
  FuzzFile("input.fpt", data + tableSize, size - tableSize);

  TQImportDBF import;
  import.SetFileName(table);
  try {
    TDBFRead fields(table);
    for (int f = 0; f < fields.FieldCount(); ++f) import.Map().Add("f" + std::to_string(f) + "=" + fields.FieldName(f));
  } catch (const std::exception&) {
    return 0;
  }
  if (import.Map().Count() == 0) return 0;
  import.SkipDeleted = (tableSize & 1) == 0;
  import.Formats().ShortDateFormat = "dd/mm/yy";
  TStringStream stream;
  try {
    import.ExecuteToStream(&stream, '|', '"');
  } catch (const std::exception&) {
  }
  return 0;
}

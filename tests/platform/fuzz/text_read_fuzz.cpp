// libFuzzer target: a text file (after two bytes that choose a block size and a line limit) read
// line by line in blocks of a few bytes must give what reading it in the usual large blocks gives,
// whenever both decide on the same encoding: the same lines, ends, validity and failure. Then the
// file goes through the text source, delimited and fixed width, into a bulk-load stream; the runs
// must end with their rows or an exception, never crash, hang or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "import/readers/import_ascii.h"
#include "platform/streams.h"
#include "platform/text_file_reader.h"
#include "tests/support/fuzz_file.h"

namespace {

struct TReading {
  TTextEncoding Encoding = TTextEncoding::Utf8;
  std::vector<std::string> Lines;  // each with its end and validity
  std::string Failure;
};

TReading ReadAll(const std::string& path, size_t maxLineLength, size_t blockSize, size_t lookAhead) {
  TReading reading;
  TTextFileReader reader(path, maxLineLength, blockSize, lookAhead);
  try {
    std::string line;
    while (reader.ReadLine(line))
      reading.Lines.push_back(line + "|" + std::string(reader.LineEnd()) + (reader.LineValid() ? "+" : "-"));
  } catch (const std::exception& e) {
    reading.Failure = e.what();
  }
  reading.Encoding = reader.Encoding();
  return reading;
}

void Import(const std::string& path, char delimiter, const char* map) {
  TQImportASCII import;
  import.SetFileName(path);
  import.Delimiter = delimiter;
  import.Map().SetText(map);
  import.SkipFirstRows = 1;
  TStringStream stream;
  try {
    import.ExecuteToStream(&stream, '|', '"');
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t blockSize = 4 + data[0] % 29;
  const size_t maxLineLength = 16 + data[1] * 4;
  const std::string path = FuzzFile("input.txt", data + 2, size - 2);

  const TReading large = ReadAll(path, maxLineLength, TTextFileReader::kBlockSize, TTextFileReader::kLookAhead);
  const TReading small = ReadAll(path, maxLineLength, blockSize, blockSize);
  if (large.Encoding == small.Encoding && (large.Lines != small.Lines || large.Failure != small.Failure)) std::abort();

  Import(path, ',', "a=1\nb=2\nc=3\n");
  Import(path, '\0', "a=0;3\nb=2;5\n");
  return 0;
}

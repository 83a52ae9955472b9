// libFuzzer target: any bytes as an import template. The INI text that is written back reads back to
// itself; a template that reads is written back, and that text reads back and writes the same text
// again (the field formats written for the fields they name). A difference aborts with both texts.
// Not compared: a template with a field named "..._REPLACEMENTS", whose section the file format cannot
// tell from the replacement list of another field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "import/jobs/import_file.h"
#include "platform/ini_file.h"
#include "platform/string_utils.h"
#include "tests/support/fuzz_file.h"

namespace {

void Differ(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s differ:\n--- first\n%s\n--- second\n%s\n", what, first.c_str(), second.c_str());
  std::abort();
}

struct TJob {
  TkvImportDatabases Databases;
  TkvImportFiles Files;
  TJob() { Files.Databases = &Databases; }

  // The job as the wizard writes it (connection aside).
  std::string Written() {
    std::remove(FuzzPath("written.itm").c_str());
    TIniFile ini(FuzzPath("written.itm"));
    for (int i = 0; i < Files.Count(); ++i) {
      TkvImportFile& file = Files.GetItem(i);
      const TQImportFieldFormats& formats = file.Importer().FieldFormats();
      file.FieldNames.Clear();
      for (int f = 0; f < formats.Count(); ++f) file.FieldNames.Add(formats[f].FieldName);
    }
    Files.WriteTemplate(ini);
    for (int d = 0; d < Databases.Count(); ++d) Databases.GetItem(d).WriteScripts(ini);
    return ini.Text();
  }
};

bool NamesAReplacementList(const TJob& job) {
  for (int i = 0; i < job.Files.Count(); ++i) {
    const TQImportFieldFormats& formats = job.Files.GetItem(i).Importer().FieldFormats();
    for (int f = 0; f < formats.Count(); ++f) {
      std::string name = AnsiUpperCase(formats[f].FieldName);
      if (name.size() >= 13 && name.compare(name.size() - 13, 13, "_REPLACEMENTS") == 0) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIniFile ini(FuzzFile("input.itm", data, size));
  std::string text = ini.Text();
  std::string again = TIniFile(FuzzFile("again.itm", text)).Text();
  if (again != text) Differ("INI texts", text, again);

  TJob job;
  try {
    job.Files.ReadTemplate(ini);
  } catch (const std::exception&) {
    return 0;  // a template that does not read is refused whole
  }
  if (NamesAReplacementList(job)) return 0;
  std::string written = job.Written();
  TJob back;
  try {
    back.Files.ReadTemplate(TIniFile(FuzzFile("back.itm", written)));
  } catch (const std::exception& error) {
    Differ((std::string("a written template does not read: ") + error.what()).c_str(), written, "");
  }
  std::string rewritten = back.Written();
  if (rewritten != written) Differ("written templates", written, rewritten);
  return 0;
}

#include "import/jobs/bulk_load_lines.h"

#include "platform/string_utils.h"

std::string BulkModeWarning(const TkvImportFile& file) {
  const TQImportMode mode = file.Importer().ImportMode;
  if (mode == qimInsertAll) return "";
  return Format("ImportMode %d (%s) does not apply to a bulk load: its rows are inserted with %s",
                static_cast<int>(mode), AnsiLowerCase(QImportModeNames[mode]).c_str(),
                file.DuplicateSolution == dsReplace ? "REPLACE" : "IGNORE");
}

std::string LoadCounts(const TBulkLoadReport& report) {
  return Format("records %lld, deleted %lld, skipped %lld, warnings %lld", static_cast<long long>(report.Records),
                static_cast<long long>(report.Deleted), static_cast<long long>(report.Skipped),
                static_cast<long long>(report.Warnings));
}

std::string LoadWarning(const TServerWarning& warning) {
  return Format("%s %d: %s", warning.Level.c_str(), warning.Code, warning.Message.c_str());
}

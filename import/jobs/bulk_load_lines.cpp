/*
 * Turns a bulk file's import mode and a load's report into text lines: the warning about the mode,
 * the server's counts, a single server warning, and a record placed in the source.
 * LoadWarningLines shows the placed records when the report has them, else the server's raw
 * warnings.
 */
#include "import/jobs/bulk_load_lines.h"

#include "platform/string_utils.h"

std::string BulkModeWarning(const TkvImportFile& file) {
  // Indexed directly by the mode's value, so the order of these names must follow TQImportMode's
  // values from qimInsertAll on.
  static const char* const modeNames[] = {"insert all", "insert new", "update", "update or insert", "delete",
                                          "delete or insert"};
  const TQImportMode mode = file.Importer().ImportMode;
  if (mode == qimInsertAll) return "";
  return Format("ImportMode %d (%s) does not apply to a bulk load: its rows are inserted with %s",
                static_cast<int>(mode), modeNames[mode], file.DuplicateSolution == dsReplace ? "REPLACE" : "IGNORE");
}

std::string LoadCounts(const TBulkLoadReport& report) {
  return Format("records %lld, deleted %lld, skipped %lld, warnings %lld", static_cast<long long>(report.Records),
                static_cast<long long>(report.Deleted), static_cast<long long>(report.Skipped),
                static_cast<long long>(report.Warnings));
}

std::string LoadWarning(const TServerWarning& warning) {
  return Format("%s %d: %s", warning.Level.c_str(), warning.Code, warning.Message.c_str());
}

std::string RowWarningLine(const TBulkRowWarning& row) {
  const std::string place = row.Place.Text();
  // A skipped record's line is the server's message alone; a changed one adds the code and says
  // the value was stored changed.
  const std::string what =
      row.Skipped ? row.Message : Format("stored as the server changed it (%d: %s)", row.Code, row.Message.c_str());
  return place.empty() ? what : place + ": " + what;
}

std::vector<std::string> LoadWarningLines(const TBulkLoadReport& report) {
  constexpr size_t Shown = 10;
  std::vector<std::string> lines;
  if (!report.RowWarnings) {
    for (const TServerWarning& warning : report.FirstWarnings) lines.push_back(LoadWarning(warning));
    return lines;
  }
  // Skipped records are left out; at most ten changed ones are kept, in the order the report holds
  // them.
  for (const TBulkRowWarning& row : *report.RowWarnings)
    if (!row.Skipped && lines.size() < Shown) lines.push_back(RowWarningLine(row));
  return lines;
}

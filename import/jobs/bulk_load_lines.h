#pragma once
// The lines that say what a bulk load does with a file's mode and what the server counted.
#include <string>
#include <vector>

#include "import/jobs/bulk_load.h"
#include "import/jobs/import_file.h"

// The line of a bulk file whose ImportMode is not insert-all: the load only inserts, with the file's
// IGNORE or REPLACE; empty for insert-all.
std::string BulkModeWarning(const TkvImportFile& file);
// "records 3, deleted 0, skipped 1, warnings 2"
std::string LoadCounts(const TBulkLoadReport& report);
// "Warning 1265: Data truncated for column 'a' at row 1"
std::string LoadWarning(const TServerWarning& warning);
// A record the server skipped, as a failed row's line: "line 2: CONSTRAINT `t.v` failed for `shop`.`t`";
// one it changed: "line 4: stored as the server changed it (1264: Out of range value for column 'v' at
// row 2)".
std::string RowWarningLine(const TBulkRowWarning& row);
// The server's warnings after a load: the first ten records it changed, placed; or, where the
// warnings could not be placed, its first ten warnings as they came.
std::vector<std::string> LoadWarningLines(const TBulkLoadReport& report);

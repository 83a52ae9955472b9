#pragma once
// The bulk road of one job file: the converted rows go into a delimited file in the data directory,
// which LOAD DATA LOCAL INFILE loads into the destination table over the shared connection.
#include <string>

#include "import/jobs/import_file.h"
#include "platform/string_list.h"

// The LOAD DATA statement for `path` (an escaped literal) into `table`, with the map's destination
// fields as column list; names go through QuoteName. The file's escaping is the server's default
// (backslash), which the engine's bulk writer follows, so the statement does not set ESCAPED BY.
std::string LoadDataStatement(const std::string& path, unsigned char duplicateSolution, const std::string& table,
                              const TStringList& map, const std::string& charset);

// Writes the file (owner-only), loads it and commits the load; deletes the file afterwards, also
// after a failure, when DeleteTempCSV is set. Every failure raises.
void RunBulkLoad(TkvImportFile& file);

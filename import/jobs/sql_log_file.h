#pragma once
// The SQL log of a file, as both programs open it and stamp it.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "import/jobs/import_file.h"
#include "platform/streams.h"

// Opens the SQL log at `path` positioned at its end. The first time a path is used in a run
// (`usedPaths` holds those of the run) an existing file is deleted first, so the log starts empty;
// later files of the run that name it append. Paths are compared as they stand: on this file system
// names that differ in case are different files.
std::unique_ptr<TFileStream> OpenSQLLog(const std::string& path, std::set<std::string>& usedPaths);

// The header lines of a file's SQL log: now, in the file's own short date and time formats, then
// where its rows come from and go. The console writes the source and destination on one line
// ("-- Import data from /data/a.csv to shop/items"); the wizard, which passes the connection's host,
// on two ("-- From /data/a.csv", "-- To   /db.example/shop/items"). An empty line ends the header.
std::string SQLLogHeader(const TkvImportFile& file, std::optional<std::string_view> host = std::nullopt);

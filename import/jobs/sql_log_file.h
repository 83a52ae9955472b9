#pragma once
// The SQL log of a file, as both programs open it and stamp it.
#include <memory>
#include <set>
#include <string>

#include "import/jobs/import_file.h"
#include "platform/streams.h"

// Opens the SQL log at `path` positioned at its end. The first time a path is used in a run
// (`usedPaths` holds those of the run) an existing file is deleted first, so the log starts empty;
// later files of the run that name it append. Paths are compared as they stand: on this file system
// names that differ in case are different files.
std::unique_ptr<TFileStream> OpenSQLLog(const std::string& path, std::set<std::string>& usedPaths);

// Now, in the file's own short date and time formats: the time line of its SQL log.
std::string SQLLogTime(const TkvImportFile& file);

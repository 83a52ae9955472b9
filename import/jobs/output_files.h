#pragma once
// The files a run writes, its bulk files and SQL logs, must be files of their own: never one that the
// run reads (a source, a DBF table's memo file, the template), and an SQL log never a bulk file. The
// same file by any spelling counts (SameFile); so does one bulk file for two job files when the earlier
// keeps it. Checked before the run connects, so that nothing is emptied, overwritten or deleted.
#include <functional>
#include <optional>
#include <string>

#include "import/jobs/import_file.h"

struct TOutputClash {
  int FileIndex = -1;  // the job file whose option names the output
  std::string Key;     // "TempCSV" or "SQLLogFileName"
  std::string Value;   // the option's value, or the default name it stands for
  std::string Other;   // what else the file is: "the source file /data/a.csv", "the template /data/t.itm", ...
};

// The first output of `files` that is another file of the run; none when each is a file of its own.
// Only the outputs a run writes count: the bulk file of a bulk import, the SQL log when it is enabled.
// `templatePath`: the template the run reads (empty: none); `sqlLogPath`: where an SQL log name leads.
std::optional<TOutputClash> FindOutputClash(const TkvImportFiles& files, const std::string& templatePath,
                                            const std::function<std::string(const std::string&)>& sqlLogPath);

// A bulk file of the run that cannot be made (BulkFileRefusal), or whose data directory is missing: the
// job file and the message. Asked before the run connects and runs its scripts; a leftover that the
// load will replace is no refusal.
struct TBulkFileRefusal {
  int FileIndex = -1;
  std::string Message;  // "Cannot create the bulk file /home/joe/.zarn/.kelvado/a.csv: ..."
};
std::optional<TBulkFileRefusal> FindBulkFileRefusal(const TkvImportFiles& files);

// `TempCSV "./a.csv" in section FILE_00_IMPORT_OPTIONS is the source file /data/a.csv: ...`
std::string TemplateClashMessage(const TOutputClash& clash);

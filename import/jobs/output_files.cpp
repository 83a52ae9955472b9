/*
 * Collects, as TRunFile records, the files a run reads (the template, each source, a DBF table's
 * memo file) and the files it writes (a bulk file for each non-universal import, an SQL log for
 * each file that enables one), then compares their paths with SameFile and reports the first
 * output that is also another file of the run. The checks run in a fixed order that decides which
 * clash is reported: outputs against reads (bulk files before SQL logs), then SQL logs against
 * bulk files, then later bulk files against earlier kept ones. FindBulkFileRefusal separately asks
 * whether each bulk file can be made, and TemplateClashMessage words a clash for the template.
 */
#include "import/jobs/output_files.h"

#include <vector>

#include "import/jobs/bulk_file.h"
#include "import/jobs/data_directory.h"
#include "import/readers/dbf_read.h"
#include "platform/file_identity.h"

namespace {

// Value is the spelling reported back to the user, and Path is where that spelling leads; only
// Path is compared. FileIndex is -1 for the template.
struct TRunFile {
  int FileIndex;
  std::string Key;  // the option of an output; empty for a file the run reads
  std::string Value;
  std::string Path;
  std::string What;
  bool Kept = false;  // a bulk file that stays after its load (DeleteTempCSV=0)
};

// An empty TempCSV stands for the default name, so the clash check and the refusal check both look
// at the file the load will actually write.
std::string BulkFileName(const TkvImportFile& file) {
  return file.TempCSV.empty() ? file.DefaultTempCSVName() : file.TempCSV;
}

// A DBF source contributes every file that TDBFRead::FilesOfTable lists for it; the first is
// labelled the source and each later one a memo file. Any other type reads only its FileName.
void AddReadFiles(const TkvImportFile& file, int index, std::vector<TRunFile>& reads) {
  const std::string& source = file.Importer().FileName();
  if (file.ImportType() != iftDBF) {
    reads.push_back({index, "", source, source, "the source file " + source});
    return;
  }
  const std::vector<std::string> tableFiles = TDBFRead::FilesOfTable(source);
  for (size_t i = 0; i < tableFiles.size(); ++i)
    reads.push_back({index, "", tableFiles[i], tableFiles[i], (i == 0 ? "the source file " : "the memo file ") + tableFiles[i]});
}

}  // namespace

std::optional<TOutputClash> FindOutputClash(const TkvImportFiles& files, const std::string& templatePath,
                                            const std::function<std::string(const std::string&)>& sqlLogPath) {
  std::vector<TRunFile> reads, bulkFiles, sqlLogs;
  if (!templatePath.empty()) reads.push_back({-1, "", templatePath, templatePath, "the template " + templatePath});
  for (int i = 0; i < files.Count(); ++i) {
    const TkvImportFile& file = files.GetItem(i);
    const std::string& source = file.Importer().FileName();
    AddReadFiles(file, i, reads);
    // Any kind but ikUniversal loads in bulk and so writes a bulk file. Its name leads into the
    // data directory through DataFilePath, whereas an SQL log's name leads through the caller's
    // sqlLogPath.
    if (file.ImportKind != ikUniversal) {
      const std::string name = BulkFileName(file);
      bulkFiles.push_back({i, "TempCSV", name, DataFilePath(name), "the bulk file of " + source, !file.DeleteTempCSV});
    }
    if (file.EnableSQLLog) {
      const std::string name = file.SQLLogFileName.empty() ? file.DefaultSQLLogName() : file.SQLLogFileName;
      sqlLogs.push_back({i, "SQLLogFileName", name, sqlLogPath(name), "the SQL log of " + source});
    }
  }
  auto clash = [](const TRunFile& output, const TRunFile& other) {
    return TOutputClash{output.FileIndex, output.Key, output.Value, other.What};
  };
  for (const std::vector<TRunFile>* outputs : {&bulkFiles, &sqlLogs})
    for (const TRunFile& output : *outputs)
      for (const TRunFile& read : reads)
        if (SameFile(output.Path, read.Path)) return clash(output, read);
  // Two SQL logs that share a path are no clash, since later files append to the log, and two bulk
  // files that share a path are checked only below.
  for (const TRunFile& log : sqlLogs)
    for (const TRunFile& bulk : bulkFiles)
      if (SameFile(log.Path, bulk.Path)) return clash(log, bulk);
  // One name serves files one after the other, unless an earlier one keeps its file: a later load
  // would replace it.
  for (size_t later = 0; later < bulkFiles.size(); ++later)
    for (size_t earlier = 0; earlier < later; ++earlier)
      if (bulkFiles[earlier].Kept && SameFile(bulkFiles[later].Path, bulkFiles[earlier].Path))
        return TOutputClash{bulkFiles[later].FileIndex, "TempCSV", bulkFiles[later].Value,
                            bulkFiles[earlier].What + ", which DeleteTempCSV=0 keeps"};
  return std::nullopt;
}

// Stops at the first refused file. Only a name with no "/" needs the data directory, and
// RequireDataDirectory's exception text becomes the message as it stands.
std::optional<TBulkFileRefusal> FindBulkFileRefusal(const TkvImportFiles& files) {
  for (int i = 0; i < files.Count(); ++i) {
    const TkvImportFile& file = files.GetItem(i);
    if (file.ImportKind == ikUniversal) continue;
    const std::string name = BulkFileName(file);
    try {
      if (name.find('/') == std::string::npos) RequireDataDirectory();
    } catch (const Exception& missing) {
      return TBulkFileRefusal{i, missing.what()};
    }
    const std::string path = DataFilePath(name);
    if (const std::string reason = BulkFileRefusal(path); !reason.empty())
      return TBulkFileRefusal{i, "Cannot create the bulk file " + path + ": " + reason};
  }
  return std::nullopt;
}

// The key picks the noun; any key other than "TempCSV" is worded as an SQL log.
std::string TemplateClashMessage(const TOutputClash& clash) {
  const std::string what = clash.Key == "TempCSV" ? "a bulk file" : "an SQL log";
  return clash.Key + " \"" + clash.Value + "\" in section " + FileSectionName(clash.FileIndex) +
         "_IMPORT_OPTIONS is " + clash.Other + ": " + what + " must be a file of its own";
}

#pragma once
// The source files of an import job: each with its destination, its import component, how it is
// loaded (row by row or in bulk) and the names of its SQL log and bulk-load file. The files are read
// from and written to an import template.
#include <memory>
#include <string>
#include <vector>

#include "import/engine/import.h"
#include "import/jobs/import_database.h"
#include "platform/ini_file.h"
#include "platform/streams.h"
#include "platform/string_list.h"

enum TImportFileType : unsigned char { iftXLS, iftDBF, iftTXT, iftCSV };
enum TImportKind : unsigned char { ikUniversal, ikNative };  // any value but 0 loads in bulk
enum TDuplicateSolution : unsigned char { dsIgnore, dsReplace };

class TkvImportFiles;

class TkvImportFile {
 public:
  // The database index must name an existing database (-1: none): the default names use its name.
  TkvImportFile(TkvImportFiles* files, unsigned char importType, int databaseIndex, const std::string& fileName,
                const std::string& tableName);
  TkvImportFile(const TkvImportFile&) = delete;
  TkvImportFile& operator=(const TkvImportFile&) = delete;

  TkvImportFiles* Files() const { return files_; }
  unsigned char ImportType() const { return importType_; }
  TQImport& Importer() const { return *importer_; }
  TkvImportDatabase* GetDatabase() const;

  int DatabaseIndex = -1;
  std::string TableName;
  TStringList FieldNames;  // the destination table's columns, for the field formats written
  bool AutoScroll = false;
  bool AutoSetValues = false;
  bool EnableSQLLog = false;
  std::string SQLLogFileName;
  unsigned char ImportKind = ikUniversal;
  unsigned char DuplicateSolution = dsIgnore;
  std::string TempCSV;
  bool DeleteTempCSV = true;

  // "<database>_<table>_<source file>.sql" and ".csv", the source file's name without its folder and
  // with "." as "_"; a "/" in the database or table name becomes "_".
  std::string DefaultSQLLogName() const;
  std::string DefaultTempCSVName() const;

  // Replaces FieldNames by the columns of the destination table (from the server).
  void LoadFieldNames();

  // The SQL-log text of the row the importer has just applied: the statement its destination dataset
  // sent, ";" and an empty line; "" when the row sent none.
  std::string SQLStatement() const;
  void WriteSQLStatement(TStream& stream) const;

 private:
  std::string DefaultName(const char* extension) const;

  TkvImportFiles* files_;
  unsigned char importType_;
  std::unique_ptr<TQImport> importer_;
};

class TkvImportFiles {
 public:
  TkvImportDatabases* Databases = nullptr;  // set by the program; not owned

  TkvImportFile& AddFile(unsigned char importType, int databaseIndex, const std::string& fileName,
                         const std::string& tableName);
  int Count() const { return static_cast<int>(items_.size()); }
  TkvImportFile& GetItem(int index) const;  // EListError for a bad index
  void Delete(int index);
  void Clear() { items_.clear(); }

  // Appends the files of a template and the databases they name. An enumerated or numeric key outside
  // its range ends the read with a message naming the section and the key ("Unknown import type" for a
  // type outside 0-3, before its file is added; "Unknown import mode" for a mode outside 0-5, after);
  // what was read before stays.
  void ReadTemplate(const TIniFile& ini);
  // Writes every file's sections (not the connection and not the scripts).
  void WriteTemplate(TIniFile& ini) const;

 private:
  std::vector<std::unique_ptr<TkvImportFile>> items_;
};

// "FILE_00" .. "FILE_09", "FILE_10", ...
std::string FileSectionName(int index);

// The keys that the template reader does not know in the sections whose keys are fixed (the
// connection, and each file's base, type, base-format, data-format and import-option sections; the
// map, word lists, key columns, replacements and scripts have keys of their own choosing): one line
// each, "unknown key K in section S"; and a line for each script section whose database no file
// names exactly.
std::vector<std::string> UnknownTemplateKeys(const TIniFile& ini);
// What the template reader says of the files when a template holds them as they are: the message of
// the first value it refuses, as kelvadoc shows it; empty when it reads them all.
std::string TemplateReadRefusal(const TkvImportFiles& files);
// Why the template must not be written back: read as Windows-1252, it holds a byte above 127 in a
// FileName, which the rewrite in UTF-8 would change for good. Empty when it may be written back.
std::string TemplateRewriteRefusal(const TIniFile& ini);

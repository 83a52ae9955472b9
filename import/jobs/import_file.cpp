/*
 * Builds each job file with the reader its import type asks for, plus default names for its SQL
 * log and temporary CSV made from the database, table and source file names. A file finds its
 * database through its owning list's Databases, by index. SQLStatement hands the log the statement
 * that the destination dataset last wrote, so the log replays what the table got. TkvImportFiles
 * owns its files and gives each a pointer back to itself.
 */
#include "import/jobs/import_file.h"

#include "import/jobs/data_directory.h"
#include "import/jobs/server_operations.h"
#include "import/readers/import_ascii.h"
#include "import/readers/import_dbf.h"
#include "import/readers/import_xls.h"
#include "mysql/dataset/query_dataset.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

namespace {

// A source of no known type: it reads nothing.
class TBareImport : public TQImport {
 protected:
  void OpenSource() override {}
  // With no rows ever available, an import of an unknown type ends before its first row.
  bool HasMoreRows() override { return false; }
  bool SkipCurrentRow() override { return false; }
  void ReadSourceRow() override {}
  void NextSourceRow() override {}
  void CloseSource() override {}
};

std::unique_ptr<TQImport> CreateImporter(unsigned char importType) {
  switch (importType) {
    case iftXLS:
      return std::make_unique<TQImportXLS>();
    case iftDBF:
      return std::make_unique<TQImportDBF>();
    // TXT and CSV share the text reader; only CSV gets a comma delimiter and a double-quote quote
    // character.
    case iftTXT: {
      auto text = std::make_unique<TQImportASCII>();
      text->Delimiter = '\0';
      return text;
    }
    case iftCSV: {
      auto text = std::make_unique<TQImportASCII>();
      text->Delimiter = ',';
      text->Quote = '"';
      return text;
    }
    default:
      // Any unknown type gets the reader that reads nothing instead of raising.
      return std::make_unique<TBareImport>();
  }
}

}  // namespace

TkvImportFile::TkvImportFile(TkvImportFiles* files, unsigned char importType, int databaseIndex,
                             const std::string& fileName, const std::string& tableName)
    : TableName(tableName), files_(files), importType_(importType), importer_(CreateImporter(importType)) {
  DatabaseIndex = databaseIndex;
  importer_->SetFileName(fileName);
  importer_->ErrorLog = true;
  importer_->ErrorLogFileName.clear();
  // The default names come after DatabaseIndex and the importer's file name are set, because
  // DefaultName reads both.
  SQLLogFileName = DefaultSQLLogName();
  TempCSV = DefaultTempCSVName();
}

TkvImportDatabase* TkvImportFile::GetDatabase() const {
  // -1, no owning list, or a list without Databases gives null; any other bad index throws
  // EListError from GetItem.
  if (DatabaseIndex == -1 || !files_ || !files_->Databases) return nullptr;
  return &files_->Databases->GetItem(DatabaseIndex);
}

std::string TkvImportFile::DefaultName(const char* extension) const {
  TkvImportDatabase* database = GetDatabase();
  std::string source = importer_->FileName();
  // With no "/", rfind gives npos and npos + 1 wraps to 0, so the whole name is kept; database
  // "shop", table "t" and source "/in/a.b.csv" give "shop_t_a_b_csv" plus the extension.
  source = source.substr(source.rfind('/') + 1);
  for (char& c : source)
    if (c == '.') c = '_';
  // Without a database the name begins with "_".
  return FileNamePart(database ? database->Name : "") + "_" + FileNamePart(TableName) + "_" + source + extension;
}

std::string TkvImportFile::DefaultSQLLogName() const { return DefaultName(".sql"); }
std::string TkvImportFile::DefaultTempCSVName() const { return DefaultName(".csv"); }

void TkvImportFile::LoadFieldNames() {
  TStringList names;
  TkvImportDatabase* database = GetDatabase();
  GetFieldNames(database ? database->Name : "", TableName, names);
  FieldNames = names;
}

// The statement that the destination dataset built and sent for the row, so that the log replays
// what the table got; nothing for a row that sent none.
std::string TkvImportFile::SQLStatement() const {
  const TQImport& importer = Importer();
  // The dataset still holds the statement of an earlier row when this one wrote nothing.
  if (importer.LastAction() == raNone) return "";
  // Only a TZDataset keeps its written statement; any other dataset logs nothing for the row.
  const auto* table = dynamic_cast<const TZDataset*>(importer.DataSet());
  const std::string_view statement = table ? table->WrittenStatement() : "";
  // The ";" and blank line keep the log's statements apart.
  return statement.empty() ? "" : std::string(statement) + ";\n\n";
}

void TkvImportFile::WriteSQLStatement(TStream& stream) const { stream.Write(SQLStatement()); }

TkvImportFile& TkvImportFiles::AddFile(unsigned char importType, int databaseIndex, const std::string& fileName,
                                       const std::string& tableName) {
  // The file gets this list as its owner, which GetDatabase uses later to find its database.
  items_.push_back(std::make_unique<TkvImportFile>(this, importType, databaseIndex, fileName, tableName));
  return *items_.back();
}

TkvImportFile& TkvImportFiles::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return *items_[index];
}

void TkvImportFiles::Delete(int index) {
  // Called only for its bounds check, which throws EListError before erase could go out of range.
  GetItem(index);
  items_.erase(items_.begin() + index);
}

// Indexes below 10 get a leading zero: 3 gives "FILE_03", 12 gives "FILE_12".
std::string FileSectionName(int index) { return (index < 10 ? "FILE_0" : "FILE_") + std::to_string(index); }

#include "import/jobs/bulk_load.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>

#include "import/jobs/data_directory.h"
#include "import/jobs/destination_table.h"
#include "import/jobs/server_operations.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/sql/sql_literals.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/streams.h"
#include "platform/string_utils.h"

namespace {

// A character set name goes into the statement as a bare word: letters, digits and "_" only.
std::string CharsetWord(const std::string& charset) {
  for (char c : charset)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      throw Exception("Invalid character set name: " + charset);
  return charset;
}

}  // namespace

std::string LoadDataStatement(const std::string& path, unsigned char duplicateSolution, const std::string& table,
                              const TStringList& map, const std::string& charset, const TDestinationColumns& columns) {
  std::string statement = "LOAD DATA LOCAL INFILE '" + MySqlEscape(path) + "' " +
                          (duplicateSolution == dsReplace ? "REPLACE" : "IGNORE") + " INTO TABLE " +
                          QuoteName(table);
  if (!charset.empty()) statement += " CHARACTER SET " + CharsetWord(charset);
  statement += " FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\n'\n (\n";
  std::string defaults;
  for (int i = 0; i < map.Count(); ++i) {
    if (i > 0) statement += ", \n";
    const std::string name(Trim(map.Names(i)));
    const TDestinationColumn* column = FindColumn(columns, name);
    if (column == nullptr || !column->NotNull || !column->ExpressionDefault) {
      statement += QuoteName(name) + "\n";
      continue;
    }
    const std::string variable = "@kv" + std::to_string(i + 1);
    statement += variable + "\n";
    defaults += (defaults.empty() ? " SET " : ", ") + QuoteName(name) + " = IFNULL(" + variable + ", DEFAULT(" +
                QuoteName(name) + "))";
  }
  return statement + ")" + defaults;
}

TBulkLoadReport ParseLoadInfo(const std::string& info) {
  TBulkLoadReport report;
  const std::pair<const char*, int64_t*> counts[] = {
      {"Records:", &report.Records}, {"Deleted:", &report.Deleted}, {"Skipped:", &report.Skipped},
      {"Warnings:", &report.Warnings}};
  for (const auto& [label, count] : counts) {
    const size_t at = info.find(label);
    if (at == std::string::npos) continue;
    std::string_view rest = std::string_view(info).substr(at + std::char_traits<char>::length(label));
    rest = TrimLeft(rest);
    TryStrToInt64(rest.substr(0, rest.find(' ')), *count);
  }
  return report;
}

TBulkLoadReport RunBulkLoad(TkvImportFile& file) {
  if (file.TempCSV.empty()) file.TempCSV = file.DefaultTempCSVName();
  const std::string path = DataFilePath(file.TempCSV);
  TkvImportDatabase* database = file.GetDatabase();
  const std::string databaseName = database ? database->Name : "";
  OpenDestination(file, true);  // the columns that the values are converted for
  // Connects to the database as well, whose connection the statement names the character set of.
  TStringList charsets;
  GetColumnCharsets(databaseName, file.TableName, charsets);
  file.Importer().SetColumnCharsets(charsets);
  if (file.TempCSV.find('/') == std::string::npos && !std::filesystem::is_directory(DataDirectory()))
    throw Exception("The data directory " + DataDirectory() + " does not exist");
  // The rows may be private: the file is made afresh for its owner alone, never reusing another's.
  ::unlink(path.c_str());
  struct TRemover {
    const std::string& Path;
    bool Wanted;
    ~TRemover() {
      if (Wanted) ::unlink(Path.c_str());
    }
  } remover{path, file.DeleteTempCSV};
  {
    TFileStream stream(path, fmCreate, 0600);
    file.Importer().ExecuteToStream(&stream, '|', '"');
  }
  ExecuteCommand(databaseName,
                 LoadDataStatement(path, file.DuplicateSolution, file.TableName, file.Importer().Map(),
                                   ConnectionCharset(), file.Importer().DestinationColumns()));
  TBulkLoadReport report = ParseLoadInfo(ServerTransaction()->LastInfo());
  report.FirstWarnings = ServerTransaction()->LastWarnings();
  // A load that succeeded is kept: a later switch of database would otherwise roll it back.
  ServerTransaction()->Commit();
  return report;
}

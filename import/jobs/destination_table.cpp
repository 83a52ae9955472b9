#include "import/jobs/destination_table.h"

#include "import/jobs/server_operations.h"
#include "mysql/dataset/mysql_dataset.h"
#include "mysql/sql/sql_text.h"
#include "platform/string_list.h"

namespace {

// What the server says of the table beyond its columns: its rules for TIMESTAMP values in this
// session, its BEFORE INSERT triggers and its JSON checks. A server that cannot answer (an old one)
// leaves the rules of old servers.
TTableFacts AskTableFacts(const std::string& tableName) {
  TTableFacts facts;
  const std::string table = QuoteLiteral(tableName);
  std::string answer;
  try {
    answer = ServerTransaction()->EvaluateExpression(
        "CONCAT_WS(CHAR(10), @@explicit_defaults_for_timestamp, FROM_UNIXTIME(1), FROM_UNIXTIME(2147483647),"
        " (SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE()"
        " AND EVENT_OBJECT_TABLE = " + table + " AND ACTION_TIMING = 'BEFORE' AND EVENT_MANIPULATION = 'INSERT'),"
        " IFNULL((SELECT GROUP_CONCAT(CHECK_CLAUSE SEPARATOR " + QuoteLiteral("\n") +
        ") FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = " +
        table + "), ''))");
  } catch (const std::exception&) {
    return facts;
  }
  TStringList parts;
  parts.SetText(answer);
  if (parts.Count() < 4) return facts;
  facts.NullStampIsNow = parts[0] != "1" && parts[0] != "ON";
  facts.StampMinimum = parts[1];
  facts.StampMaximum = parts[2];
  facts.BeforeInsertTrigger = parts[3] != "0";
  // A JSON column's check is json_valid(`name`), the backticks of the name doubled.
  for (int i = 4; i < parts.Count(); ++i) {
    const std::string& check = parts[i];
    if (!check.starts_with("json_valid(`") || !check.ends_with("`)")) continue;
    facts.JsonColumns.push_back(ReplaceText(check.substr(12, check.size() - 14), "``", "`"));
  }
  return facts;
}

}  // namespace

TDestinationColumns DescribeTable(TZMySqlQuery& table, const std::string& tableName) {
  TDestinationColumns columns;
  TTableFacts facts = AskTableFacts(tableName);
  for (int i = 0; i < table.FieldCount(); ++i) {
    const TSqlField* desc = table.DescriptorOf(*table.Fields(i));
    if (desc == nullptr || desc->TypeName.empty()) continue;  // not a table column the server described
    TDestinationColumn column = DescribeColumn(desc->ColumnName, desc->TypeName, desc->IsNullable,
                                               desc->DefaultValue, desc->AutoIncrement != 0);
    column.Generated = desc->Generated;
    if (!desc->CharacterSet.empty()) facts.Charsets.emplace_back(desc->ColumnName, desc->CharacterSet);
    columns.push_back(std::move(column));
  }
  ApplyTableFacts(columns, facts);
  return columns;
}

namespace {

// A destination lets go of its rows once this many have gathered: the record store's first block,
// whose room the next rows then take again.
constexpr int RowsKept = 1024;

}  // namespace

TZMySqlQuery* OpenDestination(TkvImportFile& file) {
  TkvImportDatabase* database = file.GetDatabase();
  TZMySqlQuery* table = OpenTable(database ? database->Name : "", file.TableName, true);
  TDestinationColumns columns = DescribeTable(*table, file.TableName);
  // A NULL that the server may fill (a TIMESTAMP under the old rule, a trigger's column) goes to it.
  for (const TDestinationColumn& column : columns)
    if (column.NotNull && column.NullFill == TNullFill::Server && !column.AutoIncrement)
      if (TField* field = table->FindField(column.Name)) field->Required = false;
  file.Importer().SetDestinationColumns(std::move(columns));
  table->BeforeInsert = [table](TDataSet*) {
    if (table->RecordCount() >= RowsKept) table->ReleaseRecords();
  };
  return table;
}

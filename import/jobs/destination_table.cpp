#include "import/jobs/destination_table.h"

#include "import/jobs/server_operations.h"
#include "mysql/dataset/mysql_dataset.h"

TDestinationColumns DescribeTable(TZMySqlQuery& table) {
  TDestinationColumns columns;
  for (int i = 0; i < table.FieldCount(); ++i) {
    const TSqlField* desc = table.DescriptorOf(*table.Fields(i));
    if (desc == nullptr || desc->TypeName.empty()) continue;  // not a table column the server described
    columns.push_back(DescribeColumn(desc->ColumnName, desc->TypeName, desc->IsNullable, desc->DefaultValue,
                                     desc->AutoIncrement != 0));
  }
  return columns;
}

namespace {

// An insert-all destination lets go of its written rows once this many have gathered: the record
// store's first block, whose room the next rows then take again.
constexpr int WrittenRowsKept = 1024;

}  // namespace

TZMySqlQuery* OpenDestination(TkvImportFile& file, bool limitZero) {
  TkvImportDatabase* database = file.GetDatabase();
  TZMySqlQuery* table = OpenTable(database ? database->Name : "", file.TableName, limitZero);
  file.Importer().SetDestinationColumns(DescribeTable(*table));
  if (!limitZero) file.Importer().KeysIgnoreCase = ColumnsIgnoreCase(file.TableName, file.Importer().KeyColumns());
  if (limitZero)
    table->BeforeInsert = [table](TDataSet*) {
      if (table->RecordCount() >= WrittenRowsKept) table->ReleaseRecords();
    };
  else
    table->BeforeInsert = nullptr;
  return table;
}

#pragma once
// The query dataset against MySQL: reads result rows column by column, learns a table's columns and
// keys from "SHOW COLUMNS" and "SHOW INDEX", quotes names with backticks and reads back the values
// of auto-increment columns after an INSERT. TZMySqlQuery is the component the programs create.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/located_row_key.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/mysql_dir_query.h"
#include "mysql/driver/mysql_dir_transact.h"

class TZCustomMySqlDataset : public TZDataset {
 public:
  TZCustomMySqlDataset();
  ~TZCustomMySqlDataset() override;

  TZMySqlDatabase* Database() const { return static_cast<TZMySqlDatabase*>(TZDataset::Database()); }
  void SetDatabase(TZMySqlDatabase* value) { TZDataset::SetDatabase(value); }
  TZMySqlTransact* Transaction() const { return static_cast<TZMySqlTransact*>(TZDataset::Transaction()); }
  void SetTransaction(TZMySqlTransact* value) { TZDataset::SetTransaction(value); }

  TZMySqlOptions ExtraOptions = {moStoreResult};
  bool AlternativeView = false;  // enum('y','n') and the like as booleans

  void LoadFieldDefs(const std::string& table, TSqlFields& fields) override;
  void LoadIndexDefs(const std::string& table, TSqlIndices& indices) override;

 protected:
  void PrepareOpen() override;
  // Exact defaults, generated columns and character sets of the table's columns, from the catalogue.
  void LoadColumnFacts(const std::string& table, TSqlFields& fields);
  void CloseQuery() override;
  void ReadResultRow() override;
  int LocateAtServer(const std::string& keyFields, const std::vector<TVariant>& keyValues, bool singleMatch) override;
  std::string QuoteFieldName(const std::string& name) override;
  void AfterRecordWritten(const TZRecord& entry, TZRecord& record) override;
  std::string ConvertFieldText(const std::string& text, TDirQuery& query, int column) override;

 private:
  TDirMySqlQuery& MySqlQuery() const { return static_cast<TDirMySqlQuery&>(*DriverQuery()); }
  // The current row of a query over the dataset's columns (in its result's order) into the record.
  void ReadColumns(TDirMySqlQuery& query, TZRecord& record);
  // An inserted record whose auto-increment column is null takes the value the server gave it.
  void UpdateAutoIncrement(TZRecord& record);

  std::unique_ptr<TDirMySqlConnect> privateConnect_;
  std::unique_ptr<TDirMySqlTransact> privateTransact_;
  std::unordered_map<std::string, std::string> quotedNames_;
  // The server search of the last key field list, worked out once for an open: a search per
  // imported row repeats it.
  struct TServerSearch {
    std::string KeyFields;
    std::vector<int> Fields;
    std::string Head;  // "SELECT <the result's columns>[, <the key's values in their forms>] FROM <table>"
    // The key that names the row found for its write; empty when the table has none.
    std::vector<TRowKeyColumn> RowKey;
  };
  const TServerSearch& ServerSearch(const std::string& keyFields);
  // How the write names the row the search found: by the table's key from the search's current row,
  // else by the search's own condition (" WHERE ..."), required to match one row only.
  TLocatedRow LocatedRow(TDirQuery& row, const std::string& searchCondition);
  std::optional<TServerSearch> serverSearch_;
};

class TZMySqlQuery : public TZCustomMySqlDataset {};

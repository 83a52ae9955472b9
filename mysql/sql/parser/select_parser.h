#pragma once
// The dataset's companion for its SQL text: it keeps the SQL lines, builds the statement that is sent
// (the dataset's link condition, filter and ordering added, macros and parameters replaced by their
// values), finds the tables of a SELECT with their aliases, has the dataset load their column and
// index descriptors, and maps result columns to table columns through field aliases.
#include <string>
#include <vector>

#include "mysql/sql/params.h"
#include "mysql/sql/sql_dialect.h"
#include "mysql/store/sql_fields.h"
#include "mysql/store/sql_indices.h"
#include "platform/dataset.h"
#include "platform/field_defs.h"
#include "platform/string_list.h"
#include "platform/variant.h"

// What the parser needs of the dataset that owns it.
class TSqlParserDataset {
 public:
  virtual ~TSqlParserDataset() = default;

  virtual TDataSet& AsDataSet() = 0;  // closing, Filter and Filtered
  virtual TSqlDialect DatabaseType() const = 0;
  virtual bool ParamCheck() const = 0;
  virtual bool MacroCheck() const = 0;
  virtual char MacroChar() const = 0;
  virtual TParams& Params() = 0;
  virtual TParams& Macros() = 0;
  virtual bool ParamsAsIs() const = 0;  // doParamsAsIs in the dataset's options
  virtual bool SqlFilter() const = 0;   // doSqlFilter
  virtual bool UseRowId() const = 0;    // doUseRowId
  virtual bool RequestLive() const = 0;
  // Clears the field and index definitions and marks them out of date.
  virtual void InvalidateDefinitions() = 0;
  // A parameter value as an SQL literal (quoted and escaped text, "NULL", dates and numbers).
  virtual std::string ValueToSqlLiteral(const TVariant& value) = 0;
  // Adds the column and index descriptors of one table.
  virtual void LoadFieldDefs(const std::string& table, TSqlFields& fields) = 0;
  virtual void LoadIndexDefs(const std::string& table, TSqlIndices& indices) = 0;
  // Whether the table can carry a row id.
  virtual bool ParamsInText(const std::string& table) = 0;
};

class TSqlParser {
 public:
  explicit TSqlParser(TSqlParserDataset* dataset) : dataset_(dataset) {}
  TSqlParser(const TSqlParser&) = delete;
  TSqlParser& operator=(const TSqlParser&) = delete;

  TSqlParserDataset* Dataset() const { return dataset_; }

  const TStringList& SqlLines() const { return sqlLines_; }
  // Takes new SQL lines: closes the dataset, rebuilds its parameter and macro lists (keeping the
  // values of names it had) and empties the descriptors.
  void SetText(const TStringList& lines);

  // The statement to send, built anew.
  std::string GetSql();
  // Finds the tables, has the dataset load their descriptors and gives each selected column its
  // field alias.
  void ParseSelect();
  // The dataset's index definitions from the index descriptors, by field alias.
  void FillIndexDefs(std::vector<TIndexDef>& indexDefs) const;
  // Empties the tables, aliases and descriptors.
  void Clear();

  const std::vector<std::string>& Tables() const { return tables_; }
  const std::vector<std::string>& Aliases() const { return aliases_; }
  TSqlFields& Fields() { return fields_; }
  TSqlIndices& Indices() { return indices_; }
  bool IsSelect() const { return isSelect_; }
  const std::string& BuiltSql() const { return builtSql_; }
  int FieldsPos() const { return fieldsPos_; }
  int WhereStartPos() const { return whereStartPos_; }
  int WherePos() const { return wherePos_; }
  int OrderPos() const { return orderPos_; }
  bool RowIdAdded() const { return rowIdAdded_; }

  std::string LinkCondition;  // the condition of the dataset's master link
  std::string OrderText;      // the ordering from the dataset's index field names

 private:
  void TextChanged();
  void BuildSql();
  void AddRowId();
  std::string FilterCondition() const;
  std::string TranslateFilter(const std::string& filter) const;
  void SubstituteParams(TParams& list, char prefix, bool plain);
  void ReadFieldList(std::string fieldList);
  std::string NormalizeName(const std::string& name) const;
  std::string TableOfAlias(const std::string& tableOrAlias) const;
  void SetFieldAlias(const std::string& tableOrAlias, const std::string& field, const std::string& alias);
  void SetTableAliases(const std::string& tableOrAlias);
  void AssignAlias(TSqlField& entry, const std::string& alias);

  TSqlParserDataset* dataset_;  // the owner
  TStringList sqlLines_;
  std::vector<std::string> tables_;
  std::vector<std::string> aliases_;
  TSqlFields fields_;
  TSqlIndices indices_;
  bool isSelect_ = false;
  std::string builtSql_;
  int fieldsPos_ = 0, whereStartPos_ = 0, wherePos_ = 0, orderPos_ = 0;
  bool rowIdAdded_ = false;
};

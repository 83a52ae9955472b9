#pragma once
// Statements of the user's own that a dataset runs instead of the ones it builds, one per kind of
// change. ":name" or ":NEW_name" stands for a field's new value, ":OLD_name" for its value before
// the change; in a WHERE part a comparison "= NULL" becomes " IS NULL".
#include <array>
#include <string>

#include "mysql/dataset/dataset_options.h"
#include "mysql/sql/params.h"
#include "platform/component.h"
#include "platform/string_list.h"

class TZDataset;

class TZSqlUpdate : public TComponent {
 public:
  TZSqlUpdate() = default;
  ~TZSqlUpdate() override;

  const TStringList& ModifySql() const { return sql_[ukModify]; }
  void SetModifySql(const TStringList& lines) { SetSql(ukModify, lines); }
  const TStringList& InsertSql() const { return sql_[ukInsert]; }
  void SetInsertSql(const TStringList& lines) { SetSql(ukInsert, lines); }
  const TStringList& DeleteSql() const { return sql_[ukDelete]; }
  void SetDeleteSql(const TStringList& lines) { SetSql(ukDelete, lines); }

  // On: Params is rebuilt from the three texts and gives the values of names that are no field.
  bool ParamCheck() const { return paramCheck_; }
  void SetParamCheck(bool value);
  TParams Params;

  // Set by the dataset's UpdateObject setter only.
  TZDataset* DataSet() const { return dataSet_; }
  void SetDataSet(TZDataset* dataSet);

  // Prepares and runs the statement of the kind for the dataset's current record.
  void Apply(TUpdateKind kind);
  // The kind's text with its parameters replaced by literals; the other prepared texts are cleared.
  void PrepareSql(TUpdateKind kind);
  const std::string& PreparedSql(TUpdateKind kind) const { return prepared_[kind]; }
  // Runs the prepared text as a script through the dataset's transaction.
  void ExecuteSql(TUpdateKind kind);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void SetSql(TUpdateKind kind, const TStringList& lines);
  void RebuildParams();
  std::string ParamValue(const std::string& name);

  std::array<TStringList, 3> sql_;
  std::array<std::string, 3> prepared_;
  bool paramCheck_ = false;
  TZDataset* dataSet_ = nullptr;  // not owned
};

// The name the project's task texts use for the same component.
using TZUpdateSql = TZSqlUpdate;

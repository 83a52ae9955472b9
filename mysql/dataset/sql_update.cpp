/*
 * Holds user-written delete, insert and modify statements for a dataset and runs one of them for
 * its current record. PrepareSql tokenizes the chosen text, replaces each ":name" with a literal
 * from ParamValue and stores the result. ExecuteSql then runs that text as a script through the
 * dataset's transaction, and Apply does both in that order. ParamValue reads fields of the linked
 * dataset and falls back to Params when ParamCheck is on. The dataset pointer is cleared through
 * free notification when that dataset is removed.
 */
#include "mysql/dataset/sql_update.h"

#include "mysql/components/transact.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/sql/sql_text.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Compares only the first four characters of the name, which fits the four-character prefixes used
// below.
bool HasPrefix(const std::string& name, const char* prefix) { return TextEquals(name.substr(0, 4), prefix); }

}  // namespace

TZSqlUpdate::~TZSqlUpdate() {
  if (dataSet_) dataSet_->SetUpdateObject(nullptr);
}

void TZSqlUpdate::SetDataSet(TZDataset* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) RemoveFreeNotification(dataSet_);
  dataSet_ = dataSet;
  // Registers for removal notice, so that Notification can clear the pointer when the dataset goes
  // away.
  if (dataSet_) FreeNotification(dataSet_);
}

void TZSqlUpdate::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == dataSet_) dataSet_ = nullptr;
}

void TZSqlUpdate::SetSql(TUpdateKind kind, const TStringList& lines) {
  sql_[kind] = lines;
  RebuildParams();
}

void TZSqlUpdate::SetParamCheck(bool value) {
  if (value == paramCheck_) return;
  paramCheck_ = value;
  // Rebuilds only when Params is empty, so values already set are kept when the check is switched
  // back on.
  if (paramCheck_ && Params.Count() == 0) RebuildParams();
}

void TZSqlUpdate::RebuildParams() {
  if (!paramCheck_) return;
  Params.Clear();
  for (TUpdateKind kind : {ukDelete, ukInsert, ukModify}) ParseParams(Params, sql_[kind].Text(), ':');
}

std::string TZSqlUpdate::ParamValue(const std::string& name) {
  if (name == ":") return ":";
  bool old = false;
  std::string fieldName = name;
  if (HasPrefix(name, "OLD_")) {
    old = true;
    fieldName = name.substr(4);
  } else if (HasPrefix(name, "NEW_")) {
    fieldName = name.substr(4);
  }
  if (!dataSet_) throw EDatabaseError("Dataset component not defined");
  if (TField* field = dataSet_->FindField(fieldName)) {
    const TSqlField* desc = dataSet_->DescriptorOf(*field);
    TZRecord* record = dataSet_->CurrentStoredRecord();
    if (desc && record) {
      // For OLD_ names the cached copy supplies the value; when there is no cached copy, the
      // current record is used.
      const TZRecord* before = old ? dataSet_->CachedCopyOf(*record) : nullptr;
      return dataSet_->FieldSqlLiteral(*desc, before ? *before : *record);
    }
  }
  if (paramCheck_)
    if (TParam* param = Params.FindParam(name)) return dataSet_->ParamToSqlText(param->Value);
  // A name that stands for nothing must not take another parameter's value.
  throw EDatabaseError(Format("Parameter '%s' not found", name.c_str()));
}

void TZSqlUpdate::PrepareSql(TUpdateKind kind) {
  std::string source = sql_[kind].Text(), result, token;
  // Position in result where the last "=" token begins, or 0 when the last token was anything
  // else.
  size_t equalsPos = 0;
  bool inWhere = false;
  while (!source.empty()) {
    const bool blankBefore = IsBlank(source[0]);
    if (TakeTokenSkipLineEnds(source, token) == tkNone) break;
    if (blankBefore) result += ' ';  // blanks and line ends before a token: one blank
    if (token == ":" && !source.empty() && source[0] == ':') {
      source.erase(0, 1);  // "::" is the character itself
      result += "::";
      equalsPos = 0;
      continue;
    }
    if (token == ":") {
      std::string name;
      TakeTokenSkipLineEnds(source, name);
      UnquoteText(name);
      const std::string value = ParamValue(name);
      // Trace for "WHERE id = :x" with a null x: equalsPos marks the "=", everything from it is
      // erased, and the text ends "WHERE id  IS NULL".
      if (inWhere && equalsPos != 0 && TextEquals(value, "NULL")) {
        result.erase(equalsPos);
        result += " IS ";
      }
      result += value;
      continue;
    }
    equalsPos = token == "=" ? result.size() : 0;
    const std::string upper = AnsiUpperCase(token);
    if (upper == "WHERE") inWhere = true;
    // WHERE ends at ORDER, HAVING, GROUP or ";", so "= NULL" outside a WHERE part is kept as
    // written.
    if (upper == "ORDER" || upper == "HAVING" || upper == "GROUP" || token == ";") inWhere = false;
    result += token;
  }
  prepared_ = {};
  prepared_[kind] = result;
}

void TZSqlUpdate::ExecuteSql(TUpdateKind kind) {
  if (!dataSet_) throw EDatabaseError("Dataset component not defined");
  if (!dataSet_->Transaction()) throw EDatabaseError("Transaction component not defined");
  // The text is also empty when PrepareSql last ran for another kind, because it clears the other
  // prepared texts.
  if (prepared_[kind].empty()) throw EDatabaseError("UpdateSql query is empty");
  dataSet_->Transaction()->RunScript(prepared_[kind]);
}

void TZSqlUpdate::Apply(TUpdateKind kind) {
  PrepareSql(kind);
  ExecuteSql(kind);
}

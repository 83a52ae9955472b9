/*
 * Builds the statement a dataset sends and reads the tables and columns of its SELECT. SetText
 * stores the lines and rebuilds the parameter and macro lists. GetSql runs BuildSql, which fills
 * builtSql_, isSelect_ and the clause positions. ParseSelect works from builtSql_ and isSelect_,
 * so it sees the current text only after a GetSql call following the last change. Column and index
 * descriptors come from the dataset into fields_ and indices_, and the field aliases set there are
 * what TranslateFilter and FillIndexDefs map back to table columns.
 */
#include "mysql/sql/parser/select_parser.h"

#include "mysql/sql/sql_analysis.h"
#include "mysql/sql/sql_text.h"
#include "mysql/sql/sql_values.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

constexpr const char* kFieldListDelimiters = " ,\t\r\n";
constexpr size_t kMaxAliasLength = TSqlField::MaxNameLength;

// Moves a position found in the statement on by an insert of n characters in front of it.
void Shift(int& position, int n) { position += position > 0 ? n : position < 0 ? -n : 0; }

}  // namespace

void TSqlParser::SetText(const TStringList& lines) {
  sqlLines_ = lines;
  TextChanged();
}

void TSqlParser::TextChanged() {
  // The dataset is closed before its parameter lists and descriptors are replaced.
  dataset_->AsDataSet().Close();
  if (dataset_->ParamCheck()) {
    // Copies of the old lists are kept so that names surviving the text change get their old
    // values back; new names start with none.
    const TParams oldParams = dataset_->Params(), oldMacros = dataset_->Macros();
    dataset_->Params().Clear();
    dataset_->Macros().Clear();
    const std::string text = sqlLines_.Text();
    ParseParams(dataset_->Params(), text, ':');
    ParseParams(dataset_->Macros(), text, dataset_->MacroChar());
    dataset_->InvalidateDefinitions();
    dataset_->Params().AssignValues(oldParams);
    dataset_->Macros().AssignValues(oldMacros);
  }
  fields_.Clear();
  indices_.Clear();
}

std::string TSqlParser::GetSql() {
  BuildSql();
  return builtSql_;
}

void TSqlParser::BuildSql() {
  const TSqlDialect dialect = dataset_->DatabaseType();
  builtSql_ = sqlLines_.Text();
  rowIdAdded_ = false;
  // builtSql_ starts as the raw text. The positions found here are 1-based offsets into it, and
  // every later insert has to move them.
  isSelect_ = FindSelectPositions(builtSql_, dialect, fieldsPos_, wherePos_, orderPos_, whereStartPos_);
  // A row id is added only for PostgreSQL with doUseRowId and a live request; fieldsPos_ > 0 also
  // means the text began with SELECT.
  if (dialect == sdPostgreSql && dataset_->UseRowId() && fieldsPos_ > 0 && dataset_->RequestLive()) AddRowId();
  if (isSelect_) {
    std::string condition = LinkCondition;
    const std::string filter = FilterCondition();
    // The link condition and the SQL filter are joined with AND; e.g. "a=1" and "b>2" give "a=1
    // AND b>2", and either one alone is used as it is.
    if (!filter.empty()) condition = condition.empty() ? filter : condition + " AND " + filter;
    builtSql_ = AddFilterAndOrder(builtSql_, condition, OrderText, orderPos_, wherePos_, whereStartPos_);
  }
  // Macros are replaced before parameters, and always as plain text, so parameter markers inside a
  // macro's value are replaced by the following pass.
  if (dataset_->MacroCheck()) SubstituteParams(dataset_->Macros(), dataset_->MacroChar(), true);
  if (dataset_->ParamCheck()) SubstituteParams(dataset_->Params(), ':', dataset_->ParamsAsIs());
}

void TSqlParser::AddRowId() {
  std::string fieldList, tableList;
  std::vector<std::string> names, aliases;
  ExtractSelectParts(builtSql_, dataset_->DatabaseType(), fieldList, tableList);
  ParseTableList(tableList, names, aliases);
  // Nothing is added when the FROM list is empty or ParamsInText refuses the first table; only the
  // first table gets the oid column.
  if (names.empty() || !dataset_->ParamsInText(names[0])) return;
  const std::string insert = " " + aliases[0] + ".oid,";
  // fieldsPos_ points at what follows SELECT, including its blank. For "SELECT a FROM t" it is 7,
  // and the insert gives "SELECT t.oid, a FROM t".
  builtSql_.insert(fieldsPos_ - 1, insert);
  const int n = static_cast<int>(insert.size());
  // The WHERE and ORDER positions lie after the field list, so each moves by the insert's length.
  Shift(wherePos_, n);
  Shift(orderPos_, n);
  Shift(whereStartPos_, n);
  rowIdAdded_ = true;
}

std::string TSqlParser::FilterCondition() const {
  TDataSet& dataSet = dataset_->AsDataSet();
  // The filter adds a condition only when doSqlFilter is on, the dataset is filtered and the
  // filter holds more than blanks.
  if (!dataset_->SqlFilter() || !dataSet.Filtered() || Trim(dataSet.Filter()).empty()) return {};
  return TranslateFilter(dataSet.Filter());
}

std::string TSqlParser::TranslateFilter(const std::string& filter) const {
  std::string text = filter;
  for (int i = 0; i < fields_.Count(); ++i) {
    const TSqlField& entry = *fields_.FieldAt(i);
    // A column whose alias differs from its name has the alias replaced by table.column; e.g. with
    // alias price_1 for orders.price, "price_1 > 5" becomes "orders.price > 5".
    if (!entry.Alias.empty() && entry.Alias != entry.ColumnName)
      text = ReplaceText(text, entry.Alias, entry.Table + "." + entry.ColumnName);
  }
  return text;
}

void TSqlParser::SubstituteParams(TParams& list, char prefix, bool plain) {
  const std::string prefixText(1, prefix);
  std::string rest = builtSql_, result, token, name;
  while (!rest.empty()) {
    // A blank or tab in front of the next token becomes one space in the result, except at the
    // very start.
    if (!result.empty() && (rest[0] == ' ' || rest[0] == '\t')) result += ' ';
    TakeToken(rest, token);
    if (token != prefixText) {
      result += token;
      continue;
    }
    TakeToken(rest, name);
    // A prefix with no name after it, at the end of the text, is also kept as the character.
    if (name.empty() || name == prefixText) {  // "::" stands for ":"
      result += prefixText;
      continue;
    }
    UnquoteName(name);
    // A name missing from the list throws EDatabaseError from ParamByName, and builtSql_ keeps its
    // earlier text because it is only assigned at the end.
    const TParam& param = list.ParamByName(name);
    // With plain off, the value goes in as the dataset's SQL literal. With plain on, it goes in as
    // string text, and a null value leaves the marker out entirely.
    if (!plain) result += dataset_->ValueToSqlLiteral(param.Value);
    else if (!param.IsNull()) result += ValueToSqlText(param.Value, ftString, dataset_->DatabaseType());
  }
  builtSql_ = result;
}

void TSqlParser::ParseSelect() {
  Clear();
  // A text that is not a SELECT leaves the tables, aliases and descriptors empty.
  if (!isSelect_) return;
  const TSqlDialect dialect = dataset_->DatabaseType();
  std::string fieldList, tableList;
  ExtractSelectParts(builtSql_, dialect, fieldList, tableList);
  ParseTableList(tableList, tables_, aliases_);
  for (const std::string& table : tables_) {
    // A PostgreSQL FROM entry starting with "select " is passed over, and no descriptors are
    // loaded for it.
    if (dialect == sdPostgreSql && TextEquals(table.substr(0, 7), "select ")) continue;
    dataset_->LoadFieldDefs(table, fields_);
    dataset_->LoadIndexDefs(table, indices_);
  }
  ReadFieldList(fieldList);
}

void TSqlParser::ReadFieldList(std::string list) {
  const TSqlDialect dialect = dataset_->DatabaseType();
  // Options in front of the fields.
  for (;;) {
    // Leading words are removed one at a time while they are select options. For MS SQL, TOP takes
    // its count with it, so "TOP 10 a, b" leaves "a, b".
    std::string rest = list, word;
    TakePiece(rest, " \r\n", word);
    bool option = IsSelectOption(word, dialect);
    if (dialect == sdMsSql && TextEquals(word, "TOP")) {
      TakePiece(rest, " \r\n", word);  // and its count
      option = true;
    }
    if (!option) break;
    list = rest;
  }

  std::string item, token;
  while (!list.empty()) {
    TakeListItem(list, kFieldListDelimiters, item);
    if (item.empty()) break;
    // A bare "*" gives every column of every table its own name as alias and ends the reading, so
    // items after it are ignored.
    if (item == "*") {
      SetTableAliases("");
      return;
    }
    std::string tablePart, fieldPart = item;
    if (item.find('.') != std::string::npos) {
      std::string pieces = item;
      // Only the first two dot-separated pieces are used, table and then field; e.g. "o.price"
      // gives table part o and field price.
      TakePiece(pieces, ".", tablePart);
      TakePiece(pieces, ".", fieldPart);
      tablePart = NormalizeName(tablePart);
    }
    fieldPart = NormalizeName(fieldPart);
    // "t.*" gives every column of that table its own name as alias.
    if (fieldPart == "*") {
      SetTableAliases(tablePart);
    } else {
      std::string alias;
      TakeTokenSkipLineEnds(list, token);
      // An alias follows AS or "="; any other token is put back and is passed over as part of the
      // item's rest.
      if (TextEquals(token, "AS") || token == "=") {
        TakeListItem(list, kFieldListDelimiters, alias);
        alias = NormalizeName(alias);
      } else {
        PutBackToken(token, list);
      }
      SetFieldAlias(tablePart, fieldPart, alias);
    }
    while (!list.empty()) {  // the rest of this item, up to and including the next ","
      TakeToken(list, token);
      if (token == ",") break;
    }
  }
}

std::string TSqlParser::NormalizeName(const std::string& name) const {
  std::string result = name;
  switch (dataset_->DatabaseType()) {
    case sdPostgreSql:
    case sdMsSql:
      // For PostgreSQL and MS SQL a double-quoted name is unquoted with its case kept, and any
      // other name is lower-cased.
      if (!result.empty() && result[0] == '"') return UnquoteText(result);
      return AnsiLowerCase(result);
    case sdMySql:
      // A backquoted name is the name inside, with doubled backquotes undone.
      if (!result.empty() && result[0] == '`') return UnquoteIdentifier(result);
      return result;
    default: return result;
  }
}

std::string TSqlParser::TableOfAlias(const std::string& tableOrAlias) const {
  const int index = IndexOfText(aliases_, tableOrAlias);
  // A known alias gives the table at the same index in tables_, because ParseTableList fills both
  // lists in step; anything else is taken as a table name.
  return index >= 0 ? tables_[index] : tableOrAlias;
}

void TSqlParser::SetFieldAlias(const std::string& tableOrAlias, const std::string& field, const std::string& alias) {
  TSqlField* entry = fields_.FindByName(TableOfAlias(tableOrAlias), field);
  // A column that already has an alias keeps it, so the first select item naming a column decides
  // its alias; an unknown table or column is ignored.
  if (entry && entry->Alias.empty()) AssignAlias(*entry, alias.empty() ? field : alias);
}

void TSqlParser::SetTableAliases(const std::string& tableOrAlias) {
  const std::string table = tableOrAlias.empty() ? std::string() : TableOfAlias(tableOrAlias);
  for (int i = 0; i < fields_.Count(); ++i) {
    TSqlField& entry = *fields_.FieldAt(i);
    // An empty table means every table; columns that already have an alias are left alone.
    if (entry.Alias.empty() && (table.empty() || TextEquals(entry.Table, table))) AssignAlias(entry, entry.ColumnName);
  }
}

void TSqlParser::AssignAlias(TSqlField& entry, const std::string& alias) {
  // An alias another column has already gets "_1", "_2", ... (the first free one).
  std::string candidate = alias.substr(0, kMaxAliasLength);
  // When "id" is taken, "id_1" is tried, then "id_2", until FindByAlias finds none. The name is
  // cut so that name and suffix together stay within kMaxAliasLength.
  for (int n = 1; fields_.FindByAlias(candidate); ++n) {
    const std::string suffix = "_" + std::to_string(n);
    candidate = alias.substr(0, kMaxAliasLength - suffix.size()) + suffix;
  }
  entry.Alias = candidate;
}

void TSqlParser::FillIndexDefs(std::vector<TIndexDef>& indexDefs) const {
  indexDefs.clear();
  for (int i = 0; i < indices_.Count(); ++i) {
    const TSqlIndex& index = *indices_.IndexAt(i);
    std::string fieldList;
    bool plain = false;  // a column without a field alias makes the index a plain one
    for (const std::string& column : index.ColumnNames) {
      const TSqlField* entry = fields_.FindByName(index.Table, column);
      if (!entry || entry->Alias.empty()) {
        plain = true;
        continue;
      }
      if (!fieldList.empty()) fieldList += ",";
      fieldList += entry->Alias;
    }
    // An index with no aliased column at all is left out.
    if (fieldList.empty()) continue;
    TIndexDef def{index.IndexName, fieldList, {}};
    // An index with any unaliased column loses its primary and unique flags, since its aliased
    // columns alone need not identify a row.
    def.Options.Primary = !plain && index.KeyKind == kkPrimary;
    def.Options.Unique = !plain && (index.KeyKind == kkPrimary || index.KeyKind == kkUnique);
    def.Options.Descending = index.Direction == idDescending;
    indexDefs.push_back(def);
  }
}

void TSqlParser::Clear() {
  fields_.Clear();
  indices_.Clear();
  tables_.clear();
  aliases_.clear();
}

// The query dataset: construction, properties, opening and closing, field definitions, refresh and
// statement execution.
#include "mysql/dataset/query_dataset.h"

#include <algorithm>

#include "mysql/components/database.h"
#include "mysql/components/interaction_hooks.h"
#include "mysql/components/transact.h"
#include "mysql/dataset/sql_update.h"
#include "mysql/sql/code_pages.h"
#include "platform/string_utils.h"

namespace {

// Caps the size of string field definitions, both in AdjustFieldDefType and again after it in
// BuildFieldDefs; for example, a column of length 20000 becomes a string field of 8192.
constexpr int MaxStringFieldSize = 8192;

// MySQL's type codes of DECIMAL columns: their values must keep every digit.
bool IsDecimalTypeCode(int code) { return code == 0 || code == 246; }

}  // namespace

// cache_ is made from *store_, so store_ must already exist; the member order parser_, store_,
// cache_ gives that. The two lambdas route the links' events to the master and parameter handlers.
TZDataset::TZDataset()
    : parser_(std::make_unique<TSqlParser>(this)),
      store_(std::make_unique<TSqlBuffer>(this)),
      cache_(TSqlBuffer::CreateCache(*store_)),
      filterParser_(std::make_unique<TZParser>()),
      constraintParser_(std::make_unique<TZParser>()) {
  masterLink_.OnEvent = [this](TDataEvent event, const TField*) { MasterEvent(event); };
  paramLink_.OnEvent = [this](TDataEvent event, const TField* field) { ParamSourceEvent(event, field); };
}

// Closes first, then detaches the update object so it no longer refers back, then leaves the
// database's list of datasets.
TZDataset::~TZDataset() {
  Close();
  if (updateObject_) updateObject_->SetDataSet(nullptr);
  if (database_) database_->RemoveDataset(this);
}

// ---- Connection ----

void TZDataset::SetDatabase(TZDatabase* value) {
  // Setting the same database returns before Close. Otherwise the dataset closes, moves its
  // registration and repoints the driver query's connection. A transaction of another database (or
  // none) is then replaced by the database's first one. Clearing the database also clears a
  // transaction that has one. The setters call each other, but each returns early once the values
  // agree.
  if (value == database_) return;
  Close();
  if (database_) database_->RemoveDataset(this);
  database_ = value;
  if (database_) database_->AddDataset(this);
  if (query_) query_->Connection = database_ ? database_->Handle() : nullptr;
  if (database_ && (!transaction_ || transaction_->Database() != database_))
    SetTransaction(database_->FirstTransaction());
  else if (!database_ && transaction_ && transaction_->Database())
    SetTransaction(nullptr);
}

// FreeNotification makes Notification hear when the transaction is removed. SetDatabase is called
// back only when the transaction belongs to a database other than the current one.
void TZDataset::SetTransaction(TZTransact* value) {
  if (value == transaction_) return;
  Close();
  if (transaction_) RemoveFreeNotification(transaction_);
  transaction_ = value;
  if (transaction_) FreeNotification(transaction_);
  if (query_) query_->Transaction = transaction_ ? transaction_->TransactHandle() : nullptr;
  if (transaction_ && transaction_->Database() && transaction_->Database() != database_)
    SetDatabase(transaction_->Database());
}

void TZDataset::SetUpdateObject(TZSqlUpdate* value) {
  // The old update object is detached before the new one is attached, so at most one points at
  // this dataset.
  if (value == updateObject_) return;
  if (updateObject_) updateObject_->SetDataSet(nullptr);
  updateObject_ = value;
  if (updateObject_) updateObject_->SetDataSet(this);
}

void TZDataset::Notification(TComponent* component, TOperation operation) {
  // Only removals matter. Close errors are swallowed, because the removed component cannot take a
  // report. Losing the transaction also clears requestLive_, so IsModifiable is false until it is
  // set again. Losing the update object needs no close.
  if (operation != opRemove) return;
  auto closeQuietly = [this] {
    try {
      Close();
    } catch (...) {
      // The component is going away; nothing can be reported to it.
    }
  };
  if (component == database_) {
    closeQuietly();
    database_ = nullptr;
    if (query_) query_->Connection = nullptr;
  } else if (component == transaction_) {
    closeQuietly();
    requestLive_ = false;
    transaction_ = nullptr;
    if (query_) query_->Transaction = nullptr;
  } else if (component == updateObject_) {
    updateObject_ = nullptr;
  }
}

// Runs before every open and ExecSql, in this order. A transaction without a database takes the
// dataset's database. A dataset without a database takes the transaction's. A dataset without a
// transaction takes the database's first one.
void TZDataset::LinkTransactionToDatabase() {
  if (transaction_ && !transaction_->Database() && database_) transaction_->SetDatabase(database_);
  if (!database_ && transaction_ && transaction_->Database()) SetDatabase(transaction_->Database());
  if (!transaction_ && database_) SetTransaction(database_->FirstTransaction());
}

// ---- SQL text and options ----

void TZDataset::SetSql(const TStringList& lines) {
  // An identical text is not passed to the parser again.
  if (lines == parser_->SqlLines()) return;
  parser_->SetText(lines);
}

void TZDataset::SetSql(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  SetSql(lines);
}

void TZDataset::InvalidateDefinitions() {
  FieldDefs.Clear();
  IndexDefs.clear();
}

void TZDataset::SetOptions(TZDatasetOptions value) {
  // localFilter_ means the filter is evaluated here rather than sent in the SQL. The query runs
  // again, forced, only when doSqlFilter flips while a non-blank filter is active, because the
  // filter then moves between the SQL text and local evaluation.
  const bool sqlFilterChanged = value.Contains(doSqlFilter) != options_.Contains(doSqlFilter);
  options_ = value;
  localFilter_ = Filtered() && !options_.Contains(doSqlFilter);
  if (sqlFilterChanged && Filtered() && !Trim(Filter()).empty()) Requery(true);
}

void TZDataset::SetShowRecordTypes(TZRecordTypes value) {
  if (value == store_->ShowRecordTypes) return;
  // The identifier is taken before the filter changes which records are visible; -1 means there is
  // no current record. The index and the positions are then stale and are reset.
  const int identifier = curIndex_ >= 0 && curIndex_ < store_->Count() ? store_->RecordAt(curIndex_)->Identifier : -1;
  store_->ShowRecordTypes = value;
  store_->ApplyFilter();
  locateIndex_.Reset();
  positions_.Invalidate();
  if (Active()) ResyncKeepingCurrent(identifier);
}

std::string TZDataset::ToServerEncoding(const std::string& text) const {
  // Without a database, text passes unconverted in both directions.
  return database_ ? ConvertEncoding(text, etNone, database_->Encoding) : text;
}

std::string TZDataset::FromServerEncoding(const std::string& text) const {
  return database_ ? ConvertEncoding(text, database_->Encoding, etNone) : text;
}

// ---- Opening and closing ----

void TZDataset::PrepareOpen() {
  if (!database_) throw EDatabaseError("Database component not defined");
  if (!transaction_) throw EDatabaseError("Transaction component not defined");
  // Connect is followed by a check, because a transaction that failed to connect is reported here
  // rather than by Connect.
  transaction_->Connect();
  if (!transaction_->Connected()) throw EDatabaseError("Error while activate transaction");
}

void TZDataset::AnalyseStatement() {
  // With doQuickOpen the SELECT is parsed only when the dataset must be live.
  if (options_.Contains(doQuickOpen) && !requestLive_) return;
  parser_->ParseSelect();
}

void TZDataset::OpenDriverQuery() {
  // Opens only if not yet active. If the query is still inactive, the transaction hears of the
  // error before the exception is thrown. The server's error text is converted from the server
  // encoding. An empty error text raises nothing.
  if (!query_->Active) query_->Open();
  if (query_->Active) return;
  const std::string error = FromServerEncoding(query_->GetErrorText());
  if (transaction_) transaction_->BeforeStatementError(false);
  if (!error.empty()) throw EDatabaseError(error);
}

void TZDataset::OpenQuery() {
  // The order matters. The components are linked before PrepareOpen checks them. The link
  // condition or the parameter values go in before the SQL text is taken from the parser. The text
  // is encoded for the server before it is parsed and checked for emptiness. Field definitions are
  // built from the opened result.
  LinkTransactionToDatabase();
  TWaitCursor cursor(WaitCursorWanted());
  rowsAffected_ = 0;
  curIndex_ = -1;
  PrepareOpen();
  parser_->OrderText.clear();
  masterValuesKept_ = false;
  if (MasterSource() && LinkOptions.Contains(loLinkRequery))
    parser_->LinkCondition = LinkConditionText();
  else if (DataSource())
    CopyParamsFromDataSource();
  query_->Sql = ToServerEncoding(parser_->GetSql());
  AnalyseStatement();
  if (Trim(query_->Sql).empty()) throw EDatabaseError("Empty Query");
  OpenDriverQuery();
  BuildFieldDefs();
  parser_->FillIndexDefs(IndexDefs);
}

void TZDataset::FieldsCreated() {
  TWaitCursor cursor(WaitCursorWanted());
  // The store must be bound to the fields before DetectUpdatable and FetchAll use it. A master
  // link that does not requery is applied locally to the fetched records. Sorting comes last.
  BindStore();
  updatable_ = DetectUpdatable();
  FetchAll(false);
  if (MasterSource() && !LinkOptions.Contains(loLinkRequery)) ApplyLinkCondition();
  if (!sortText_.empty()) ApplySort();
}

void TZDataset::CloseQuery() {
  TWaitCursor cursor(WaitCursorWanted());
  // Drops everything worked out for this open: the located row, the write and new-record plans and
  // the field descriptors. The next open builds them again.
  if (query_) query_->Close();
  locateIndex_.Reset();
  located_ = {};
  positions_.Invalidate();
  cache_->ClearRecords(false);
  store_->ClearRecords(true);
  parser_->Clear();
  writePlan_.reset();
  newRecordPlan_.reset();
  descriptors_.clear();
  curIndex_ = -1;
  updatable_ = false;
}

void TZDataset::AdjustFieldDefType(const TSqlField* desc, TFieldType& type, int& size) const {
  // BCD sizes hold the decimals and are left alone. A string size of 0 or less becomes 50, bytes
  // become 50, and every other type gets 0. Integer fields become AutoInc only with
  // doEnableAutoInc and an AutoIncrement code of 1 or 3.
  if (type == ftBCD) return;
  if (type == ftString) {
    size = std::min(size, MaxStringFieldSize);
    if (size <= 0) size = 50;
  } else {
    size = type == ftBytes ? 50 : 0;
  }
  const bool integer = type == ftSmallint || type == ftInteger || type == ftLargeint;
  if (options_.Contains(doEnableAutoInc) && integer && desc && (desc->AutoIncrement == 1 || desc->AutoIncrement == 3))
    type = ftAutoInc;
}

void TZDataset::BuildFieldDefs() {
  FieldDefs.Clear();
  const int count = query_->Active ? query_->FieldCount() : 0;
  // Each result column is matched by alias to a parsed descriptor when there is one; otherwise its
  // type and size come from the driver query.
  for (int column = 0; column < count; ++column) {
    const std::string alias = query_->FieldAlias(column);
    const TSqlField* desc = parser_->Fields().FindByAlias(alias);
    std::string name;
    TFieldType type;
    int size;
    bool required = false, readOnly = false;
    if (desc) {
      name = desc->Alias;
      type = desc->FieldType;
      size = type == ftBCD ? desc->Decimals : desc->ColumnLength;
      // A field is required only when it is NOT NULL, is not auto-increment, and has no expression
      // default. It must also have a default, or doInsertExcludeNullIfNeed must be off. For
      // example, a NOT NULL column without a default is not required when that option is on,
      // because the INSERT can leave it to the server.
      required = !desc->IsNullable && desc->AutoIncrement == 0 &&
                 (!desc->DefaultValue.empty() || !options_.Contains(doInsertExcludeNullIfNeed)) &&
                 !HasExpressionDefault(*desc);
      readOnly = desc->ReadOnly;
    } else {
      name = alias;
      // DECIMAL type codes force BCD so no digits are lost; its size is then the decimals. Other
      // sizes take the larger of the value length and the declared size.
      type = IsDecimalTypeCode(query_->FieldTypeCode(column)) ? ftBCD : query_->FieldType(column);
      size = type == ftBCD ? query_->FieldDecimals(column)
                           : static_cast<int>(std::max(query_->ValueLength(column), query_->FieldSize(column)));
    }
    AdjustFieldDefType(desc, type, size);
    if (type == ftString) size = std::min(size, MaxStringFieldSize);
    TFieldDef& def = FieldDefs.Add(name, type, size, required);
    def.ReadOnly = readOnly;
  }
}

void TZDataset::BindStore() {
  std::vector<TZFieldInfo> fields;
  fields.reserve(static_cast<size_t>(FieldCount()));
  for (int i = 0; i < FieldCount(); ++i) {
    TField* field = Fields(i);
    TZFieldInfo info;
    info.Object = field;
    info.FieldName = field->FieldName();
    info.DataType = field->DataType();
    // A string's data size is one more than its field size.
    info.DataSize = field->DataType() == ftString ? field->Size() + 1 : field->Size();
    info.FieldNo = field->FieldNo();
    info.Required = field->Required;
    info.ReadOnly = field->ReadOnly;
    fields.push_back(std::move(info));
  }
  // The plans are dropped before rebinding, since they were made from the earlier binding.
  writePlan_.reset();
  newRecordPlan_.reset();
  store_->BindFields(parser_->Fields(), fields);
  store_->BindIndices(parser_->Indices());
  cache_->SetupFromBuffer(*store_);
  // The store binds one descriptor per field, in field order.
  const int bound = std::min(FieldCount(), store_->SqlFields().Count());
  descriptors_.clear();
  for (int i = 0; i < bound; ++i) descriptors_.push_back(store_->SqlFields().FieldAt(i));
}

bool TZDataset::DetectUpdatable() {
  // Without doReadOnlyPartialQuery every result counts as updatable. Otherwise the rules are
  // these. The SELECT must name exactly one table. Without indices, a result with fewer fields
  // than known columns is refused. A result with at least as many fields is accepted. A field
  // unknown to the parser refuses. Finally, some unique-or-stronger index of that table must have
  // every column present as a field.
  if (!options_.Contains(doReadOnlyPartialQuery)) return true;
  const TSqlFields& known = parser_->Fields();
  if (parser_->Tables().size() != 1) return false;
  const std::string& table = parser_->Tables().front();
  if (parser_->Indices().Count() == 0 && FieldCount() < known.Count()) return false;
  if (FieldCount() >= known.Count()) return true;
  for (int i = 0; i < FieldCount(); ++i)
    if (!known.FindByAlias(Fields(i)->FieldName())) return false;
  for (int i = 0; i < parser_->Indices().Count(); ++i) {
    const TSqlIndex& index = *parser_->Indices().IndexAt(i);
    if (index.KeyKind < kkUnique || index.ColumnNames.empty() || !SameText(index.Table, table)) continue;
    const bool covered = std::all_of(index.ColumnNames.begin(), index.ColumnNames.end(), [&](const std::string& column) {
      const TSqlField* desc = known.FindByName(table, column);
      return desc && !desc->Alias.empty() && FindField(desc->Alias);
    });
    if (covered) return true;
  }
  return false;
}


// ---- Statements, refresh, requery ----

void TZDataset::ExecSql() {
  LinkTransactionToDatabase();
  if (!transaction_) throw EDatabaseError("Transaction component not defined");
  transaction_->Connect();
  // RowsAffected keeps this count until OpenQuery resets it.
  rowsAffected_ = transaction_->ExecuteSql(ToServerEncoding(parser_->GetSql()));
}

std::optional<std::string> TZDataset::SqlLiteralValue(const std::string& expression) {
  const std::string_view trimmed = Trim(expression);
  if (trimmed.size() < 2 || trimmed.front() != '\'' || trimmed.back() != '\'') return std::nullopt;
  // One literal (quotes inside doubled) is its own value.
  std::string value;
  // Example: 'it''s' gives it's. A lone inner quote, as in 'a'b', gives nullopt. So does a pair
  // whose second quote would be the closing one, as in 'ab'': at i=3 the test i+2 >= 5 fails it.
  for (size_t i = 1; i + 1 < trimmed.size(); ++i) {
    if (trimmed[i] == '\'') {
      if (trimmed[i + 1] != '\'' || i + 2 >= trimmed.size()) return std::nullopt;
      ++i;
    }
    value += trimmed[i];
  }
  return value;
}

std::string TZDataset::EvaluateSqlExpression(const std::string& expression) {
  // Falls back step by step. A literal needs no server round trip, and without a transaction the
  // result is empty. Any std::exception from the server also yields an empty string.
  if (Trim(expression).empty()) return "";  // "SELECT " alone would only fail, one round trip per new record
  if (std::optional<std::string> literal = SqlLiteralValue(expression)) return std::move(*literal);
  if (!transaction_) return "";
  try {
    return FromServerEncoding(transaction_->EvaluateExpression(expression));
  } catch (const std::exception&) {
    return "";
  }
}

void TZDataset::RefreshRecords() {
  TWaitCursor cursor(WaitCursorWanted());
  std::string keyNames;
  std::vector<TVariant> keyValues;
  // The current record's values of the best unique key are collected before the store is cleared.
  // When the table has no such key nothing is collected, and the position falls back to -1.
  if (TZRecord* record = CurrentStoredRecord()) {
    for (const TSqlField* desc : SelectKeyFields(WritePlan().Table)) {
      if (!keyNames.empty()) keyNames += ",";
      keyNames += desc->Alias;
      keyValues.push_back(store_->GetFieldValue(*desc, *record));
    }
  }
  query_->Close();
  locateIndex_.Reset();
  positions_.Invalidate();
  cache_->ClearRecords(false);
  store_->ClearRecords(false);
  if (Trim(query_->Sql).empty()) throw EDatabaseError("Empty Query");
  OpenDriverQuery();
  curIndex_ = -1;
  FetchAll(false);
  store_->SortRecords();
  positions_.Invalidate();
  if (!keyNames.empty()) {
    // The record is searched again after the refetch and sort, without the locate index. If it is
    // gone, curIndex_ stays -1.
    const int found = FindRecordByKeys(keyNames, keyValues, {}, false);
    if (found >= 0) curIndex_ = found;
  }
}

void TZDataset::Requery(bool force) {
  if (!Active()) return;
  const std::string sql = ToServerEncoding(parser_->GetSql());
  // An unchanged SQL text skips the requery unless forced. A failed open raises a generic error
  // after the transaction's hook runs.
  if (!force && sql == query_->Sql) return;
  query_->Sql = sql;
  query_->Close();
  locateIndex_.Reset();
  positions_.Invalidate();
  cache_->ClearRecords(false);
  store_->ClearRecords(false);
  query_->Open();
  if (!query_->Active) {
    if (transaction_) transaction_->BeforeStatementError(false);
    throw EDatabaseError("Error in detail query");
  }
  curIndex_ = -1;
  FetchAll(false);
  First();
}

bool TZDataset::RereadRecord(TZRecord& record) {
  const TWritePlan& plan = WritePlan();
  // Needs a written table, a transaction and a non-empty WHERE. Without one of them the record is
  // left as it is and the answer is false.
  if (plan.Table.empty() || !transaction_) return false;
  const std::string where(Trim(BuildWhereClause(record)));
  if (where.empty()) return false;
  TDirQuery& query = *transaction_->QueryHandle();
  query.Sql = "SELECT * FROM " + plan.QuotedTable + " " + where;
  query.Open();
  bool changed = false;
  if (query.Active && !query.IsEof()) {
    for (int i = 0; i < store_->SqlFields().Count(); ++i) {
      const TSqlField& desc = *store_->SqlFields().FieldAt(i);
      // Columns are found by column name, else by alias. Absent columns and blobs are skipped.
      const int column = query.FieldIndex(desc.ColumnName.empty() ? desc.Alias : desc.ColumnName);
      if (column < 0 || store_->IsBlobColumn(desc)) continue;
      try {
        if (query.IsFieldNull(column)) {
          if (!store_->IsFieldNull(desc, &record)) {
            store_->SetFieldNull(desc, true, record);
            changed = true;
          }
          continue;
        }
        // The fetched text goes through the same encoding and ConvertFieldText as fetched rows, so
        // an unchanged value compares equal to the stored SQL text.
        const std::string text = ConvertFieldText(FromServerEncoding(query.FieldValueText(column)), query, column);
        if (store_->IsFieldNull(desc, &record) || text != store_->GetFieldSqlText(desc, record)) {
          store_->SetFieldText(desc, text, record);
          changed = true;
        }
      } catch (const std::exception&) {
        // A value that cannot be read back leaves the field as it was.
      }
    }
  }
  query.Close();
  if (changed) {
    // StoredValuesRewritten bumps storedWrites_. That makes HoldsPostedValues false, so the next
    // read copies the reread values into the buffer.
    locateIndex_.Update(record);
    StoredValuesRewritten();
  }
  return changed;
}

void TZDataset::PrepareEdit() {
  TZRecord* record = CurrentStoredRecord();
  // Assigned fields are tracked only when the record being edited is the one the last server
  // locate found. assigned_ starts with one zero flag per descriptor.
  trackAssigned_ = record && record->Identifier == located_.Identifier;
  if (trackAssigned_) assigned_.assign(descriptors_.size(), 0);
  // Rereading before the edit needs doRefreshBeforeEdit and no cached updates. Resync runs only
  // when some value actually changed.
  if (!options_.Contains(doRefreshBeforeEdit) || CachedUpdates) return;
  if (record && RereadRecord(*record)) Resync();
}

#include "mysql/dataset/mysql_dataset.h"

#include "mysql/dataset/mysql_column_type.h"
#include "mysql/driver/client_calls.h"
#include "mysql/driver/server_version.h"
#include "mysql/sql/sql_dates.h"
#include "mysql/sql/sql_text.h"
#include "platform/finally.h"
#include "platform/string_utils.h"

namespace {

constexpr int TimestampTypeCode = 7;

// The text of a column in SQL form: a TIMESTAMP column in its compact digits form is expanded.
std::string ExpandedTimestampText(TDirQuery& query, int column, const std::string& text) {
  if (query.FieldTypeCode(column) == TimestampTypeCode && text.find('-') == std::string::npos)
    return ExpandCompactTimestamp(text);
  return text;
}

// Walks the rows of a catalogue statement's result and closes it at the end.
template <typename Row>
void ForEachRow(TDirQuery& query, Row row) {
  if (query.Active) {
    for (; !query.IsEof(); query.MoveNext()) row();
  }
  query.Close();
}

}  // namespace

TZCustomMySqlDataset::TZCustomMySqlDataset()
    : privateConnect_(std::make_unique<TDirMySqlConnect>()),
      privateTransact_(std::make_unique<TDirMySqlTransact>(privateConnect_.get())) {
  SetDatabaseType(sdMySql);
  SetDriverQuery(std::make_unique<TDirMySqlQuery>(nullptr, nullptr));
}

TZCustomMySqlDataset::~TZCustomMySqlDataset() {
  try {
    Close();
  } catch (...) {
    // Being destroyed: nothing can be reported any more.
  }
}

// ---- Opening and closing ----

void TZCustomMySqlDataset::PrepareOpen() {
  TZDataset::PrepareOpen();
  quotedNames_.clear();  // the server may be another one
  TDirMySqlQuery& query = MySqlQuery();
  if (ExtraOptions.Contains(moStoreResult)) {
    query.Connection = Database()->Handle();
    query.Transaction = Transaction()->TransactHandle();
    query.StoreResult = true;
    return;
  }
  // Rows read one by one keep the connection busy: they need a server connection of their own.
  const TDirConnect& source = *Database()->Handle();
  privateConnect_->Host = source.Host;
  privateConnect_->Port = source.Port;
  privateConnect_->Database = source.Database;
  privateConnect_->Login = source.Login;
  privateConnect_->Password = source.Password;
  privateConnect_->Connect();
  if (!privateConnect_->Active) throw EDatabaseError("Server connection error");
  privateTransact_->TransactSafe = Transaction()->TransactSafe();
  privateTransact_->SessionSetup = Transaction()->SessionSetup();
  privateTransact_->Connect();
  if (!privateTransact_->Active) throw EDatabaseError("Server connection error");
  query.Connection = privateConnect_.get();
  query.Transaction = privateTransact_.get();
  query.StoreResult = false;
}

void TZCustomMySqlDataset::CloseQuery() {
  TZDataset::CloseQuery();
  serverSearch_.reset();
  privateTransact_->Disconnect();
  privateConnect_->Disconnect();
}

// ---- Table descriptions ----

void TZCustomMySqlDataset::LoadFieldDefs(const std::string& table, TSqlFields& fields) {
  if (!Transaction()) return;
  TDirQuery& query = *Transaction()->QueryHandle();
  query.ShowColumns(QuoteFieldName(table), "");
  int extraColumn = -1;
  ForEachRow(query, [&] {
    if (extraColumn < 0) {
      extraColumn = query.FieldIndex("Extra");
      if (extraColumn < 0) extraColumn = query.FieldCount() - 1;
    }
    const std::string name = query.FieldValueText(0);
    const std::string typeText = query.FieldValueText(1);
    int size = 0, decimals = 0;
    const TFieldType type = MySqlColumnType(typeText, AlternativeView, size, decimals);
    const bool autoIncrement = TextEquals(query.FieldValueText(extraColumn), "auto_increment");
    // Current servers answer "NO" for NOT NULL columns where old ones answered nothing.
    const bool nullable = query.FieldValueText(2) == "YES";
    const std::string defaultText = ColumnDefaultText(query.FieldValueText(4), query.IsFieldNull(4), type);
    fields.AddField(table, name, name, typeText, type, size, decimals, autoIncrement ? 1 : 0, nullable, false,
                    defaultText, 0);
  });
  LoadColumnFacts(table, fields);
}

// "SHOW COLUMNS" shows defaults unquoted, so that a literal and an expression, or the text 'NULL'
// and no default, look alike; the catalogue tells them apart, and which columns are generated.
// A table that the catalogue does not list (a temporary one) keeps what "SHOW COLUMNS" said.
void TZCustomMySqlDataset::LoadColumnFacts(const std::string& table, TSqlFields& fields) {
  TDirQuery& query = *Transaction()->QueryHandle();
  std::string name = table, schema;
  if (size_t dot = name.find("`.`"); dot != std::string::npos) {
    schema = name.substr(0, dot + 1);
    name.erase(0, dot + 2);
  } else if (dot = name.find('.'); dot != std::string::npos && name.front() != '`') {
    schema = name.substr(0, dot);
    name.erase(0, dot + 1);
  }
  const auto unquoted = [&query](const std::string& text) {
    const bool backquoted = text.size() >= 2 && text.front() == '`' && text.back() == '`';
    return query.QuotedLiteral(backquoted ? ReplaceText(text.substr(1, text.size() - 2), "``", "`") : text);
  };
  if (query.Active) query.Close();
  query.Sql = "SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_GENERATED, CHARACTER_SET_NAME FROM information_schema.COLUMNS"
              " WHERE TABLE_SCHEMA = " + (schema.empty() ? std::string("DATABASE()") : unquoted(schema)) +
              " AND TABLE_NAME = " + unquoted(name);
  query.Open();
  ForEachRow(query, [&] {
    TSqlField* field = fields.FindByName(table, query.FieldValueText(0));
    if (field == nullptr) return;
    if (field->AutoIncrement == 0)
      field->DefaultValue = CatalogueDefaultText(query.FieldValueText(1), query.IsFieldNull(1));
    field->Generated = query.FieldValueText(2) == "ALWAYS";
    field->CharacterSet = query.FieldValueText(3);
  });
}

void TZCustomMySqlDataset::LoadIndexDefs(const std::string& table, TSqlIndices& indices) {
  if (!Transaction()) return;
  TDirQuery& query = *Transaction()->QueryHandle();
  query.ShowIndex(QuoteFieldName(table));
  ForEachRow(query, [&] {
    const std::string keyName = query.FieldValueText(2);
    TSqlKeyKind kind = kkNonUnique;
    if (query.FieldValueText(1) == "0") kind = HeadsEqual(keyName, "PRIMARY") ? kkPrimary : kkUnique;
    const TSqlIndexDirection direction = query.FieldValueText(5) == "A" ? idAscending : idDescending;
    indices.AddIndex(keyName, table, query.FieldValueText(4), kind, direction);
  });
}

std::string TZCustomMySqlDataset::QuoteFieldName(const std::string& name) {
  const std::string quoted = TZDataset::QuoteFieldName(name);
  if (quoted.empty() || !Transaction()) return quoted;
  // Every statement names the same few columns: the server version is asked once per name.
  auto known = quotedNames_.find(quoted);
  if (known != quotedNames_.end()) return known->second;
  return quotedNames_[quoted] = QuoteIdentifier(Transaction()->MySqlTransactHandle()->Handle(), quoted);
}

// ---- Rows ----

void TZCustomMySqlDataset::ReadResultRow() {
  DisableControls();
  TFinally enableControls([this] { EnableControls(); });  // also after a failure
  TDirMySqlQuery& query = MySqlQuery();
  TSqlBuffer& store = Store();
  const int visibleBefore = store.Count();
  while (store.Count() == visibleBefore) {
    // The first row of a result is current right after the open.
    if (store.UsedSlots() > 0) query.MoveNext();
    if (OnProgress) {
      bool cancel = false;
      const int position = static_cast<int>(query.RecNo) + 1;
      OnProgress(this, psRunning, ppFetching, position, std::max<int>(position, static_cast<int>(query.RecordCount())),
                 cancel);
      if (cancel) query.Close();
    }
    if (!query.Active || query.IsEof()) return;
    TZRecord& record = *store.AddRecord();
    ReadColumns(query, record);
    if (!store.FilterItem(store.Count() - 1)) RecordFetched(record);
  }
}

void TZCustomMySqlDataset::ReadColumns(TDirMySqlQuery& query, TZRecord& record) {
  TSqlBuffer& store = Store();
  const bool convert = Database() && Database()->Encoding != etNone;
  // The row's values and their lengths, asked of the driver once for the row (the client library
  // works out the lengths of the whole row at each call).
  const bool onRow = query.Result() && query.CurrentRow && !query.IsEof() && !query.IsBof();
  const int columns = onRow ? query.FieldCount() : 0;
  const unsigned long* lengths = onRow ? CliFetchLengths(query.Result()) : nullptr;
  for (int i = 0; i < store.SqlFields().Count(); ++i) {
    const TSqlField& desc = *store.SqlFields().FieldAt(i);
    const int column = desc.ColumnIndex;
    if (column < 0 || column >= columns) continue;
    const char* value = query.CurrentRow[column];
    if (!value) continue;  // NULL: the new record's cell is null already
    const size_t length = lengths ? lengths[column] : 0;
    switch (desc.FieldType) {
      case ftString:
        if (convert) {
          const std::string text = FromServerEncoding(std::string(value, length));
          store.SetFieldDataLen(desc, text.data(), text.size(), record);
        } else {
          store.SetFieldText(desc, std::string_view(value, length), record);
        }
        break;
      case ftSmallint:
      case ftInteger:
      case ftBoolean:
      case ftFloat:
      case ftCurrency:
      case ftBCD:
      case ftDate:
      case ftTime:
      case ftAutoInc:
      case ftLargeint:
        store.SetFieldText(desc, std::string_view(value, length), record);
        break;
      case ftDateTime:
        store.SetFieldText(desc, ExpandedTimestampText(query, column, std::string(value, length)), record);
        break;
      case ftBlob:
        store.SetFieldValue(desc, TVariant::String(std::string(value, length)), record);
        break;
      case ftMemo:
        store.SetFieldValue(desc, TVariant::String(FromServerEncoding(std::string(value, length))), record);
        break;
      default:
        throw EDatabaseError("Unknown type: " + desc.Alias);
    }
  }
}

// One SELECT by the key per search, on the transaction's connection (which sees this run's own
// writes): the server compares under each column's collation and type, as its UPDATE and DELETE
// by that key would, and answers the row as the transaction sees it now, not as the dataset's copy
// holds it.
int TZCustomMySqlDataset::LocateAtServer(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                         bool singleMatch) {
  auto* query = Transaction() ? dynamic_cast<TDirMySqlQuery*>(Transaction()->QueryHandle()) : nullptr;
  if (WritePlan().Table.empty() || !query) return TZDataset::LocateAtServer(keyFields, keyValues, singleMatch);
  const TServerSearch& search = ServerSearch(keyFields);
  const std::vector<int>& fields = search.Fields;
  if (fields.empty()) return -1;
  if (fields.size() != keyValues.size()) throw EDatabaseError("Incorrect arguments number");
  std::string& sql = query->Sql;
  sql = search.Head;
  const size_t whereStart = sql.size();
  if (!AppendServerKeyCondition(sql, fields, keyValues)) return -1;
  const std::string condition = sql.substr(whereStart);
  sql += " LIMIT 2";
  query->Open();
  if (!query->Active) throw EDatabaseError(query->GetErrorText());
  TFinally closed([query] { query->Close(); });
  if (query->IsEof()) return -1;
  TSqlBuffer& store = Store();
  if (singleMatch && query->RecordCount() > 1) {
    std::string rows;
    for (; !query->IsEof(); query->MoveNext()) {
      rows += rows.empty() ? "" : " and ";
      for (size_t i = 0; i < fields.size(); ++i) {
        const TSqlField& desc = *store.SqlFields().FieldAt(fields[i]);
        rows += (i ? ", " : "") + desc.ColumnName + " ";
        rows += query->IsFieldNull(desc.ColumnIndex) ? "NULL" : "\"" + query->FieldValueText(desc.ColumnIndex) + "\"";
      }
    }
    // " WHERE " without its word: the conditions.
    throw EDatabaseError("The key" + condition.substr(6) + " matches more than one row of the table: " + rows);
  }
  TZRecord& record = AddLocatedRecord();
  ReadColumns(*query, record);
  return LocatedRecordRead(record, LocatedRow(*query, condition));
}

const TZCustomMySqlDataset::TServerSearch& TZCustomMySqlDataset::ServerSearch(const std::string& keyFields) {
  if (serverSearch_ && serverSearch_->KeyFields == keyFields) return *serverSearch_;
  const TWritePlan& plan = WritePlan();
  TSqlBuffer& store = Store();
  TServerSearch search{keyFields, store.ParseFieldList(keyFields), "SELECT ", {}};
  // The table's columns where the dataset's own result has them, so that each field reads its
  // value from the same place.
  std::vector<std::string> columns;
  for (int i = 0; i < store.SqlFields().Count(); ++i) {
    const TSqlField& desc = *store.SqlFields().FieldAt(i);
    if (desc.ColumnIndex < 0 || !SameText(desc.Table, plan.Table)) continue;
    if (columns.size() <= static_cast<size_t>(desc.ColumnIndex)) columns.resize(desc.ColumnIndex + 1, "NULL");
    columns[desc.ColumnIndex] = QuoteFieldName(desc.ColumnName);
  }
  // The key's values whose own text does not name the row, in forms that do, after them.
  if (plan.HasUniqueKey) {
    const std::string sessionCharset = Transaction()->MySqlTransactHandle()->CharacterSet();
    for (const TSqlField* desc : plan.Keys) {
      TRowKeyColumn column = RowKeyColumn(*desc, QuoteFieldName(desc->ColumnName), sessionCharset);
      if (const std::string expression = RowKeyExpression(column); !expression.empty()) {
        column.Column = static_cast<int>(columns.size());
        columns.push_back(expression);
      }
      search.RowKey.push_back(std::move(column));
    }
  }
  for (size_t c = 0; c < columns.size(); ++c) search.Head += (c ? ", " : "") + columns[c];
  search.Head += " FROM " + plan.QuotedTable;
  serverSearch_ = std::move(search);
  return *serverSearch_;
}

TZDataset::TLocatedRow TZCustomMySqlDataset::LocatedRow(TDirQuery& row, const std::string& searchCondition) {
  TLocatedRow located;
  if (!serverSearch_->RowKey.empty()) {
    located.Where = RowKeyCondition(serverSearch_->RowKey, row);
    located.Key = located.Where.substr(7);  // without " WHERE "
    return located;
  }
  // No key names one row: the search's condition does while it matches one row only, which the
  // write checks in the same statement, so that it changes one row or none.
  located.Key = searchCondition.substr(7);
  located.Matches = "(SELECT COUNT(*) FROM (SELECT 1 FROM " + WritePlan().QuotedTable + searchCondition +
                    " LIMIT 2) AS matching_rows)";
  located.Where = searchCondition + " AND " + located.Matches + " = 1";
  return located;
}

std::string TZCustomMySqlDataset::ConvertFieldText(const std::string& text, TDirQuery& query, int column) {
  auto* mysqlQuery = dynamic_cast<TDirMySqlQuery*>(&query);
  if (!mysqlQuery || !mysqlQuery->Result() || column < 0 || column >= query.FieldCount()) return text;
  return ExpandedTimestampText(query, column, text);
}

// ---- After a write ----

void TZCustomMySqlDataset::AfterRecordWritten(const TZRecord& entry, TZRecord& record) {
  // Only an insert into a table with an auto-increment column has a value to read back.
  if (entry.RecordType == ztInserted && WritePlan().AutoIncrement) UpdateAutoIncrement(record);
  TZDataset::AfterRecordWritten(entry, record);
}

void TZCustomMySqlDataset::UpdateAutoIncrement(TZRecord& record) {
  const TSqlField& desc = *WritePlan().AutoIncrement;
  if (!Store().IsFieldNull(desc, &record)) return;
  Store().SetFieldText(desc, EvaluateSqlExpression("LAST_INSERT_ID()"), record);
  StoredValuesRewritten();
}

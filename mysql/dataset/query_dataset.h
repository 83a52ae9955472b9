#pragma once
// The query dataset of the MySQL access layer: runs a SELECT through a transaction component, keeps
// the fetched rows in a record store (fetching more only as navigation needs them) and writes
// appended, edited and deleted records back at once as INSERT, UPDATE and DELETE statements.
//
// The work is split by subject: query_dataset.cpp (properties, opening, field definitions),
// query_dataset_records.cpp (fetching, navigation, field data), query_dataset_posting.cpp (posting
// and the change cache), update_statements.cpp (statement texts and literals),
// query_dataset_locate.cpp (locate, lookup, filter, sorting) and query_dataset_links.cpp (master
// and parameter links).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mysql/dataset/dataset_options.h"
#include "mysql/dataset/locate_index.h"
#include "mysql/dataset/record_positions.h"
#include "mysql/driver/dir_sql.h"
#include "mysql/sql/parser/select_parser.h"
#include "mysql/sql/params.h"
#include "mysql/store/buffer_owner.h"
#include "mysql/store/expression_parser.h"
#include "mysql/store/record.h"
#include "mysql/store/sql_buffer.h"
#include "platform/data_source.h"
#include "platform/format_settings.h"
#include "platform/dataset.h"
#include "platform/streams.h"
#include "platform/string_list.h"

class TZDatabase;
class TZTransact;
class TZSqlUpdate;
class TStatementRoom;

class TZDataset : public TDataSet, public TSqlParserDataset, public TZBufferOwner {
 public:
  using TZProgressEvent = std::function<void(TZDataset* sender, TZProgressStage stage, TZProgressProc process,
                                             int position, int maximum, bool& cancel)>;
  using TUpdateRecordEvent = std::function<void(TDataSet* dataSet, TUpdateKind kind, TUpdateAction& action)>;

  ~TZDataset() override;

  // ---- Connection ----
  TZDatabase* Database() const { return database_; }
  void SetDatabase(TZDatabase* value);
  TZTransact* Transaction() const { return transaction_; }
  void SetTransaction(TZTransact* value);
  TZSqlUpdate* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TZSqlUpdate* value);
  int Version() const { return 50300; }

  // ---- SQL text, parameters, macros ----
  const TStringList& Sql() const { return parser_->SqlLines(); }
  // A different text closes the dataset; the same text changes nothing.
  void SetSql(const TStringList& lines);
  void SetSql(std::string_view text);
  TParams& Params() override { return params_; }
  TParams& Macros() override { return macros_; }
  bool ParamCheck() const override { return paramCheck_; }
  void SetParamCheck(bool value) { paramCheck_ = value; }
  bool MacroCheck() const override { return macroCheck_; }
  void SetMacroCheck(bool value) { macroCheck_ = value; }
  char MacroChar() const override { return macroChar_; }
  void SetMacroChar(char value) { macroChar_ = value; }
  bool RequestLive() const override { return requestLive_; }
  void SetRequestLive(bool value) { requestLive_ = value; }

  // ---- Options ----
  TZDatasetOptions Options() const { return options_; }
  void SetOptions(TZDatasetOptions value);
  TZRecordTypes ShowRecordTypes() const { return store_->ShowRecordTypes; }
  void SetShowRecordTypes(TZRecordTypes value);
  bool CachedUpdates = false;

  // ---- Filter and sorting ----
  void SetFilter(const std::string& value) override;
  void SetFiltered(bool value) override;
  const std::string& IndexFieldNames() const;
  void SetIndexFieldNames(const std::string& value);
  const std::string& IndexName() const;
  void SetIndexName(const std::string& value);

  // ---- Links to other datasets ----
  // The master: this dataset shows the records whose LinkFields equal the master's current values.
  TDataSource* MasterSource() const { return masterLink_.DataSource(); }
  void SetMasterSource(TDataSource* value);
  // "detail=master" pairs separated by "," or ";"; a name alone links equally named fields.
  const std::string& LinkFields() const { return linkFields_; }
  void SetLinkFields(const std::string& value);
  TZLinkOptions LinkOptions = {loAlwaysResync};
  // Where parameter values come from: each parameter takes the value of the source's equally named
  // field, and the query runs again when that changes its statement.
  TDataSource* DataSource() const { return paramLink_.DataSource(); }
  void SetDataSource(TDataSource* value);

  // ---- Operations of the dataset's own ----
  // Runs the SQL text as a statement (macros and parameters substituted); RowsAffected keeps its
  // result until the next open.
  void ExecSql();
  int64_t RowsAffected() const { return rowsAffected_; }
  // Writes the cached changes (with CachedUpdates; without it every change is written at once).
  void WritePendingChanges();
  // The statement that the last post or delete sent to the server, as it was sent; empty when that
  // sent none (nothing changed, an update object or handler wrote it, or it failed).
  std::string_view WrittenStatement() const { return statementSent_ ? std::string_view(statementBuffer_) : ""; }
  // Lets go of every record held, without a statement, as if the query had just been opened on an
  // empty result: for a table that is only appended to and whose rows are not read back, so that
  // its memory stays flat over any number of rows. Only while browsing, with every row of the
  // result read and no change waiting in the cache; otherwise the records stay.
  void ReleaseRecords();
  // 0 unchanged, 1 modified, 2 inserted, 3 deleted.
  int CurrentUpdateStatus();
  // The values of the result fields (names separated by ";") of the first record whose keys equal
  // the values exactly; nulls when there is none. The current record does not move.
  std::vector<TVariant> LookupValues(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                     const std::string& resultFields);
  // A stream over a blob or memo field of the active record; null for a field the store does not
  // know.
  std::unique_ptr<TStream> OpenBlobStream(TField& field, TBlobStreamMode mode);
  // The framework's find first / next / prior / last: the Filter applies even when Filtered is off.
  bool FindFirst() { return FindFilteredRecord(true, true); }
  bool FindNext() { return FindFilteredRecord(false, true); }
  bool FindPrior() { return FindFilteredRecord(false, false); }
  bool FindLast() { return FindFilteredRecord(true, false); }

  TDataSetErrorEvent OnApplyUpdateError;
  TUpdateRecordEvent OnUpdateRecord;
  TZProgressEvent OnProgress;

  // Whether the table that the dataset writes can take a statement back (it has transactions);
  // unknown until whoever opened it asks, and then taken to be so. A statement that the server took
  // with warnings changed a value on its way in: in a table that can take it back the write fails
  // and the transaction is rolled back; in one that cannot it stays, and OnStoredWithWarnings hears
  // the first warning ("Note 1265: Data truncated for column 'g' at row 1").
  std::optional<bool> TableRollsBack;
  std::function<void(const std::string& warning)> OnStoredWithWarnings;

  // ---- What the parser, the record store, the streams and the update component ask ----
  TDataSet& AsDataSet() override { return *this; }
  TSqlDialect DatabaseType() const override { return databaseType_; }
  bool ParamsAsIs() const override { return options_.Contains(doParamsAsIs); }
  bool SqlFilter() const override { return options_.Contains(doSqlFilter); }
  bool UseRowId() const override { return options_.Contains(doUseRowId); }
  void InvalidateDefinitions() override;
  std::string ValueToSqlLiteral(const TVariant& value) override;
  void LoadFieldDefs(const std::string& table, TSqlFields& fields) override {}
  void LoadIndexDefs(const std::string& table, TSqlIndices& indices) override {}
  bool ParamsInText(const std::string& table) override { return true; }
  void CopyRecordHook(TSqlBuffer& buffer, const TZRecord& source, TZRecord& dest) override {}
  void FreeBlobHook(TSqlBuffer& buffer, TZRecord& record) override {}
  void ReportProgress(TZProgressStage stage, TZProgressProc process, int position, int maximum) override;

  // A parameter value as literal text in the database's encoding (the Update SQL component's).
  std::string ParamToSqlText(const TVariant& value);
  // The value of a field as a literal for statements: "NULL" for a null value.
  std::string FieldSqlLiteral(const TSqlField& desc, const TZRecord& record);
  TSqlBuffer& Store() { return *store_; }
  // The stored record the cache is writing (while applying) or the current one; null when none.
  TZRecord* CurrentStoredRecord();
  // The change cache's copy of a record (its values before the change), or null.
  TZRecord* CachedCopyOf(const TZRecord& record);
  // The descriptor of one of this dataset's fields, or null. Inline: every field write checks it.
  const TSqlField* DescriptorOf(const TField& field) const {
    const size_t index = static_cast<size_t>(field.Index());
    if (field.DataSet() != this || index >= descriptors_.size()) return nullptr;
    return descriptors_[index];
  }
  std::string ToServerEncoding(const std::string& text) const;
  std::string FromServerEncoding(const std::string& text) const;

 protected:
  // A stored record's values were written again after its post (read back from the server), so a
  // read of it copies them into the buffer.
  void StoredValuesRewritten() { ++storedWrites_; }
  TZDataset();

  // ---- Hooks of the concrete class ----
  virtual void PrepareOpen();
  // Reads one more row of the driver query into the store (hidden records do not count).
  virtual void ReadResultRow() {}
  virtual std::string QuoteFieldName(const std::string& name);
  virtual void AfterRecordWritten(const TZRecord& entry, TZRecord& record);
  virtual std::string ConvertFieldText(const std::string& text, TDirQuery& query, int column) { return text; }

  TDirQuery* DriverQuery() const { return query_.get(); }
  void SetDriverQuery(std::unique_ptr<TDirQuery> query) { query_ = std::move(query); }
  void SetDatabaseType(TSqlDialect value) { databaseType_ = value; }
  // Keeps the locate index and the positions current for a record the concrete class has just
  // read into the last visible place.
  void RecordFetched(TZRecord& record) {
    locateIndex_.Add(record);
    positions_.Placed(record.Identifier, store_->Count() - 1);
  }
  // The value of an SQL expression computed by the server; empty when it fails. A single quoted
  // token is its own value, without asking the server.
  std::string EvaluateSqlExpression(const std::string& expression);
  // The value of an expression that is one quoted literal (quotes inside doubled); nullopt otherwise.
  static std::optional<std::string> SqlLiteralValue(const std::string& expression);
  // How a column's values become literals, chosen once from its type: the values that rows mostly
  // hold (whole numbers, decimals, texts) are written straight from the stored value, the others
  // through their SQL text.
  enum class TLiteralKind { Integer, Decimal, Text, Other };
  static TLiteralKind LiteralKindOf(TFieldType type);
  // What the statements of an open dataset are built from, worked out once per open.
  struct TWritePlan {
    std::string Table;        // the first table of the SELECT; empty: nothing is ever written
    std::string QuotedTable;
    std::vector<const TSqlField*> Written;  // the table's columns that are not read-only
    std::vector<std::string> QuotedWritten;
    std::vector<TLiteralKind> WrittenKinds;
    std::vector<int> WrittenFieldIndexes;   // per written column: its field's index, -1 for none
    std::string InsertHead;                 // "INSERT INTO `t` (every written column) VALUES ("
    std::string UpdateHead;                 // "UPDATE `t` SET "
    std::vector<std::string> SetItems;      // per written column: "`c`= "
    std::vector<const TSqlField*> Keys;     // the best unique key's columns, else every written one
    std::vector<std::string> KeyConditions;  // per key column: " WHERE `k`", then " AND `k`"
    std::vector<TLiteralKind> KeyKinds;
    bool HasUniqueKey = false;
    const TSqlField* AutoIncrement = nullptr;  // the table's first auto-increment column
  };
  // The record of the one row that `key = value` finds at the server for every key field (AsServer
  // locate), added to the store as the row is now; -1 when no row matches or a value is null. The
  // base class has no server to ask and compares its stored records exactly.
  virtual int LocateAtServer(const std::string& keyFields, const std::vector<TVariant>& keyValues, bool singleMatch);
  // " WHERE `k`=literal AND ..." of the key values as the server compares them with the columns;
  // false when a value is null (no row matches then).
  bool AppendServerKeyCondition(std::string& out, const std::vector<int>& fieldIndexes,
                                const std::vector<TVariant>& keyValues);
  // How the write that follows a server locate names the row it found: the WHERE part that the
  // server matches to that row alone, and the key as a failure names it. Where the table has no key
  // that names one row, the WHERE part is the search's own condition, which must match one row only:
  // Matches counts (up to two) the rows it matches now, for a write that changed none to say why.
  struct TLocatedRow {
    int Identifier = -1;
    std::string Where;
    std::string Key;
    std::string Matches;
  };
  // A new stored record for a row the server located, and its announcement once its values are
  // read, with how its write names it: answers its visible index (-1 when the store's filter hides it).
  TZRecord& AddLocatedRecord();
  int LocatedRecordRead(TZRecord& record, TLocatedRow row);
  // Asked several times a row: inline once the plan is made.
  const TWritePlan& WritePlan() { return writePlan_ ? *writePlan_ : MakeWritePlan(); }
  const TWritePlan& MakeWritePlan();
  bool WaitCursorWanted() const { return options_.Contains(doHourGlass); }

  // ---- The framework's hooks ----
  void OpenQuery() override;
  void CloseQuery() override;
  void FieldsCreated() override;
  TGetResult ReadRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) override;
  void MoveBeforeFirst() override { curIndex_ = -1; }
  void MovePastLast() override;
  int CountRecords() override;
  int CurrentRecordNumber() override;
  void MoveToRecordNumber(int recNo) override;
  void InitNewRecord(TRecordBuffer& buffer) override;
  void PrepareEdit() override;
  void PostCurrentRecord() override;
  void DeleteCurrentRecord() override;
  bool LocateRecord(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                    TLocateOptions options) override;
  void GoToBookmark(TBookmark bookmark) override;
  bool IsBookmarkValid(TBookmark bookmark) override;
  int CompareBookmarkPositions(TBookmark a, TBookmark b) override;
  void RefreshRecords() override;
  bool IsModifiable() const override { return requestLive_ && updatable_; }
  const TVariant* ReadFieldData(const TField& field, TVariant& scratch) override;
  TVariant& WriteFieldData(const TField& field) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // query_dataset.cpp
  void LinkTransactionToDatabase();
  void AnalyseStatement();
  void BuildFieldDefs();
  void AdjustFieldDefType(const TSqlField* desc, TFieldType& type, int& size) const;
  void BindStore();
  bool DetectUpdatable();
  void OpenDriverQuery();
  void Requery(bool force);
  bool RereadRecord(TZRecord& record);
  // query_dataset_records.cpp
  void FetchNextRow();
  void FetchAll(bool force);
  bool HasUnreadRows();
  void CopyToBuffer(const TZRecord& record, TRecordBuffer& buffer);
  // Answers whether every value went in as it stands and a read gives it back unchanged.
  bool CopyFromBuffer(const TRecordBuffer& buffer, TZRecord& record);
  // The active buffer whose values a post just stored as they stand, so that reading the record
  // again (Resync) finds them in place: the record, where the values live, and the write counts
  // then. Taken by the next ReadRecord, whatever it reads; good only while nothing was written into
  // a buffer or rewritten in a stored record since.
  struct TPostedBuffer {
    int Identifier = -1;
    const TVariant* Values = nullptr;
    uint64_t BufferWrites = 0;
    uint64_t StoredWrites = 0;
  };
  TPostedBuffer PostedBufferOf(const TZRecord& record) {
    return {record.Identifier, ActiveBuffer().Values.data(), bufferWrites_, storedWrites_};
  }
  bool HoldsPostedValues(const TPostedBuffer& posted, const TZRecord& record, const TRecordBuffer& buffer) const {
    return posted.Identifier == record.Identifier && posted.Values == buffer.Values.data() &&
           posted.BufferWrites == bufferWrites_ && posted.StoredWrites == storedWrites_;
  }
  // ReadRecord's walk to the record the mode asks for, fetching as needed, and its copy into the
  // buffer (unless the buffer holds the posted values); kept apart from the short way after a post.
  [[gnu::noinline]] TGetResult ReadStoredRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck,
                                                const TPostedBuffer& posted);
  int ClampIndex(int index) const;
  // The visible index of the stored record with the identifier, or -1 (hidden or gone).
  int VisibleIndexOf(int identifier);
  // As VisibleIndexOf, but a record hidden by the store's filter is brought back into view.
  // Mostly the record just posted, which is the current one: that is looked at inline.
  int FindStoredRecord(int identifier) {
    if (curIndex_ >= 0 && curIndex_ < store_->Count() && store_->RecordAt(curIndex_)->Identifier == identifier)
      return curIndex_;
    return FindOtherStoredRecord(identifier);
  }
  int FindOtherStoredRecord(int identifier);
  // Hides the record at the index when the store's filter refuses it; the current index follows.
  void RecheckRecordFilter(int index);
  // query_dataset_posting.cpp
  void StoreEditedRecord();
  void InternalAddRecord();
  void CheckConstraints();
  // The field's own constraint, and those of the record (Constraints); each raises when it fails.
  void CheckFieldConstraint(TField& field);
  void CheckRecordConstraints();
  void ApplyCachedRecords();
  // Writes the record just added, as WritePendingChanges would with its entry as the only one in the
  // change cache, but without the entry.
  void WriteAddedRecord(int identifier);
  // Writes one entry with the update events; false when the walk must stop.
  bool ApplyCacheEntry(TZRecord& entry, TZRecord& record, int index, std::exception_ptr& remembered);
  void ClearChangeMarks();
  void RemoveStoredRecord(int index);
  void FollowSortOrder(int identifier);
  // update_statements.cpp
  void BuildUpdateStatement(const TZRecord& entry, TZRecord& record);
  void AnswerStatementWarnings();
  // The statement for the cache entry, appended to statement; false when there is none to send.
  bool ComposeUpdateStatement(const TZRecord& entry, const TZRecord& record, std::string& statement);
  std::string BuildWhereClause(const TZRecord& record);
  // separator: as for AppendFieldSqlLiteral.
  void AppendWhereClause(std::string& out, const TZRecord& record, char separator);
  bool SameStoredValue(const TSqlField& desc, const TZRecord& record, const TZRecord& other) const;
  // Whether the field's SQL text (or its null flag) differs between the records.
  bool SqlTextChanged(const TSqlField& desc, const TZRecord& record, const TZRecord& other) const;
  // Whether an UPDATE from `other` to `record` sets the field; separator: as for AppendFieldSqlLiteral.
  bool FieldChanged(const TSqlField& desc, TLiteralKind kind, const TZRecord& record, const TZRecord& other,
                    char separator) const;
  bool ComparesWithoutTrailingBlanks() const;
  // The columns of the table's best unique index (primary before unique) that are fields; empty
  // when the table has none.
  std::vector<const TSqlField*> SelectKeyFields(const std::string& table) const;
  std::string FormatSqlLiteral(const std::string& sqlText, const TSqlField& desc);
  // The field's literal; separator: the process's decimal separator, read once per statement.
  void AppendFieldSqlLiteral(std::string& out, const TSqlField& desc, const TZRecord& record, TLiteralKind kind,
                             char separator);
  // A text value's literal, converted to the server's encoding.
  void AppendConvertedText(std::string& out, const std::string& text);
  // The INSERT naming every written column; false, with the statement as it was, when a null column
  // is to be left out.
  bool AppendInsertNamingEvery(std::string& statement, const TZRecord& record, char separator);
  // The field's literal written into the statement's room ("NULL" for a null field); separator: as
  // for AppendFieldSqlLiteral.
  void WriteFieldLiteral(TStatementRoom& room, const TSqlField& desc, const TZRecord& record, TLiteralKind kind,
                         char separator);
  void WriteWhereClause(TStatementRoom& room, const TZRecord& record, char separator);
  // The WHERE part of an UPDATE or DELETE of the entry's row: the located row's own, else the key's
  // (every column's, LIMIT 1, when the table has no key).
  void WriteRowCondition(TStatementRoom& room, const TZRecord& entry, char separator);
  bool NamesLocatedRow(const TZRecord& entry) const {
    return entry.Identifier == located_.Identifier && !located_.Where.empty();
  }
  // Fails an UPDATE or DELETE of the entry's row that found no row to change.
  [[noreturn]] void FailRowNotWritten(const TZRecord& entry);
  // The literal made from the field's SQL text ("NULL" for a null field); stored: the field has a value.
  void AppendSqlTextLiteral(std::string& out, const TSqlField& desc, const TZRecord& record, bool stored);
  // The text escaped by the driver query, in single quotes.
  void AppendQuotedText(std::string& out, std::string_view text);
  bool HasExpressionDefault(const TSqlField& desc) const;
  // Whether an INSERT names the column when its value is null (else the server fills it in).
  bool InsertNamesNull(const TSqlField& desc) const;
  // query_dataset_locate.cpp
  int FindRecordByKeys(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                       TLocateOptions options, bool useIndex);
  // The first visible record that matches a prepared key, fetching further rows when needed; -1 if none.
  int FindRecordByKey(TLocateKey& key, bool useIndex);
  bool RecordMatches(const TZRecord& record, TLocateKey& key) const;
  // Whether a stored record is shown: Filtered off, or the filter event and the local filter accept it.
  bool RecordPassesFilter(int index);
  bool FilterAccepts(int index, bool useEquation);
  bool FindFilteredRecord(bool restart, bool forward);
  void ApplySort();
  void SortStore(bool descending, const std::string& fields);
  void ResyncKeepingCurrent(int identifier);

  // query_dataset_links.cpp
  // A data link that hands its events to the dataset.
  class TZLink : public TDataLink {
   public:
    std::function<void(TDataEvent event, const TField* field)> OnEvent;
    void DataEvent(TDataEvent event, const TField* field) override {
      if (OnEvent) OnEvent(event, field);
    }
  };
  struct TLinkPair {
    std::string Detail, Master;
  };
  void CheckCyclicLink(const TDataSource* source) const;
  std::vector<TLinkPair> ParseLinkFields() const;
  void MasterEvent(TDataEvent event);
  void MasterChanged();
  std::vector<TVariant> MasterValues() const;
  // The details of the last synchronised master record take its new values, or are deleted.
  void CascadeMasterChange(const std::vector<TVariant>& values, bool remove);
  std::string LinkConditionText();
  void ApplyLinkCondition();
  void FillLinkValues(TRecordBuffer& buffer);
  // query_dataset_posting.cpp
  // What a new record takes from its columns' defaults: which fields get one and of what kind,
  // worked out at the first new record of an open and again when the options or the decimal
  // separator (by which decimal defaults are read) have changed. A field's own DefaultExpression is
  // not planned: it may be set at any time.
  struct TNewRecordDefault {
    int Field = 0;
    bool PerRecord = false;  // a quoted default that is no single literal: the server's, every record
    TVariant Value;          // otherwise the value, the same for every record
  };
  struct TNewRecordPlan {
    TZDatasetOptions Options;
    char DecimalSeparator = '.';
    const TFormatSettings* Settings = nullptr;  // the process-wide ones, whose separator is watched
    std::vector<TNewRecordDefault> Defaults;    // in field order
  };
  const TNewRecordPlan& NewRecordPlan();
  // Works the plan out again; apart from the check above, which every new record makes.
  [[gnu::noinline]] const TNewRecordPlan& MakeNewRecordPlan(char separator);
  // The value a default's text gives the field's column, as the store converts it.
  TVariant DefaultFromText(const TSqlField& desc, const std::string& text);
  // A new record's default that is worked out for every record (the field's own expression, or a
  // column default that is no single literal); apart from InitNewRecord, so that its loop is lean.
  [[gnu::noinline]] TVariant DefaultComputedNow(int field);
  void ParamSourceEvent(TDataEvent event, const TField* field);
  void CopyParamsFromDataSource();

  std::unique_ptr<TSqlParser> parser_;
  std::unique_ptr<TSqlBuffer> store_;
  std::unique_ptr<TSqlBuffer> cache_;
  std::unique_ptr<TDirQuery> query_;
  std::unique_ptr<TZParser> filterParser_;
  std::unique_ptr<TZParser> constraintParser_;
  TParams params_;
  TParams macros_;
  TLocateIndex locateIndex_;
  TRecordPositions positions_;
  TZRecord newRecordScratch_;  // where the defaults are converted, kept for its room
  TZRecord editBackup_;        // the stored record before the last edit, kept for its room
  TPostedBuffer postedBuffer_;
  // The record the last server locate found. Its edit writes every field assigned to it, changed or
  // not, so that the row holds those values whatever another client wrote meanwhile.
  TLocatedRow located_;
  bool trackAssigned_ = false;
  std::vector<char> assigned_;  // by field index, while tracking
  uint64_t bufferWrites_ = 0;  // field writes and record reads into any buffer
  uint64_t storedWrites_ = 0;  // stored values rewritten after a post (read back from the server)
  std::optional<TNewRecordPlan> newRecordPlan_;
  std::vector<const TSqlField*> descriptors_;  // of the fields by index, bound at open

  TZDatabase* database_ = nullptr;
  TZTransact* transaction_ = nullptr;
  TZSqlUpdate* updateObject_ = nullptr;

  TSqlDialect databaseType_ = sdUnspecified;
  TZDatasetOptions options_ = {doHourGlass, doAutoFillDefs, doUseRowId};
  bool paramCheck_ = true;
  bool macroCheck_ = true;
  char macroChar_ = '%';
  bool requestLive_ = false;

  int curIndex_ = -1;
  int64_t rowsAffected_ = 0;
  bool updatable_ = false;
  bool applying_ = false;
  bool localFilter_ = false;
  std::string sortText_;
  bool sortByIndexName_ = false;
  std::optional<TWritePlan> writePlan_;
  std::string statementBuffer_;  // kept for its room: statements are built without allocating
  bool statementSent_ = false;   // the buffer holds the statement of the last write

  TZLink masterLink_;
  TZLink paramLink_;
  std::string linkFields_;
  std::vector<TVariant> masterValues_;  // the master's link values of the last synchronisation
  std::optional<TBookmark> masterBookmark_;  // the master record of the last synchronisation
  bool masterValuesKept_ = false;
  bool masterEditSeen_ = false;
};

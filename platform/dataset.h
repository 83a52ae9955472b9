#pragma once
// The record-oriented dataset framework. TDataSet runs the state machine (inactive, browse, edit,
// insert, filter), the active record, the fields, the events and the error events; a concrete
// dataset supplies its records through the protected hooks below.
//
// The hooks and when the framework calls them:
//   OpenQuery            Open: open the source and fill FieldDefs (and IndexDefs)
//   FieldsCreated        Open, after the fields exist and before the first record is read
//   CloseQuery           Close, and after a failed OpenQuery
//   ReadRecord           every move: fill a buffer with the current, next or prior record and make
//                        it the current one; the buffer may hold an earlier record: set every value,
//                        and only when a record is found (Resync reads into the active record)
//   MoveBeforeFirst      First;  MovePastLast: Last and Append
//   CountRecords         RecordCount;  CurrentRecordNumber: RecNo;  MoveToRecordNumber: SetRecNo
//   InitNewRecord        Append and Insert: defaults of the new record's buffer
//   PrepareEdit          Edit, before the state changes
//   PostCurrentRecord    Post: store ActiveBuffer() (State() tells edit from insert); a new record
//                        becomes the current one; raise to refuse
//   DeleteCurrentRecord  Delete: remove the current record; the next one becomes current
//   LocateRecord         Locate: move to the first record matching the keys; answer whether found
//   GoToBookmark, IsBookmarkValid, CompareBookmarkPositions   bookmarks
//   RefreshRecords       Refresh
//   IsModifiable         CanModify; Append, Insert, Edit and Delete refuse when false
//   ReadFieldData, WriteFieldData   field reads and writes (default: the active buffer)
// A concrete dataset calls Close() in its own destructor: the base cannot reach the hooks then.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/data_source.h"
#include "platform/errors.h"
#include "platform/field.h"
#include "platform/field_defs.h"
#include "platform/variant.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsFilter };
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TDataAction { daFail, daAbort, daRetry };

using TBookmark = uint32_t;  // a record identifier

// One record's values in field order, with its identifier and bookmark flag.
struct TRecordBuffer {
  std::vector<TVariant> Values;
  TBookmark Bookmark = 0;
  TBookmarkFlag BookmarkFlag = bfCurrent;
};

struct TLocateOptions {
  bool CaseInsensitive = false;
  bool PartialKey = false;
  // Match as the server's `key = value` does under each column's own collation, on the rows as they
  // are now: a dataset that reads from a server asks it (the options above then do not apply).
  bool AsServer = false;
  // With AsServer: a key that more than one row matches fails the search instead of finding one.
  bool SingleMatch = false;
};

class TDataSet : public TComponent {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
  using TDataSetErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;
  using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

  TDataSet() = default;
  ~TDataSet() override;

  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool value) { value ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return !hasRecord_ && state_ != dsInsert; }
  int RecordCount();
  int RecNo();
  void SetRecNo(int value);

  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void Refresh();
  bool CanModify() const { return IsModifiable(); }

  // Key field names separated by ";" and one value per name. A name list with an empty name
  // (";id", "id;") matches no record.
  bool Locate(const std::string& keyFields, const std::vector<TVariant>& keyValues, TLocateOptions options);

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const { return fields_.at(index).get(); }
  TField* FindField(std::string_view name) const;  // ASCII case-insensitive; nullptr when absent
  TField& FieldByName(std::string_view name) const;  // EDatabaseError when absent

  TFieldDefs FieldDefs;
  std::vector<TIndexDef> IndexDefs;
  std::vector<TCheckConstraint> Constraints;

  std::optional<TBookmark> GetBookmark() const;  // none without a current record
  void GotoBookmark(TBookmark bookmark);
  bool BookmarkValid(std::optional<TBookmark> bookmark);
  int CompareBookmarks(std::optional<TBookmark> a, std::optional<TBookmark> b);  // 0 when one is missing

  // The data sources that name this dataset; they tell their links of its events.
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  // While the controls are disabled the data links hear nothing; the last EnableControls tells them
  // of one deDataSetChange when anything happened meanwhile, so the views refresh once.
  void DisableControls() { ++disableCount_; }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  const std::string& Filter() const { return filter_; }
  virtual void SetFilter(const std::string& value) { filter_ = value; }
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value) { filtered_ = value; }

  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;
  TFilterRecordEvent OnFilterRecord;

 protected:
  virtual void OpenQuery() = 0;
  virtual void CloseQuery() = 0;
  virtual void FieldsCreated() {}
  virtual TGetResult ReadRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) = 0;
  virtual void MoveBeforeFirst() = 0;
  virtual void MovePastLast() = 0;
  virtual int CountRecords() = 0;
  virtual int CurrentRecordNumber() = 0;
  virtual void MoveToRecordNumber(int recNo) = 0;
  virtual void InitNewRecord(TRecordBuffer& buffer) {}
  virtual void PrepareEdit() {}
  virtual void PostCurrentRecord() = 0;
  virtual void DeleteCurrentRecord() = 0;
  virtual bool LocateRecord(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                            TLocateOptions options) = 0;
  virtual void GoToBookmark(TBookmark bookmark) = 0;
  virtual bool IsBookmarkValid(TBookmark bookmark) = 0;
  virtual int CompareBookmarkPositions(TBookmark a, TBookmark b) = 0;
  virtual void RefreshRecords() {}
  virtual bool IsModifiable() const { return true; }
  // The field's value in the record that reads use: where the dataset keeps it, or put into
  // `scratch`; null without a record to read. Read in place, so that a null test copies nothing.
  virtual const TVariant* ReadFieldData(const TField& field, TVariant& scratch);
  // The value that a write of the field replaces, written in place by the caller; a dataset may
  // check the field first. Inline, so that a dataset's own check runs it without a call.
  virtual TVariant& WriteFieldData(const TField& field) {
    const size_t index = static_cast<size_t>(field.Index());
    if (index >= active_.Values.size()) [[unlikely]]
      return FittedActiveValue(index);  // a tail call: the usual write needs no frame
    return active_.Values[index];
  }

  // The record that field reads and writes use: the current record while browsing, the new or
  // edited one in insert and edit state, the tested one in filter state.
  TRecordBuffer& ActiveBuffer() { return active_; }
  bool HasActiveRecord() const { return hasRecord_ || state_ == dsInsert || state_ == dsFilter; }

  // Reads the current record again after the hooks moved or changed it.
  void Resync();
  // Posts a pending edit or insert before a move.
  void CheckBrowseMode();
  // Held back while the controls are disabled; with no data source there is nobody to tell.
  void NotifyDataEvent(TDataEvent event, const TField* field = nullptr) {
    if (disableCount_ > 0) eventHeldBack_ = true;
    else if (!dataSources_.empty()) TellDataSources(event, field);
  }
  // Calls OnFilterRecord for `record` in filter state when Filtered is on; answers the verdict.
  bool FilterRecordByEvent(TRecordBuffer& record);

 private:
  friend class TField;
  TVariant GetFieldValue(const TField& field);
  bool IsFieldNull(const TField& field);
  // A field write in two steps, so that a field can write its value in place: FieldValueToWrite
  // makes the checks (state, read-only) and answers the value to overwrite, FieldWritten tells the
  // links once it is written. Inline: every value of an import passes here.
  TVariant& FieldValueToWrite(const TField& field) {
    if ((state_ != dsEdit && state_ != dsInsert) || field.ReadOnly) [[unlikely]]
      RefuseFieldWrite(field);
    return WriteFieldData(field);
  }
  void FieldWritten(const TField& field) { NotifyDataEvent(deFieldChange, &field); }
  // Gives the active record one value per field and answers the one at `index`; kept apart so that
  // a write does not pay for it.
  [[gnu::noinline]] TVariant& FittedActiveValue(size_t index);
  // Raises the error of a write that the state or a read-only field refuses; kept out of the way.
  [[noreturn]] [[gnu::cold]] void RefuseFieldWrite(const TField& field) const;
  void SetFieldValue(const TField& field, TVariant&& value) {
    FieldValueToWrite(field) = std::move(value);
    FieldWritten(field);
  }

  void TellDataSources(TDataEvent event, const TField* field);
  void CheckActive() const;
  void CheckCanModify() const;
  void CheckRequiredFields();
  void CreateFields();
  void BeginNewRecord(bool append);
  // The new record made in the spare buffer becomes the active one, and the active one the spare.
  void SwapActiveAndSpare();
  // Makes the buffer the active record; the one it replaces becomes the spare.
  void SetCurrent(TRecordBuffer& buffer);
  // An empty record buffer that keeps the room of the last one replaced: reading a record into it
  // allocates nothing.
  TRecordBuffer TakeSpareBuffer();
  void SetEmpty();
  void Fire(const TDataSetNotifyEvent& event) {
    if (event) event(this);
  }
  // Runs the operation; a database error goes to the event first, which may retry it or turn it
  // into an abort. A template, so that the operation is called directly.
  template <typename TOperation>
  void RunWithErrorEvent(const TDataSetErrorEvent& event, TOperation&& operation);

  TDataSetState state_ = dsInactive;
  std::vector<std::unique_ptr<TField>> fields_;
  TRecordBuffer active_;
  TRecordBuffer spare_;
  bool hasRecord_ = false;
  bool bof_ = true, eof_ = true;
  std::optional<TBookmark> bookmarkBeforeInsert_;
  int disableCount_ = 0;
  bool eventHeldBack_ = false;  // a data event came while the controls were disabled
  std::string filter_;
  bool filtered_ = false;
  std::vector<TDataSource*> dataSources_;
};

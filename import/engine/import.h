#pragma once
// The import component: one run checks the settings, swaps in the run's number and date formats,
// walks the rows of a source through the virtual row steps, converts every mapped value into the
// row buffer and applies each row to the destination dataset by the import mode, or writes it as
// a line of delimited text into a stream for a bulk load. Rows are reported through events, a
// commit is requested after every CommitRecCount rows, and failed rows are listed in Errors.
//
// A source class supplies the row steps (OpenSource .. CloseSource); its ProcessRow, when it needs
// skip tests of its own, is built from CancelRequested, ApplyRow and CountRow.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/engine/bulk_file_writer.h"
#include "import/engine/column_charset.h"
#include "import/engine/destination_column.h"
#include "import/engine/field_format.h"
#include "import/engine/import_error.h"
#include "import/engine/import_formats.h"
#include "import/engine/import_row.h"
#include "import/engine/screen_destination_steps.h"
#include "import/engine/screen_destinations.h"
#include "import/engine/value_conversion.h"
#include "platform/component.h"
#include "platform/dataset.h"
#include "platform/ini_file.h"
#include "platform/streams.h"
#include "platform/string_list.h"

enum TQImportMode { qimInsertAll, qimInsertNew, qimUpdate, qimUpdateOrInsert, qimDelete, qimDeleteOrInsert };
enum TQImportAddType { qatAppend, qatInsert };
enum TQImportDestination { qidDataSet, qidDBGrid, qidListView, qidStringGrid };
enum TRowAction { raNone, raInsert, raUpdate, raDelete };

class TQImport;
// Writes and reads the settings-file keys of the on-screen destinations. Only the build that has
// those destinations registers one (RegisterGridSettings); without it the keys are neither
// written nor read.
struct TGridSettingsHook {
  void (*Save)(const TQImport& import, TIniFile& ini);
  void (*Load)(TQImport& import, TIniFile& ini);
};
using TQImportNotifyEvent = std::function<void(TQImport* sender)>;
using TImportCancelEvent = std::function<void(TQImport* sender, bool& Continue)>;
using TImportBeforePostEvent = std::function<void(TQImport* sender, TQImportRow& row, bool& accept)>;
using TImportAfterPostEvent = std::function<void(TQImport* sender, TQImportRow& row)>;

class TQImport : public TComponent {
 public:
  TQImport() = default;
  ~TQImport() override;

  std::string About;
  std::string Version;
  TQImportDestination ImportDestination = qidDataSet;
  int GridCaptionRow = -1;  // the string-grid row of the column captions; -1: none
  int GridStartRow = -1;    // the string-grid row where new records begin; -1: the last row
  TQImportMode ImportMode = qimInsertAll;
  bool ErrorLog = false;
  std::string ErrorLogFileName = "error.log";  // without a directory: next to the program
  bool RewriteErrorLogFile = true;
  bool ShowErrorLog = false;
  int ImportRecCount = 0;   // stop after this many counted rows; 0: no limit
  int CommitRecCount = 100;  // ask for a commit after every this many counted rows; 0: never
  bool CommitAfterDone = true;
  TQImportAddType AddType = qatInsert;
  int SkipFirstRows = 0;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // The on-screen destinations (links, not owned; cleared when the component is destroyed).
  TDBGridDestination* DBGrid() const { return dbGrid_; }
  void SetDBGrid(TDBGridDestination* grid);
  TListViewDestination* ListView() const { return listView_; }
  void SetListView(TListViewDestination* view);
  TStringGridDestination* StringGrid() const { return stringGrid_; }
  void SetStringGrid(TStringGridDestination* grid);
  static void RegisterGridSettings(const TGridSettingsHook* hook);
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName);
  // Lines "destination field=source entry"; the source class reads the entry.
  TStringList& Map() { return map_; }
  const TStringList& Map() const { return map_; }
  void SetMap(const TStringList& map) { map_ = map; }
  // Whether a map line's source entry can name a value of this kind of source (a field number from 1,
  // a position and a size); entries that are checked only against the source itself pass.
  virtual bool IsValidMapSource(const std::string& source) const { return true; }
  TStringList& KeyColumns() { return keyColumns_; }
  const TStringList& KeyColumns() const { return keyColumns_; }
  void SetKeyColumns(const TStringList& keyColumns) { keyColumns_ = keyColumns; }
  TQImportFormats& Formats() { return formats_; }
  const TQImportFormats& Formats() const { return formats_; }
  void SetFormats(const TQImportFormats& formats) { formats_ = formats; }
  // Bulk runs: the destination columns' character sets, lines "column=character set". A row with a
  // value whose column cannot hold one of its characters fails instead of reaching the bulk file.
  const TStringList& ColumnCharsets() const { return columnCharsets_; }
  void SetColumnCharsets(const TStringList& charsets) { columnCharsets_ = charsets; }
  TQImportFieldFormats& FieldFormats() { return fieldFormats_; }
  const TQImportFieldFormats& FieldFormats() const { return fieldFormats_; }
  void SetFieldFormats(const TQImportFieldFormats& fieldFormats) { fieldFormats_ = fieldFormats; }
  // The destination table's columns as its server describes them. Both roads convert every value
  // for its column by them; a column not described converts by its dataset field row by row and goes
  // into a bulk file as it stands.
  const TDestinationColumns& DestinationColumns() const { return destinationColumns_; }
  void SetDestinationColumns(TDestinationColumns columns) { destinationColumns_ = std::move(columns); }

  TQImportNotifyEvent OnBeforeImport, OnAfterImport, OnImportRecord, OnImportError, OnNeedCommit;
  TImportCancelEvent OnImportCancel;
  TImportBeforePostEvent OnBeforePost;
  TImportAfterPostEvent OnAfterPost;

  // A row-by-row run into DataSet. Answers true; every failure of the run is an exception. A row that
  // fails is reported (OnImportError) and the run goes on, unless its failure ended the destination's
  // transaction (ETransactionEnded): that one ends the run after the row is reported.
  bool Execute();
  // A run that writes every row as one line of delimited text into `stream` (borrowed), its values
  // in the order of StreamColumnNames. A failed write ends the run with its exception.
  void ExecuteToStream(TStream* stream, char delimiter, char quote);
  // The columns of every line that ExecuteToStream writes: the map's destination fields in map order,
  // then each described destination column that only a field format fills (a constant, a counter),
  // named as the server describes it.
  std::vector<std::string> StreamColumnNames() const;
  // The component's own settings file; each source class adds a section.
  virtual void LoadSettings(TIniFile& ini);
  virtual void SaveSettings(TIniFile& ini) const;

  // Asks the running import to stop before its next row.
  void Cancel() { canceled_ = true; }

  // One line per failed row while ErrorLog: the date and time, " - ", then LastError's text.
  const TStringList& Errors() const { return errors_; }
  // The last failed row of the run: its place in the source (when the source names one), ": " and
  // the failure's message. Empty before the first failure of a run.
  const std::string& LastError() const { return lastError_; }
  // How many rows of the source the last failure stands for: more than one where a row that cannot be
  // read swallowed the lines of others (a quote that never closes).
  int LastErrorRowCount() const { return lastErrorRowCount_; }
  int ImportedCount() const { return importedCount_; }
  TRowAction LastAction() const { return lastAction_; }
  bool Canceled() const { return canceled_; }
  // Within ExecuteToStream: rows go to the bulk file, not to the destination.
  bool StreamMode() const { return streamMode_; }
  TQImportRow& Row() { return row_; }
  TQImportGenerators& Generators() { return generators_; }

 protected:
  virtual void PrepareImport();
  virtual void OpenSource() = 0;
  virtual bool HasMoreRows() = 0;
  virtual bool SkipCurrentRow() = 0;
  virtual void ReadSourceRow() = 0;
  // 0: applied or passed over; 1: failed or skipped; 2: stop the loop.
  virtual int ProcessRow();
  virtual void NextSourceRow() = 0;
  virtual void CloseSource() = 0;
  virtual void CompleteImport();
  virtual void FileNameChanged() {}
  virtual void ValidateSettings();

  virtual void FireBeforeImport();
  virtual void FireBeforePost(bool& accept);
  virtual void FireAfterPost();
  virtual void FireImportRecord();
  virtual void FireImportError(const std::exception& error);
  virtual void FireNeedCommit();
  virtual void FireAfterImport();

  void Notification(TComponent* component, TOperation operation) override;

  // The pieces of ProcessRow. CancelRequested answers a pending Cancel through OnImportCancel and
  // answers true when the run is to stop; ApplyRow applies the row, answering 0 or 1 (failed);
  // CountRow runs the commit and row-limit tests and answers `result`, or 2 at the limit.
  bool CancelRequested();
  int ApplyRow();
  // The bulk road's part of ApplyRow, apart from the row-by-row road's: each keeps a lean frame.
  [[gnu::noinline]] bool WriteStreamLine();
  // Inline: every row passes here.
  int CountRow(int result) {
    const int count = errors_.Count() + importedCount_;
    if (!streamMode_ && CommitRecCount > 0 && count % CommitRecCount == 0) FireNeedCommit();
    if (ImportRecCount > 0 && count >= ImportRecCount) return 2;
    return result;
  }
  // The final commit request of CloseSource.
  void RequestFinalCommit();
  // Reports a row that the source could not read as failed, as ApplyRow does one that the
  // destination refused; `rows`: how many source rows it stands for. Answers 1 for ProcessRow.
  int FailRow(const std::exception& error, int rows = 1);

  // The run's lookups, resolved once by PrepareImport for every row-buffer column.
  int MapLineOfColumn(int column) const { return plans_.at(column).MapLine; }
  void ApplyFieldFormat(int column);
  // ApplyFieldFormat of every column in order; only the columns that have a format are visited.
  // Inline: every row of every source passes here, mostly with no column to visit.
  void ApplyFieldFormats() {
    for (int column : formattedColumns_) ApplyFieldFormat(column);
  }
  bool DestinationHasField(std::string_view name) const { return DestinationColumnIndex(name) >= 0; }
  // Whether the row-buffer column's destination column takes bytes (BLOB, BINARY, VARBINARY).
  bool ColumnTakesBytes(int column) const {
    const std::optional<TDestinationColumn>& destination = plans_.at(column).Destination;
    return destination && destination->Kind == TColumnKind::Bytes;
  }
  // The kind of the destination column `name` (by the server's description, else by its dataset
  // field), so that a source may hand a number column every digit and a date column every date that
  // it holds; none when the destination has no such column.
  std::optional<TColumnKind> DestinationKind(std::string_view name) const;
  // The dataset that rows go into: DataSet, or the data-aware grid's; null for the other destinations.
  TDataSet* DestinationDataSet() const;
  // Where the destination keeps the column `name`: a field's index in the destination dataset, or a
  // list-view or string-grid column; -1 when it has none.
  int DestinationColumnIndex(std::string_view name) const;
  // The destination's column names in order, as a settings file names field formats.
  std::vector<std::string> DestinationColumnNames() const;

 private:
  struct TColumnPlan {
    int MapLine = -1;
    const TQImportFieldFormat* Format = nullptr;
    TQImportGenerator* Generator = nullptr;
    std::optional<TDestinationColumn> Destination;  // none: a bulk value as it stands
    TColumnConversion Conversion;                    // of Destination, when there is one
    const TQImportCol* Col = nullptr;                // the row-buffer column, for the bulk road's loop
  };

  template <class T>
  void Link(T*& link, T* component);
  // Whether the component of ImportDestination is set.
  bool DestinationLinked() const;
  // The check message of a destination that is not set.
  const char* DestinationMissing() const;
  // The row steps of a list-view or string-grid run; null for the dataset destinations.
  std::unique_ptr<TTextDestinationSteps> MakeTextSteps() const;
  void RunRowLoop();
  void BuildRowBuffer();
  void DescribeDestinations();
  void CheckDestinationFilled() const;
  // A keyed mode into a table needs a value for every key column.
  void CheckKeyColumnsFilled();
  // Converts a column's value into `value` (its text kept in `text` where it is not the value itself;
  // `defaulted` set where it took the column's literal default); false with the failure's message
  // when the value does not convert or fit.
  bool ConvertColumn(const TQImportCol& col, const TColumnConversion& conversion, std::string& text, TBulkValue& value,
                     char& defaulted, std::string& failure) const;
  // Why a column cannot hold its converted value in a bulk run; empty when every column can.
  std::string CharsetMisfit() const;
  void ApplyRowToDataSet();
  bool LocateKey();
  // The key value of a converted column as the table's search compares it.
  static TVariant KeyValueOf(const TColumnPlan& plan, std::string_view text);
  void BeginNewRecord();
  void EditRecord();
  void DeleteRecord();
  void WriteColumns(TDataSet& dataSet);
  void OpenErrorLog();
  void CloseErrorLog();
  void WriteErrorLog(const std::string& text);
  std::string NowText() const;
  void Finish(std::exception_ptr failure);

  TDataSet* dataSet_ = nullptr;
  TDBGridDestination* dbGrid_ = nullptr;
  TListViewDestination* listView_ = nullptr;
  TStringGridDestination* stringGrid_ = nullptr;
  static const TGridSettingsHook* gridSettings_;
  std::string fileName_;
  TStringList map_;
  TStringList keyColumns_;
  TQImportFormats formats_;
  TQImportFieldFormats fieldFormats_;
  TDestinationColumns destinationColumns_;
  TStringList columnCharsets_;

  bool streamMode_ = false;
  TStringList errors_;
  std::string lastError_;
  int lastErrorRowCount_ = 1;
  int importedCount_ = 0;
  TRowAction lastAction_ = raNone;
  bool canceled_ = false;
  TQImportRow row_;
  TQImportGenerators generators_;
  std::vector<TColumnPlan> plans_;
  std::vector<int> formattedColumns_;  // the columns whose plan has a format, in order
  std::vector<std::unique_ptr<TColumnCharset>> rowCharsets_;  // per row-buffer column in bulk runs
  bool formatsSwapped_ = false;
  TDataSet* disabledDataSet_ = nullptr;
  std::unique_ptr<TTextDestinationSteps> textSteps_;  // a run into a list view or string grid
  std::unique_ptr<TStream> errorLogFile_;
  std::unique_ptr<TBulkFileWriter> writer_;
  // The row converted for its columns (what the bulk file gets); texts per column, reused row after row.
  std::unique_ptr<TValueConverter> converter_;
  std::vector<std::string> convertedTexts_;
  std::vector<TBulkValue> converted_;
  std::vector<char> defaulted_;  // the column took its literal default for a NULL
  // The key search of a run: the key fields' names and columns, found once; the texts, row by row.
  bool keySearchPlanned_ = false;
  std::string keyFieldNames_;
  std::vector<int> keyCols_;  // row-buffer columns
  std::vector<TVariant> keyValues_;
};

#pragma once
// wizard/options/: the per-file options frame and its pages, one file each (options_page.h is their
// interface), with what the map pages share: the field lists and the delimited text preview.
//
// The per-file options frame of the files step: it edits one import job item at a time. The Map page
// shows the map page of the item's source type (pgMap); Formats holds the base and data formats,
// Options the run options and key columns. Every page is a TOptionsPage of its own file
// (options_page.h says how the frame calls them).
//
// The frame writes back in two ways. Map, skip counts, delimiter, quote, deleted-row skipping, field
// formats and key columns go straight into the current job item. The shared options (base formats
// and run options) live in the frame: each has a setter that does nothing when the value is
// unchanged and otherwise stores it, shows it on the pages (ShowOption) and fires OnOptionChanged
// with the option's code; the host copies the frame's value into every selected job item.
#include <QFrame>
#include <functional>
#include <string>
#include <vector>

#include "import/engine/import.h"
#include "platform/string_list.h"
#include "wizard/scope_guards.h"

class QStackedWidget;
class QTabWidget;
class TkvImportFile;
class TOptionsPage;
class TMapPage;

enum TOptionCode : unsigned char {
  ocDecimalSeparator,
  ocThousandSeparator,
  ocShortDateFormat,
  ocLongDateFormat,
  ocDateSeparator,
  ocShortTimeFormat,
  ocLongTimeFormat,
  ocTimeSeparator,
  ocLeftQuotation,
  ocRightQuotation,
  ocQuotationAction,
  ocBooleanTrue,
  ocBooleanFalse,
  ocCommitAfterDone,
  ocCommitRecCount,
  ocImportRecCount,
  ocEnableSQLLog,
  ocSQLLogFileName,
  ocImportKind,
  ocImportMode,
  ocAddType,
  ocDuplicateSolution,
  ocTempCSV,
  ocDeleteTempCSV,
};

// pgMap's pages, by index.
enum TMapPageIndex { mpTxt = 0, mpDBF = 1, mpExcel = 2, mpCsv = 3 };

class TfrImportOptions : public QFrame {
  Q_OBJECT
 public:
  explicit TfrImportOptions(QWidget* parent = nullptr);
  ~TfrImportOptions() override;

  QTabWidget* pgOptions;
  QWidget* tsMap;
  QWidget* tsFormats;
  QWidget* tsOptions;
  QStackedWidget* pgMap;
  TMapPage* tsTxtOptions;
  TMapPage* tsDBFOptions;
  TMapPage* tsExcelOptions;
  TMapPage* tsCsvOptions;
  QTabWidget* pgFormats;
  TOptionsPage* tshBaseFormats;
  TOptionsPage* tshDataFormats;
  QTabWidget* pcCommitOptions;
  TOptionsPage* tshCommitOptions;
  TOptionsPage* tshImportMode;
  TOptionsPage* tshKeyColumns;

  // The events; the host binds all four.
  std::function<void(TfrImportOptions* sender, bool hasMap)> OnMapChanged;
  std::function<void(TfrImportOptions* sender, TOptionCode option)> OnOptionChanged;
  std::function<void(TfrImportOptions* sender)> OnBeforeLoad;
  std::function<void(TfrImportOptions* sender)> OnAfterLoad;

  // Set while the host hands over a job item: StoreMap and the field formats' store do nothing, and
  // the host ignores option codes. Cleared when the guard ends, also when loading throws.
  bool Loading() const { return loading_; }
  class TLoading : public TFlagScope {
   public:
    explicit TLoading(TfrImportOptions& frame) : TFlagScope(frame.loading_) {}
  };

  // The job item being edited (not owned); none before the first.
  TkvImportFile* ImportFile() const { return importFile_; }
  // Loads a job item: its map page (made pgMap's visible page), then the data formats, base formats,
  // run options and key columns. When the map page fails (a source reader, a stored column that is
  // no number), the rest still loads and the failure is thrown at the end.
  void SetImportFile(TkvImportFile& item);

  // The string table's captions; the host calls it once after creating the frame.
  void SetCaptions();
  // The map of the current item, filled automatically by its type (nothing for fixed-width text).
  void AutoFill();
  // Rebuilds importer's Map from the map page of the current item's type and fires OnMapChanged;
  // nothing while Loading.
  void StoreMap(TQImport& importer);
  // The help page of the tab shown: Map, Formats, Options, or Key Columns on the Options tab.
  std::string HelpKeyword() const;
  // The map page of an import type; none for a type without one.
  TMapPage* MapPage(int importType) const;

  // The shared options, by code (see TOptionCode).
  char DecimalSeparator() const { return decimalSeparator_; }
  char ThousandSeparator() const { return thousandSeparator_; }
  const std::string& ShortDateFormat() const { return shortDateFormat_; }
  const std::string& LongDateFormat() const { return longDateFormat_; }
  char DateSeparator() const { return dateSeparator_; }
  const std::string& ShortTimeFormat() const { return shortTimeFormat_; }
  const std::string& LongTimeFormat() const { return longTimeFormat_; }
  char TimeSeparator() const { return timeSeparator_; }
  const std::string& LeftQuotation() const { return leftQuotation_; }
  const std::string& RightQuotation() const { return rightQuotation_; }
  TQuotationAction QuotationAction() const { return quotationAction_; }
  const TStringList& BooleanTrue() const { return booleanTrue_; }
  const TStringList& BooleanFalse() const { return booleanFalse_; }
  bool CommitAfterDone() const { return commitAfterDone_; }
  int CommitRecCount() const { return commitRecCount_; }
  bool ImportAllRecords() const { return importAllRecords_; }
  int ImportRecCount() const { return importRecCount_; }
  bool EnableSQLLog() const { return enableSQLLog_; }
  const std::string& SQLLogFileName() const { return sqlLogFileName_; }
  unsigned char ImportKind() const { return importKind_; }
  TQImportMode ImportMode() const { return importMode_; }
  TQImportAddType AddType() const { return addType_; }
  unsigned char DuplicateSolution() const { return duplicateSolution_; }
  const std::string& TempCSV() const { return tempCSV_; }
  bool DeleteTempCSV() const { return deleteTempCSV_; }

  void SetDecimalSeparator(char value) { SetOption(decimalSeparator_, value, ocDecimalSeparator); }
  void SetThousandSeparator(char value) { SetOption(thousandSeparator_, value, ocThousandSeparator); }
  void SetShortDateFormat(const std::string& value) { SetOption(shortDateFormat_, value, ocShortDateFormat); }
  void SetLongDateFormat(const std::string& value) { SetOption(longDateFormat_, value, ocLongDateFormat); }
  void SetDateSeparator(char value) { SetOption(dateSeparator_, value, ocDateSeparator); }
  void SetShortTimeFormat(const std::string& value) { SetOption(shortTimeFormat_, value, ocShortTimeFormat); }
  void SetLongTimeFormat(const std::string& value) { SetOption(longTimeFormat_, value, ocLongTimeFormat); }
  void SetTimeSeparator(char value) { SetOption(timeSeparator_, value, ocTimeSeparator); }
  void SetLeftQuotation(const std::string& value) { SetOption(leftQuotation_, value, ocLeftQuotation); }
  void SetRightQuotation(const std::string& value) { SetOption(rightQuotation_, value, ocRightQuotation); }
  void SetQuotationAction(TQuotationAction value) { SetOption(quotationAction_, value, ocQuotationAction); }
  // The boolean words are the lines of their memos, which fire their code on every change.
  void SetBooleanTrue(const TStringList& value) { SetOption(booleanTrue_, value, ocBooleanTrue); }
  void SetBooleanFalse(const TStringList& value) { SetOption(booleanFalse_, value, ocBooleanFalse); }
  void SetCommitAfterDone(bool value) { SetOption(commitAfterDone_, value, ocCommitAfterDone); }
  void SetCommitRecCount(int value) { SetOption(commitRecCount_, value, ocCommitRecCount); }
  void SetImportAllRecords(bool value) { SetOption(importAllRecords_, value, ocImportRecCount); }
  void SetImportRecCount(int value) { SetOption(importRecCount_, value, ocImportRecCount); }
  void SetEnableSQLLog(bool value) { SetOption(enableSQLLog_, value, ocEnableSQLLog); }
  void SetSQLLogFileName(const std::string& value) { SetOption(sqlLogFileName_, value, ocSQLLogFileName); }
  // Shows the kind on the pages also when it is unchanged: the enabling of the import mode and bulk
  // controls follows it every time.
  void SetImportKind(unsigned char value);
  void SetImportMode(TQImportMode value) { SetOption(importMode_, value, ocImportMode); }
  void SetAddType(TQImportAddType value) { SetOption(addType_, value, ocAddType); }
  void SetDuplicateSolution(unsigned char value) { SetOption(duplicateSolution_, value, ocDuplicateSolution); }
  void SetTempCSV(const std::string& value) { SetOption(tempCSV_, value, ocTempCSV); }
  void SetDeleteTempCSV(bool value) { SetOption(deleteTempCSV_, value, ocDeleteTempCSV); }

  // Fires OnOptionChanged (the boolean memos fire on every change of their text).
  void OptionChanged(TOptionCode code);
  void MapChanged(bool hasMap);
  void BeforeLoad();
  void AfterLoad();

 private:
  template <class T>
  void SetOption(T& field, const T& value, TOptionCode code) {
    if (field == value) return;
    field = value;
    ShowOption(code);
    OptionChanged(code);
  }
  void ShowOption(TOptionCode code);
  template <class Page>
  Page* AddPage(QTabWidget* tabs, const char* caption);

  std::vector<TOptionsPage*> optionPages_;  // the pages of Formats and Options, in loading order
  TkvImportFile* importFile_ = nullptr;
  bool loading_ = false;

  char decimalSeparator_ = '\0';
  char thousandSeparator_ = '\0';
  std::string shortDateFormat_;
  std::string longDateFormat_;
  char dateSeparator_ = '\0';
  std::string shortTimeFormat_;
  std::string longTimeFormat_;
  char timeSeparator_ = '\0';
  std::string leftQuotation_;
  std::string rightQuotation_;
  TQuotationAction quotationAction_ = qaNone;
  TStringList booleanTrue_;
  TStringList booleanFalse_;
  bool commitAfterDone_ = false;
  int commitRecCount_ = 0;
  bool importAllRecords_ = false;
  int importRecCount_ = 0;
  bool enableSQLLog_ = false;
  std::string sqlLogFileName_;
  unsigned char importKind_ = 0;
  TQImportMode importMode_ = qimInsertAll;
  TQImportAddType addType_ = qatAppend;
  unsigned char duplicateSolution_ = 0;
  std::string tempCSV_;
  bool deleteTempCSV_ = false;
};

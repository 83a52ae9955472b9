#pragma once
// The commit options page of the options frame: commit, record count and SQL log. Every value goes
// through the frame's setter, which reports it by option code; the page shows the frame's values.
#include "wizard/options/options_page.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TtavFileSaveEdit;

class TCommitOptionsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TCommitOptionsPage(TfrImportOptions& frame);

  QCheckBox* chCommitAfterDone;
  QLabel* laCommitAfterEach;
  QLineEdit* edtCommitRecCount;
  QLabel* laCommitRecords;
  QCheckBox* chImportAllRecords;
  QLabel* laImportOnly;
  QLineEdit* edtImportRecCount;
  QLabel* laImportRecords;
  QGroupBox* grpSQLLog;
  QCheckBox* chEnableSQLLog;
  QLabel* laSQLLogFileName;
  TtavFileSaveEdit* edSQLLogFileName;

  // Commit, record count and SQL log of the item; the record count edit and the SQL log file name
  // are then enabled by their check boxes.
  void LoadItem(TkvImportFile& item) override;
  void ShowOption(TOptionCode code) override;

  void chCommitAfterDoneClick();
  // Text that is not a number is ignored.
  void edtCommitRecCountChange();
  void chImportAllRecordsClick();
  // Text that is not a number reads as 0.
  void edtImportRecCountChange();
  void chEnableSQLLogClick();
  void edSQLLogFileNameChange();

 private:
  // The record count edit and its labels are enabled exactly while not all records are imported.
  void EnableImportRecCount();
  // The file name edit is enabled exactly while the SQL log is on.
  void EnableSQLLogFileName();
};

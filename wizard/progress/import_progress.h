#pragma once
// wizard/progress/: the import run's progress window.
//
// The import run's progress window: the current file, its status, row counters, elapsed time, speed
// and the files done on a progress page, and a coloured, time-stamped log of the run on a log page
// that can be saved. Its one button cancels the running file's import while rows are processed and
// acknowledges the end of the run afterwards. A top-level window without parent, so that it stays
// usable while the wizard is disabled; it refuses close requests: the run deletes it.
#include <QWidget>
#include <string>

#include "platform/date_time.h"

class QFileDialog;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TQImport;

// The states the run raises through DoProgress. 6 to 8 belong to the window's table but no run
// raises them.
enum TImportProgressState {
  ipStart = 1,          // Param: the number of files
  ipFileStart = 2,      // the source file name through SetFileName
  ipFileDone = 4,       // Param: 1 when the file's import failed
  ipOpening = 5,
  ipClosing = 6,
  ipFetching = 7,
  ipSkipping = 8,
  ipRowDone = 9,        // Param: the row's LastAction
  ipPause = 10,
  ipResume = 11,
  ipAbort = 12,
  ipRowError = 13,      // Param: how many source rows the failure stands for (0 counts as 1)
  ipFinished = 14,
  ipClose = 15,
  ipBeforeScripts = 16,
  ipAfterScripts = 17,
  ipLoadingData = 18,
};

// Kinds of log lines: how each is drawn.
enum TLogKind { lkPlain = 0, lkBold = 1, lkFileHeading = 2, lkSuccess = 4, lkError = 13 };

class TfmImportProgress : public QWidget {
  Q_OBJECT
 public:
  TfmImportProgress();
  ~TfmImportProgress() override;

  QPushButton* bButton;
  QStackedWidget* pcProgress;
  QWidget* tshProgress;
  QWidget* tshLog;
  QLabel* laFileName;
  QLabel* laStatus;
  QLabel* laStatusValue;
  QLabel* laProcessed;
  QLabel* laProcessedValue;
  QLabel* laInserted;
  QLabel* laInsertedValue;
  QLabel* laUpdated;
  QLabel* laUpdatedValue;
  QLabel* laDeleted;
  QLabel* laDeletedValue;
  QLabel* laErrors;
  QLabel* laErrorsValue;
  QLabel* laSpeed;
  QLabel* laSpeedValue;
  QLabel* laTime;
  QLabel* laTimeValue;
  QLabel* laProcessedFiles;
  QProgressBar* pbProgress;
  QToolBar* tbLog;
  QToolButton* tbtSaveToFile;
  QListWidget* lbLog;
  QTimer* tmTimer;
  QFileDialog* sdImportLog = nullptr;  // the save dialog, once the log was saved
  QWidget* pbText;  // measures the file name's text

  int FileCount() const { return fileCount_; }
  int FilesDone() const { return filesDone_; }
  int RunStatus() const { return runStatus_; }
  const std::string& FileName() const { return fileName_; }
  int Processed() const { return processed_; }
  int Inserted() const { return inserted_; }
  int Updated() const { return updated_; }
  int Deleted() const { return deleted_; }
  int Errors() const { return errors_; }
  int SpeedRows() const { return speedRows_; }
  TDateTime Elapsed() const { return elapsed_; }
  bool Aborted() const { return aborted_; }
  // The running file's import component, which the button cancels; none between files.
  TQImport* Importer = nullptr;
  // The button was pressed outside a cancellable state: the run's final wait is over.
  bool EndMarked() const { return endMarked_; }

  void DoProgress(TImportProgressState state, int param = 0);
  void SetRunStatus(int index);
  void AddLog(const std::string& text, TLogKind kind, bool stamp);
  void SetFileName(const std::string& name);

  void bButtonClick();
  void tbtSaveToFileClick();
  void tmTimerTimer();

 signals:
  void EndMark();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildProgressPage();
  QWidget* BuildLogPage();
  void FormShow();
  void ResetCounters();
  void ShowCounters();
  // Row states come by the thousand: their counters are shown by a short timer, not row by row.
  void ShowCountersSoon();
  void ShowTime();
  void StartTimer();
  // The lines of a finished file; a failed one ends with "Import failed." instead of a success.
  void FileSummary(bool failed);

  int fileCount_ = 0;
  int filesDone_ = 0;
  int runStatus_ = 0;
  std::string fileName_;
  int processed_ = 0, inserted_ = 0, updated_ = 0, deleted_ = 0, errors_ = 0;
  int speedRows_ = 1;
  TDateTime elapsed_ = 0;
  bool aborted_ = false;
  bool endMarked_ = false;
  QTimer* counterDisplay_;
};

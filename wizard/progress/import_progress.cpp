/*
 * Shows the progress of an import run in a fixed-size window with two stacked pages: live counters
 * and a log list. The import reports events through DoProgress. DoProgress keeps the per-file
 * counters, keeps the run status in runStatus_ through SetRunStatus, and writes log lines with
 * AddLog. A one-second timer adds to elapsed_ while the run is active; it stops on pause, abort
 * and finish. Counter labels are refreshed at most once per 100 ms while rows stream in. The
 * single button cancels the importer during active statuses; otherwise it emits EndMark.
 */
#include "wizard/progress/import_progress.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "import/engine/import.h"
#include "import/jobs/data_directory.h"
#include "platform/date_time_text.h"
#include "platform/streams.h"
#include "platform/string_utils.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/progress/log_line_delegate.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/list_functions.h"

namespace {

constexpr int FormWidth = 364;
constexpr int FormHeight = 259;
constexpr int CounterDisplayMs = 100;
// TDateTime counts days, so one second is 1/86400 of a day. Each tick adds it to elapsed_.
constexpr TDateTime OneSecond = 1.0 / 86400.0;

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Colour (blue-green-red numbers $800000 navy, $008000 green, $0000FF red) and weight of a kind.
QColor KindColour(int kind) {
  switch (kind) {
    case lkFileHeading: return QColor(0, 0, 0x80);
    case lkSuccess: return QColor(0, 0x80, 0);
    case lkError: return QColor(0xFF, 0, 0);
    default: return Qt::black;
  }
}

QString Number(int value) { return QString::number(value); }

}  // namespace

TfmImportProgress::TfmImportProgress()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("fmImportProgress");
  setFixedSize(FormWidth, FormHeight);
  pcProgress = new QStackedWidget(this);
  pcProgress->setObjectName("pcProgress");
  // The log page has to be built before the connects below, because it creates tbtSaveToFile.
  tshProgress = BuildProgressPage();
  tshLog = BuildLogPage();
  pcProgress->addWidget(tshProgress);
  pcProgress->addWidget(tshLog);

  bButton = new QPushButton("Cancel", this);
  bButton->setObjectName("bButton");
  bButton->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(bButton);
  bottom->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(pcProgress, 1);
  layout->addLayout(bottom);

  tmTimer = new QTimer(this);
  tmTimer->setObjectName("tmTimer");
  tmTimer->setInterval(1000);
  counterDisplay_ = new QTimer(this);
  counterDisplay_->setSingleShot(true);
  counterDisplay_->setInterval(CounterDisplayMs);

  connect(bButton, &QPushButton::clicked, this, [this] { Guarded([this] { bButtonClick(); }); });
  connect(tbtSaveToFile, &QToolButton::clicked, this, [this] { Guarded([this] { tbtSaveToFileClick(); }); });
  connect(tmTimer, &QTimer::timeout, this, [this] { tmTimerTimer(); });
  connect(counterDisplay_, &QTimer::timeout, this, [this] { ShowCounters(); });

  // Shows the starting time and speed before the first tick. The window is then centred on the
  // primary screen when one exists.
  ShowTime();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfmImportProgress::~TfmImportProgress() = default;

QWidget* TfmImportProgress::BuildProgressPage() {
  auto* page = new QWidget;
  page->setObjectName("tshProgress");
  laFileName = NewLabel(page, "laFileName");
  QFont bold = laFileName->font();
  bold.setBold(true);
  laFileName->setFont(bold);
  // Hidden, and used only to carry the bold font; SetFileName measures with its metrics so the
  // shortened name fits the bold label.
  pbText = new QWidget(page);
  pbText->setObjectName("pbText");
  pbText->setFont(bold);
  pbText->hide();
  laStatus = NewLabel(page, "laStatus", "Status");
  laStatusValue = NewLabel(page, "laStatusValue");
  laProcessed = NewLabel(page, "laProcessed", "Processed");
  laProcessedValue = NewLabel(page, "laProcessedValue", "0");
  laInserted = NewLabel(page, "laInserted", "Inserted");
  laInsertedValue = NewLabel(page, "laInsertedValue", "0");
  laUpdated = NewLabel(page, "laUpdated", "Updated");
  laUpdatedValue = NewLabel(page, "laUpdatedValue", "0");
  laDeleted = NewLabel(page, "laDeleted", "Deleted");
  laDeletedValue = NewLabel(page, "laDeletedValue", "0");
  laErrors = NewLabel(page, "laErrors", "Errors");
  laErrorsValue = NewLabel(page, "laErrorsValue", "0");
  laSpeed = NewLabel(page, "laSpeed", "Speed");
  laSpeedValue = NewLabel(page, "laSpeedValue");
  laTime = NewLabel(page, "laTime", "Time");
  laTimeValue = NewLabel(page, "laTimeValue");
  laProcessedFiles = NewLabel(page, "laProcessedFiles");
  pbProgress = new QProgressBar(page);
  pbProgress->setObjectName("pbProgress");
  pbProgress->setTextVisible(false);

  // Two columns of caption and value: the file's counters on the left, its errors and the run's
  // speed and time on the right.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  grid->addWidget(laStatus, 0, 0);
  grid->addWidget(laStatusValue, 0, 1, 1, 3);
  const std::pair<QLabel*, QLabel*> left[] = {{laProcessed, laProcessedValue}, {laInserted, laInsertedValue},
                                              {laUpdated, laUpdatedValue}, {laDeleted, laDeletedValue}};
  const std::pair<QLabel*, QLabel*> right[] = {{laErrors, laErrorsValue}, {laSpeed, laSpeedValue},
                                               {laTime, laTimeValue}};
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(left[row].first, row + 1, 0);
    grid->addWidget(left[row].second, row + 1, 1);
  }
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(right[row].first, row + 1, 2);
    grid->addWidget(right[row].second, row + 1, 3);
  }
  // The value columns take the spare width, so captions stay at their natural size.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(laFileName);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(laProcessedFiles);
  layout->addWidget(pbProgress);
  return page;
}

QWidget* TfmImportProgress::BuildLogPage() {
  auto* page = new QWidget;
  page->setObjectName("tshLog");
  tbLog = new QToolBar(page);
  tbLog->setObjectName("tbLog");
  tbLog->setIconSize(QSize(16, 16));
  tbtSaveToFile = new QToolButton(tbLog);
  tbtSaveToFile->setObjectName("tbtSaveToFile");
  tbtSaveToFile->setIcon(dmImportWizard().ImageList16.at(imSave));
  tbtSaveToFile->setToolTip("Save log to file");
  tbLog->addWidget(tbtSaveToFile);
  lbLog = new QListWidget(page);
  lbLog->setObjectName("lbLog");
  QPalette palette = lbLog->palette();
  palette.setColor(QPalette::Base, Qt::white);
  lbLog->setPalette(palette);
  lbLog->setItemDelegate(new TLogLineDelegate(lbLog));
  lbLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll bar that came and went would change the width the lines wrap at.
  lbLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lbLog->setResizeMode(QListView::Adjust);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbLog);
  layout->addWidget(lbLog, 1);
  return page;
}

void TfmImportProgress::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TfmImportProgress::FormShow() {
  // Captions are set again each time the window is shown.
  setWindowTitle("Importing...");
  laStatus->setText("Status");
  laTime->setText("Time");
  laSpeed->setText("Speed");
}

void TfmImportProgress::closeEvent(QCloseEvent* event) { event->ignore(); }

void TfmImportProgress::StartTimer() {
  if (!tmTimer->isActive()) tmTimer->start();  // a restart would never let a tick through
}

void TfmImportProgress::ResetCounters() {
  // The counters are per file. speedRows_ is not reset, so the speed covers the whole run.
  processed_ = inserted_ = updated_ = deleted_ = errors_ = 0;
  ShowCounters();
}

void TfmImportProgress::ShowCounters() {
  // Stopping the pending single shot means an immediate display is not repeated 100 ms later.
  counterDisplay_->stop();
  laProcessedValue->setText(Number(processed_));
  laInsertedValue->setText(Number(inserted_));
  laUpdatedValue->setText(Number(updated_));
  laDeletedValue->setText(Number(deleted_));
  laErrorsValue->setText(QString::asprintf("%d", errors_));
}

void TfmImportProgress::ShowCountersSoon() {
  // Coalesces row events. Any number of rows within 100 ms produce one label update, because an
  // active timer is not restarted.
  if (!counterDisplay_->isActive()) counterDisplay_->start();
}

void TfmImportProgress::DoProgress(TImportProgressState state, int param) {
  switch (state) {
    case ipStart:
      StartTimer();
      fileCount_ = param;
      laProcessedFiles->setText(QString::asprintf("Files imported: %d of %d", filesDone_, fileCount_));
      pbProgress->setRange(0, fileCount_);
      pbProgress->setValue(0);
      SetRunStatus(0);
      SetFileName("");
      ResetCounters();
      AddLog("Import process is started", lkBold, false);
      break;
    case ipFileStart:
      StartTimer();
      SetRunStatus(0);
      ResetCounters();
      break;
    case ipFileDone:
      StartTimer();
      ShowCounters();
      pbProgress->setValue(pbProgress->value() + 1);
      ++filesDone_;
      laProcessedFiles->setText(QString::asprintf("Files imported %d of %d", filesDone_, fileCount_));
      FileSummary(param != 0);
      break;
    case ipOpening:
      StartTimer();
      SetRunStatus(1);
      break;
    case ipClosing:
    case ipFetching:
    case ipSkipping:
      StartTimer();
      // ipClosing gives status 2. The other two are offset by their distance from ipClosing in the
      // enum, which SetRunStatus reads as 3 (fetching) and 4 (skipping).
      SetRunStatus(state - ipClosing + 2);
      break;
    case ipRowDone:
      StartTimer();
      // The status is set only on the first row of a stretch, not once per row.
      if (runStatus_ != 5) SetRunStatus(5);
      if (param == raInsert) ++inserted_;
      else if (param == raUpdate) ++updated_;
      else if (param == raDelete) ++deleted_;
      ++processed_;
      ++speedRows_;
      ShowCountersSoon();
      break;
    case ipPause:
      // The clock stops so that paused time is not counted; resume starts it again.
      tmTimer->stop();
      ShowCounters();
      SetRunStatus(6);
      break;
    case ipResume:
      StartTimer();
      SetRunStatus(7);
      break;
    case ipAbort:
      tmTimer->stop();
      SetRunStatus(8);
      // Remembered for the finish status and for the file summary, which then report the abort
      // instead of success.
      aborted_ = true;
      break;
    case ipRowError:
      StartTimer();
      if (runStatus_ != 5) SetRunStatus(5);
      // A parameter of 0 or less still counts one error. A parameter of 3 adds 3 to both errors
      // and processed rows.
      errors_ += std::max(param, 1);
      processed_ += std::max(param, 1);
      ShowCountersSoon();
      break;
    case ipFinished:
      tmTimer->stop();
      ShowCounters();
      SetRunStatus(9);
      break;
    case ipClose:
      close();
      break;
    case ipBeforeScripts:
      StartTimer();
      SetRunStatus(10);
      break;
    case ipAfterScripts:
      StartTimer();
      SetRunStatus(11);
      break;
    case ipLoadingData:
      StartTimer();
      ShowCounters();
      SetRunStatus(12);
      break;
  }
}

void TfmImportProgress::SetRunStatus(int index) {
  runStatus_ = index;
  switch (index) {
    case 0:
      laStatusValue->setText("Preparing...");
      bButton->setText("Cancel");
      break;
    case 1: laStatusValue->setText("Opening..."); break;
    case 2: laStatusValue->setText("Closing..."); break;
    case 3:
      laStatusValue->setText("Fetching...");
      laProcessed->setText("Fetched");
      break;
    case 4:
      laStatusValue->setText("Skipping...");
      laProcessed->setText("Skipped");
      break;
    case 5:
      laStatusValue->setText("Processing...");
      laProcessed->setText("Processed");
      break;
    case 6: laStatusValue->setText("Pause"); break;
    case 7:
      laStatusValue->setText("Processing...");
      bButton->setText("Cancel");
      break;
    case 8:
      laStatusValue->setText("Aborted");
      bButton->setText("OK");
      setWindowTitle("Import aborted");
      break;
    case 9:
      laStatusValue->setText("Finished");
      // After an abort, status 8 has already set the button and the title, and they stay as they
      // are. "not found" is shown only for a run that finished without errors.
      if (!aborted_) {
        bButton->setText("OK");
        setWindowTitle("Import finished");
        if (errors_ == 0) laErrorsValue->setText("not found");
      }
      break;
    case 10: laStatusValue->setText("Before script..."); break;
    case 11: laStatusValue->setText("After script..."); break;
    case 12: laStatusValue->setText("Loading data..."); break;
  }
}

void TfmImportProgress::FileSummary(bool failed) {
  // The log entries use the per-file counters, which ResetCounters zeroes at each file start. Only
  // the closing verdict carries a time stamp.
  AddLog(Format("%d rows processed", processed_), lkPlain, false);
  if (inserted_ > 0) AddLog(Format("%d rows inserted", inserted_), lkPlain, false);
  if (updated_ > 0) AddLog(Format("%d rows updated", updated_), lkPlain, false);
  if (deleted_ > 0) AddLog(Format("%d rows deleted", deleted_), lkPlain, false);
  if (errors_ > 0) AddLog(Format("%d errors occurred", errors_), lkError, false);
  if (aborted_) AddLog("Process aborted by user.", lkError, true);
  else if (failed) AddLog("Import failed.", lkError, true);
  else if (errors_ == 0) AddLog("Import process finished successfully.", lkSuccess, true);
  else AddLog("Import process finished with errors.", lkError, true);
}

void TfmImportProgress::AddLog(const std::string& text, TLogKind kind, bool stamp) {
  // A stamped line reads "hh:nn:ss:zzz - text" with the current time.
  const std::string line = stamp ? FormatDateTime("hh:nn:ss:zzz", Now()) + " - " + text : text;
  auto* item = new QListWidgetItem(ToQt(line));
  // Besides the colour, the kind stays on the item as user data, and only lkBold lines get a bold
  // font.
  item->setData(Qt::UserRole, static_cast<int>(kind));
  item->setForeground(KindColour(kind));
  QFont font = lbLog->font();
  font.setBold(kind == lkBold);
  item->setFont(font);
  lbLog->addItem(item);
}

void TfmImportProgress::SetFileName(const std::string& name) {
  // The full name is kept and shown as the tooltip, while the label shows a path shortened to the
  // label's current width.
  fileName_ = name;
  laFileName->setText(ToQt(ShortenPath(name, pbText->fontMetrics(), laFileName->width())));
  laFileName->setToolTip(ToQt(name));
}

void TfmImportProgress::bButtonClick() {
  switch (runStatus_) {
    // These are the statuses of an active run: preparing, opening, closing, fetching, processing
    // and resumed. Any other status, for example Finished (9) with the button reading OK, marks
    // the end and emits EndMark.
    case 0: case 1: case 2: case 3: case 5: case 7:
      if (Importer) Importer->Cancel();  // nothing runs before the first file or between files
      break;
    default:
      endMarked_ = true;
      emit EndMark();
  }
}

void TfmImportProgress::tmTimerTimer() {
  elapsed_ += OneSecond;
  ShowTime();
}

void TfmImportProgress::ShowTime() {
  laTimeValue->setText(ToQt(FormatDateTime("h:nn:ss", elapsed_)));
  const TTimeParts time = DecodeTime(elapsed_);
  // Whole seconds from the elapsed days. For example, 250 rows after 4 seconds show 62 rows/sec by
  // integer division, and before the first second the raw row count is shown.
  const int seconds = time.Hour * 3600 + time.Minute * 60 + time.Second;
  laSpeedValue->setText(QString::asprintf("%d rows/sec", seconds > 0 ? speedRows_ / seconds : speedRows_));
}

void TfmImportProgress::tbtSaveToFileClick() {
  if (!sdImportLog) {  // made on first use: most runs never save their log
    sdImportLog = new QFileDialog(this, "Save As", FileNameToQt(DataDirectory()));
    sdImportLog->setObjectName("sdImportLog");
    sdImportLog->setAcceptMode(QFileDialog::AcceptSave);
    sdImportLog->setDefaultSuffix("log");
    sdImportLog->selectFile(LogFileName);
  }
  // A cancelled dialog, or one with no selected file, writes nothing.
  if (sdImportLog->exec() != QDialog::Accepted || sdImportLog->selectedFiles().isEmpty()) return;
  std::string text;
  // Each log line is written with a newline, in list order, including its time stamp if it has
  // one.
  for (int i = 0; i < lbLog->count(); ++i) text += FromQt(lbLog->item(i)->text()) + "\n";
  TFileStream file(FileNameFromQt(sdImportLog->selectedFiles().first()), fmCreate);
  file.Write(text);
}

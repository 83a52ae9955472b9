// The progress window alone: its states and status texts, counters, file summaries with the colours
// and weight of their lines, long lines wrapped whole, the time and speed texts, the button's two
// roles, a refused close and the log saved to a file.
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "tests/wizard/home_dir.h"
#include "tests/wizard/job_items.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/progress/import_progress.h"

namespace {

QStringList LogLines(const TfmImportProgress& form) {
  QStringList lines;
  for (int i = 0; i < form.lbLog->count(); ++i) lines << form.lbLog->item(i)->text();
  return lines;
}

// A stamped line without its "hh:nn:ss:zzz - " stamp; an unstamped line as it stands.
QString Unstamped(const QString& line) {
  static const QRegularExpression stamp("^\\d\\d:\\d\\d:\\d\\d:\\d{3} - ");
  QString text = line;
  return text.remove(stamp);
}

QStringList UnstampedLog(const TfmImportProgress& form) {
  QStringList lines;
  for (const QString& line : LogLines(form)) lines << Unstamped(line);
  return lines;
}

// The height of `text` wrapped at `width` as a list item lays it out (at word boundaries, else
// anywhere; a line feed starts a new line).
int WrappedHeight(QString text, const QFont& font, int width) {
  QTextLayout layout(text.replace('\n', QChar::LineSeparator), font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
  }
  layout.endLayout();
  return qCeil(height);
}

}  // namespace

class ImportProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void startsEmptyAndRefusesClose() {
    TfmImportProgress form;
    QVERIFY(form.parent() == nullptr);
    QCOMPARE(form.size(), QSize(364, 259));
    form.show();
    QCOMPARE(form.windowTitle(), QString("Importing..."));
    QCOMPARE(form.laTimeValue->text(), QString("0:00:00"));
    QCOMPARE(form.laSpeedValue->text(), QString("1 rows/sec"));
    QCOMPARE(form.tmTimer->interval(), 1000);
    QVERIFY(!form.tmTimer->isActive());
    QVERIFY(form.findChild<QWidget*>("pbText")->isHidden());
    QVERIFY(form.pcProgress->findChild<QWidget*>("tshLog"));
    QCOMPARE(form.tbtSaveToFile->toolTip(), QString("Save log to file"));

    QCloseEvent close;
    QApplication::sendEvent(&form, &close);
    QVERIFY(!close.isAccepted());
    form.DoProgress(ipClose);
    QVERIFY(form.isVisible());
  }

  // Each state in a run's order, with what it shows afterwards.
  void statesAndStatusTexts() {
    TfmImportProgress form;
    form.show();
    struct Case {
      TImportProgressState State;
      int Param;
      const char* Status;
      const char* Button;
      bool TimerOn;
    } cases[] = {
        {ipStart, 2, "Preparing...", "Cancel", true},
        {ipBeforeScripts, 0, "Before script...", "Cancel", true},
        {ipFileStart, 0, "Preparing...", "Cancel", true},
        {ipOpening, 0, "Opening...", "Cancel", true},
        {ipRowDone, raInsert, "Processing...", "Cancel", true},
        {ipRowError, 0, "Processing...", "Cancel", true},
        {ipPause, 0, "Pause", "Cancel", false},
        {ipResume, 0, "Processing...", "Cancel", true},
        {ipLoadingData, 0, "Loading data...", "Cancel", true},
        {ipClosing, 0, "Closing...", "Cancel", true},
        {ipFetching, 0, "Fetching...", "Cancel", true},
        {ipSkipping, 0, "Skipping...", "Cancel", true},
        {ipFileDone, 0, "Skipping...", "Cancel", true},
        {ipAfterScripts, 0, "After script...", "Cancel", true},
        {ipFinished, 0, "Finished", "OK", false},
    };
    for (const Case& c : cases) {
      form.DoProgress(c.State, c.Param);
      QCOMPARE(form.laStatusValue->text(), QString(c.Status));
      QCOMPARE(form.bButton->text(), QString(c.Button));
      QCOMPARE(form.tmTimer->isActive(), c.TimerOn);
    }
    QCOMPARE(form.laProcessed->text(), QString("Skipped"));
    QCOMPARE(form.windowTitle(), QString("Import finished"));
    QCOMPARE(form.laErrorsValue->text(), QString("1"));  // not "not found": the file had an error
  }

  void countersAndSummaries() {
    TfmImportProgress form;
    form.show();
    form.DoProgress(ipStart, 3);
    QCOMPARE(form.laProcessedFiles->text(), QString("Files imported: 0 of 3"));
    QCOMPARE(form.pbProgress->maximum(), 3);

    // A file of 3 inserted rows, an update, a delete, a row that changed nothing and a failed row.
    form.DoProgress(ipFileStart);
    form.SetFileName("/data/first.csv");
    for (int action : {raInsert, raInsert, raInsert, raUpdate, raDelete, raNone}) form.DoProgress(ipRowDone, action);
    form.DoProgress(ipRowError);
    QTRY_COMPARE(form.laProcessedValue->text(), QString("7"));
    QCOMPARE(form.laInsertedValue->text(), QString("3"));
    QCOMPARE(form.laUpdatedValue->text(), QString("1"));
    QCOMPARE(form.laDeletedValue->text(), QString("1"));
    QCOMPARE(form.laErrorsValue->text(), QString("1"));
    QCOMPARE(form.SpeedRows(), 7);  // 1 to start with, one per row done, none for the failed row
    form.DoProgress(ipFileDone);
    QCOMPARE(form.pbProgress->value(), 1);
    QCOMPARE(form.laProcessedFiles->text(), QString("Files imported 1 of 3"));

    // A bulk file: every row processed, none inserted; then a failed file.
    form.DoProgress(ipFileStart);
    QCOMPARE(form.laProcessedValue->text(), QString("0"));
    form.DoProgress(ipRowDone, raNone);
    form.DoProgress(ipFileDone);
    form.DoProgress(ipFileStart);
    form.DoProgress(ipFileDone, 1);
    QCOMPARE(form.laProcessedFiles->text(), QString("Files imported 3 of 3"));
    form.DoProgress(ipFinished);
    QCOMPARE(form.laErrorsValue->text(), QString("not found"));

    const QStringList expected = {"Import process is started",
                                  "7 rows processed", "3 rows inserted", "1 rows updated", "1 rows deleted",
                                  "1 errors occurred", "Import process finished with errors.",
                                  "1 rows processed", "Import process finished successfully.",
                                  "0 rows processed", "Import failed."};
    QCOMPARE(UnstampedLog(form), expected);
    const QStringList lines = LogLines(form);
    const QRegularExpression stamp("^\\d\\d:\\d\\d:\\d\\d:\\d{3} - ");
    for (int i = 0; i < lines.size(); ++i) {
      const bool stamped = expected[i].startsWith("Import process finished") || expected[i] == "Import failed.";
      QVERIFY2(stamp.match(lines[i]).hasMatch() == stamped, qPrintable(lines[i]));
    }
  }

  void abortedRun() {
    TfmImportProgress form;
    form.show();
    form.DoProgress(ipStart, 1);
    form.DoProgress(ipFileStart);
    form.DoProgress(ipRowDone, raInsert);
    form.DoProgress(ipPause);
    form.DoProgress(ipAbort);
    QCOMPARE(form.laStatusValue->text(), QString("Aborted"));
    QCOMPARE(form.bButton->text(), QString("OK"));
    QCOMPARE(form.windowTitle(), QString("Import aborted"));
    QVERIFY(!form.tmTimer->isActive());
    form.DoProgress(ipFileDone);
    form.DoProgress(ipFinished);
    QCOMPARE(form.windowTitle(), QString("Import aborted"));  // the finish is not shown
    QCOMPARE(form.laErrorsValue->text(), QString("0"));
    QCOMPARE(UnstampedLog(form).last(), QString("Process aborted by user."));
  }

  void logKindsDrawn() {
    TfmImportProgress form;
    struct Case {
      TLogKind Kind;
      QColor Colour;
      bool Bold;
    } cases[] = {{lkPlain, Qt::black, false},
                 {lkBold, Qt::black, true},
                 {lkFileHeading, QColor(0, 0, 128), false},
                 {lkSuccess, QColor(0, 128, 0), false},
                 {lkError, QColor(255, 0, 0), false}};
    for (const Case& c : cases) {
      form.AddLog("line", c.Kind, false);
      const QListWidgetItem* item = form.lbLog->item(form.lbLog->count() - 1);
      QCOMPARE(item->foreground().color(), c.Colour);
      QCOMPARE(item->font().bold(), c.Bold);
      QCOMPARE(item->data(Qt::UserRole).toInt(), int(c.Kind));
    }
    QCOMPARE(form.lbLog->palette().color(QPalette::Base), QColor(Qt::white));
  }

  // Log lines wider than the window, one of them of two lines, can be read whole without scrolling
  // sideways: each wraps at the list's width and gets the height of its wrapped text.
  void longLogLinesReadWhole() {
    // As in a run: the lines come while the progress page is shown, the log page is shown at the end.
    TfmImportProgress form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString longText = "Error - Column 'description': '" + QString(120, 'x') + "' is too long (at most 40)";
    form.AddLog("Import process is started", lkBold, false);
    form.AddLog(longText.toStdString(), lkError, true);
    form.AddLog("Import from /data/a/very/long/folder/name/that/goes/on/and/on/stock.2003.csv", lkFileHeading, true);
    form.AddLog("Error - first line of the message\nand its second line, which is the longer of the two", lkError, false);
    QApplication::processEvents();
    form.pcProgress->setCurrentWidget(form.tshLog);
    QApplication::processEvents();

    QListWidget* log = form.lbLog;
    const int width = log->viewport()->width();
    // Lines laid out while the page was hidden are laid out again shortly after it is shown.
    const auto narrowEnough = [log, width] {
      for (int i = 0; i < log->count(); ++i)
        if (log->visualItemRect(log->item(i)).right() >= width) return false;
      return true;
    };
    QTRY_VERIFY(narrowEnough());
    const int textWidth = width - 2 * (log->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, log) + 1);
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < log->count(); ++i) {
      const QListWidgetItem* item = log->item(i);
      const QRect rect = log->visualItemRect(item);
      QVERIFY2(rect.left() >= 0 && rect.right() < width, qPrintable(item->text()));
      QVERIFY2(rect.height() >= WrappedHeight(item->text(), item->font(), textWidth), qPrintable(item->text()));
    }
    QVERIFY(log->visualItemRect(log->item(1)).height() > 2 * QFontMetrics(log->item(1)->font()).height());
    QCOMPARE(LogLines(form)[1].section(" - ", 1), longText);  // the text itself is kept whole
  }

  void timeAndSpeed() {
    TfmImportProgress form;
    for (int i = 0; i < 10; ++i) form.tmTimerTimer();
    QCOMPARE(form.laTimeValue->text(), QString("0:00:10"));
    QCOMPARE(form.laSpeedValue->text(), QString("0 rows/sec"));  // 1 row over 10 s, truncated
    for (int i = 0; i < 49; ++i) form.DoProgress(ipRowDone, raInsert);
    form.tmTimerTimer();
    QCOMPARE(form.laSpeedValue->text(), QString("4 rows/sec"));  // 50 rows over 11 s
    for (int i = 0; i < 3600; ++i) form.tmTimerTimer();
    QCOMPARE(form.laTimeValue->text(), QString("1:00:11"));
  }

  void fileNameShortened() {
    TfmImportProgress form;
    form.show();
    const std::string name = "/a/very/long/folder/name/that/cannot/fit/into/the/label/of/the/window/data.csv";
    form.SetFileName(name);
    QCOMPARE(form.FileName(), name);
    QCOMPARE(form.laFileName->toolTip(), QString::fromStdString(name));
    QVERIFY(form.laFileName->text().endsWith("data.csv"));
    QVERIFY(form.laFileName->text().size() < int(name.size()));
  }

  // Cancel reaches the running component in the states of rows; after the run the button ends the
  // final wait; before the first file it does nothing.
  void buttonRoles() {
    TTestJob job;
    TkvImportFile& file = job.Add(iftCSV, "/tmp/x.csv", {});
    TfmImportProgress form;
    QSignalSpy ends(&form, &TfmImportProgress::EndMark);
    form.DoProgress(ipStart, 1);
    form.bButton->click();  // no component yet
    QVERIFY(!form.EndMarked());
    form.Importer = &file.Importer();
    form.DoProgress(ipRowDone, raInsert);
    form.bButton->click();
    QVERIFY(file.Importer().Canceled());
    QCOMPARE(ends.count(), 0);
    form.DoProgress(ipBeforeScripts);  // a press now cancels nothing, it only ends the wait
    form.bButton->click();
    QVERIFY(form.EndMarked());
    QCOMPARE(ends.count(), 1);
  }

  void savesTheLog() {
    TFreshHome home;
    std::filesystem::create_directories(home.DataDirectory());
    TfmImportProgress form;
    form.show();
    form.DoProgress(ipStart, 1);
    form.AddLog("Import from ä.csv", lkFileHeading, true);
    form.AddLog("Error - x", lkError, false);
    const QString target = QString::fromStdString(home.Path) + "/saved";
    QString directory, selected;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->objectName(), QString("sdImportLog"));
      QCOMPARE(dialog->windowTitle(), QString("Save As"));
      directory = dialog->directory().absolutePath() + "/";
      selected = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(target);
      static_cast<QDialog*>(dialog)->accept();
    });
    form.tbtSaveToFile->click();
    QCOMPARE(directory, QString::fromStdString(home.DataDirectory()));
    QCOMPARE(selected, QString("Kelvado.log"));
    const QString saved = QString::fromStdString(TFreshHome::Read(home.Path + "/saved.log"));
    QCOMPARE(saved, LogLines(form).join("\n") + "\n");
  }
};

KV_WIZARD_TEST_MAIN(ImportProgressTest)
#include "import_progress_test.moc"

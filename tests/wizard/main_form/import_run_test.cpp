// The wizard's import run against the test server (KV_TEST_* variables; skipped without them): a
// job filled into the form, Import pressed on the last step, the progress window watched while the
// run lasts and the tables read back over a connection of their own.
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "import/jobs/server_operations.h"
#include "tests/mysql/driver/driver_session.h"
#include "tests/wizard/home_dir.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/test_server.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/progress/import_progress.h"

namespace {


// Each test function gets this database dropped and made afresh in init, so tables from one test
// never reach the next; cleanupTestCase drops it at the end.
const char RunDatabase[] = "kv_wizard_run";
// Matches a leading time stamp of two-digit hours, minutes and seconds plus three-digit
// milliseconds, then " - ", as in "12:03:45:007 - Import from ...". The tests use it to check
// which log lines carry a stamp.
const QRegularExpression Stamp("^\\d\\d:\\d\\d:\\d\\d:\\d{3} - ");

// The line is taken by value so remove() changes only the copy; a line without a stamp comes back
// as it was.
QString Unstamped(QString line) { return line.remove(Stamp); }

// What a run showed: every log line as it was added, and the window as it stood at the end.
struct TRunView {
  // Filled in arrival order: first the items already in the list when the window is first seen,
  // then each row as it is inserted.
  QStringList Log;
  // Sticky: once a tick finds the wizard disabled it stays true, so a wizard that is enabled again
  // after the run does not clear it.
  bool WizardDisabled = false;  // seen while the window existed
  // Stays false when the run never opens a progress window, which is what
  // outputsThatAreSourcesDoNotRun checks.
  bool Seen = false;
  // Copied once, at the end tick; they stay empty when the run ends without the watch seeing that
  // tick.
  QString Title, Status, Button, Processed, Inserted, Errors, ProcessedFiles;
  bool LogPage = false;
  // Only a message box with the Critical icon is taken here; its text is copied before the box is
  // closed.
  QString Failure;  // the message box after the run, if any

  // Comparisons go through this, so they do not depend on the clock.
  QStringList UnstampedLog() const {
    QStringList lines;
    for (const QString& line : Log) lines << Unstamped(line);
    return lines;
  }
};

// Watches the progress window of a run from the event loop. `OnTick` sees the window at each tick;
// at the end (status Finished) the window is noted and, when `PressAtEnd`, its button pressed.
class TRunWatch : public QObject {
 public:
  // Runs on every tick while a window exists, before the end check, so it also sees the final
  // status and can press the button itself.
  std::function<void(TfmImportProgress&)> OnTick;
  // Tests that press the button themselves clear this; otherwise the watch's own press at the end
  // closes the window.
  bool PressAtEnd = true;

  // The watch lives only inside Run, and timer_ is a member, so ticking stops when Run returns.
  TRunWatch(TfmImportWizard& form, TRunView& view) : form_(form), view_(view) {
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(0);  // a tick whenever the run lets events through
  }

 private:
  // Does nothing while there is no progress window, whether before the run opens it or after it is
  // gone.
  void Tick() {
    TfmImportProgress* progress = form_.ProgressForm();
    if (!progress) return;
    // On first sight, lines logged before this tick are copied before connecting to rowsInserted,
    // so earlier lines come first in Log.
    if (!view_.Seen) {
      view_.Seen = true;
      for (int i = 0; i < progress->lbLog->count(); ++i) view_.Log << progress->lbLog->item(i)->text();
      // The connection uses this watch as its context, so it ends when the watch is destroyed.
      connect(progress->lbLog->model(), &QAbstractItemModel::rowsInserted, this,
              [this, progress](const QModelIndex&, int first, int last) {
                // The inserted rows first..last are read after insertion, so their text is already
                // set.
                for (int i = first; i <= last; ++i) view_.Log << progress->lbLog->item(i)->text();
              });
    }
    view_.WizardDisabled = view_.WizardDisabled || !form_.isEnabled();
    // The window is handed over as a reference, so a test callback never sees a null window.
    if (OnTick) OnTick(*progress);
    // The end: finished, and on the log page when the log is to be viewed.
    const bool logPage = progress->pcProgress->currentWidget() == progress->tshLog;
    // Returns unless the status is 9 and nothing has been captured yet. When the ViewLog pref is
    // set, it also waits until the log page is current, so LogPage records where the window ended.
    if (progress->RunStatus() != 9 || ended_ || (form_.Prefs().ViewLog && !logPage)) return;
    // Set before anything else so later ticks neither capture again nor press a second time.
    ended_ = true;
    view_.Title = progress->windowTitle();
    view_.Status = progress->laStatusValue->text();
    view_.Button = progress->bButton->text();
    view_.Processed = progress->laProcessedValue->text();
    view_.Inserted = progress->laInsertedValue->text();
    view_.Errors = progress->laErrorsValue->text();
    view_.ProcessedFiles = progress->laProcessedFiles->text();
    view_.LogPage = logPage;
    // In the plain case this press closes the window; the tests then check that ProgressForm() is
    // null.
    if (PressAtEnd) progress->bButton->click();
  }

  TfmImportWizard& form_;
  TRunView& view_;
  QTimer timer_;
  // Guards the one-time capture and press at the end.
  bool ended_ = false;
};

}  // namespace

// Each test function gets a fresh database, home directory and wizard from init; the admin session
// is opened once and serves every test, both for setup SQL and for reading results back.
class ImportRunTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TFreshHome> home_;
  // Reset in cleanup before home_, so the wizard is gone while its home still exists.
  std::unique_ptr<TfmImportWizard> form_;
  // Opened with no database in initTestCase; init then switches it with USE to the run database.
  std::unique_ptr<TDriverSession> admin_;

  // A connection of its own on the test database, over the socket.
  std::unique_ptr<TDriverSession> Session(const std::string& database) {
    // Only fills the connection fields; the caller opens the session, as initTestCase does with
    // Open().
    auto session = std::make_unique<TDriverSession>();
    session->Connect.Host = "localhost";
    session->Connect.Port = TestEnvText("KV_TEST_SOCKET");
    session->Connect.Login = TestEnvText("KV_TEST_USER");
    session->Connect.Password = TestEnvText("KV_TEST_PASSWORD");
    session->Connect.Database = database;
    return session;
  }
  // Answers one value as text, for example "1,3" for a GROUP_CONCAT of two keys.
  std::string Query(const std::string& sql) { return admin_->Value(sql); }
  // Binary mode keeps "\n" as written, so line numbers in the import's messages match the text; an
  // existing file is overwritten and the full path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = home_->Path + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A delimited file of the job into `table` of the run database, mapped "a=1", "b=2", ...
  TkvImportFile& AddFile(const std::string& path, const std::string& table, const QStringList& columns) {
    TkvImportDatabases& databases = form_->Databases();
    // The run database is added to the wizard's list on the first file only; later files reuse its
    // index.
    int index = databases.IndexByName(RunDatabase);
    if (index < 0) {
      databases.Add().Name = RunDatabase;
      // The new entry's index is taken as the last one in the list.
      index = databases.Count() - 1;
    }
    TkvImportFile& file = form_->Files().AddFile(iftCSV, index, path, table);
    TStringList map;
    // Column i maps to field i+1, so {"a", "b"} gives "a=1", "b=2". An empty list gives an empty
    // map, which aFailingFileEndsTheRun uses to make the import fail with "Map is empty".
    for (int i = 0; i < columns.size(); ++i) map.Add(columns[i].toStdString() + "=" + std::to_string(i + 1));
    file.Importer().SetMap(map);
    // Each file added here is bound to the wizard's run handlers before the run.
    form_->BindRunHandlers(file);
    return file;
  }
  // Call only after AddFile, which creates the run database entry this looks up.
  TkvImportDatabase& Database() { return form_->Databases().GetItem(form_->Databases().IndexByName(RunDatabase)); }

  // Presses Import and answers a failure's message box; answers what the run showed.
  TRunView Run(const std::function<void(TRunWatch&)>& arm = {}) {
    // The view is filled by the watch during the click and returned by value when the run is over.
    TRunView view;
    TRunWatch watch(*form_, view);
    // arm sets OnTick or PressAtEnd before the click, so even the first tick sees them.
    if (arm) arm(watch);
    // poll is destroyed when Run returns.
    QObject poll;
    CatchFailure(view, &poll, nullptr);
    // The form stands on its last step, where Next starts the import; the click returns only after
    // the run and its windows are done.
    form_->frBottom->btnNext->click();
    return view;
  }
  // Answers the failure's message box; other modal boxes (the cancel question) are left to the test.
  static void CatchFailure(TRunView& view, QObject* poll, QWidget* previous) {
    WhenModal([&view, poll](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      // The cancel question in cancelNoThenYes falls through here and is answered by that test's
      // own WhenModal.
      if (!message || message->icon() != QMessageBox::Critical) return CatchFailure(view, poll, box);
      view.Failure = message->text();
      box->close();
    }, poll, previous);
  }
  // ViewLog and CloseProgress decide how the window ends (see endings); ContinueImport decides
  // whether a failing before-import script stops the run (see beforeScripts).
  void SetRunOptions(bool viewLog, bool closeProgress, bool continueImport = true) {
    form_->Prefs().ViewLog = viewLog;
    form_->Prefs().CloseProgress = closeProgress;
    form_->Prefs().ContinueImport = continueImport;
  }

 private slots:
  void initTestCase() {
    KV_NEED_TEST_SERVER();
    // Opened with no database, because the run database is only made in init.
    admin_ = Session("");
    QVERIFY(admin_->Open());
  }
  void cleanupTestCase() {
    // admin_ can be null when initTestCase skipped before making it.
    if (admin_) admin_->Exec(std::string("DROP DATABASE IF EXISTS ") + RunDatabase);
  }
  void init() {
    admin_->Exec(std::string("DROP DATABASE IF EXISTS ") + RunDatabase);
    admin_->Exec(std::string("CREATE DATABASE ") + RunDatabase + " DEFAULT CHARACTER SET utf8mb4");
    // Switches to the run database so the tests' unqualified CREATE TABLE statements land in it.
    admin_->Exec(std::string("USE ") + RunDatabase);
    home_ = std::make_unique<TFreshHome>();
    form_ = std::make_unique<TfmImportWizard>();
    // Without this, resetting or closing the form could ask before quitting.
    form_->Prefs().ConfirmQuit = false;
    // This host name shows only in the SQL log's "-- To /db.example/..." line; the real connection
    // goes to the local socket.
    form_->Prefs().Host = "db.example";
    ConnectToServer("localhost", TestEnvText("KV_TEST_SOCKET"), TestEnvText("KV_TEST_USER"), TestEnvText("KV_TEST_PASSWORD"));
    // Starts on the last step, so Next in Run is the Import press.
    form_->SetStep(4);
    form_->show();
  }
  void cleanup() {
    form_.reset();
    home_.reset();
  }

  // Three rows into an empty table with the log viewed at the end: exact log lines, the window's
  // labels at the finish, and the wizard's state after it.
  void rowByRowIntoAnEmptyTable() {
    admin_->Exec("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(10)) ENGINE=InnoDB");
    AddFile(Write("rows.csv", "1,one\n2,two\n3,three\n"), "t", {"a", "b"});
    SetRunOptions(true, false);
    const TRunView view = Run();
    const QStringList expected = {"Import process is started",
                                  "Import from " + QString::fromStdString(home_->Path) + "/rows.csv",
                                  "into kv_wizard_run.t is started",
                                  "3 rows processed",
                                  "3 rows inserted",
                                  "Import process finished successfully."};
    QCOMPARE(view.UnstampedLog(), expected);
    // Only the two "Import from" lines and the final one carry a stamp; the three others are
    // checked to have none.
    for (int i : {1, 5}) QVERIFY2(Stamp.match(view.Log[i]).hasMatch(), qPrintable(view.Log[i]));
    for (int i : {0, 2, 3, 4}) QVERIFY(!Stamp.match(view.Log[i]).hasMatch());
    QCOMPARE(view.Title, QString("Import finished"));
    QCOMPARE(view.Status, QString("Finished"));
    QCOMPARE(view.Button, QString("OK"));
    QCOMPARE(view.Processed, QString("3"));
    QCOMPARE(view.Inserted, QString("3"));
    // "not found" is what the errors label shows for a run with no errors.
    QCOMPARE(view.Errors, QString("not found"));
    QCOMPARE(view.ProcessedFiles, QString("Files imported 1 of 1"));
    QVERIFY(view.LogPage);
    // Disabled while the window existed, enabled again afterwards, with the window gone and the
    // form still on its last step.
    QVERIFY(view.WizardDisabled);
    QVERIFY(form_->isEnabled());
    QVERIFY(!form_->ProgressForm());
    QCOMPARE(form_->Step(), 4);
    QCOMPARE(view.Failure, QString());
    // GROUP_CONCAT(a, b) joins each row's two columns without a separator, so row 1 gives "1one".
    QCOMPARE(Query("SELECT GROUP_CONCAT(a, b ORDER BY a) FROM t"), std::string("1one,2two,3three"));
  }

  void aFailingRowIsLoggedWithTheServersMessage() {
    admin_->Exec("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(3) NOT NULL) ENGINE=InnoDB");
    AddFile(Write("rows.csv", "1,one\n1,uno\n3,two\n"), "t", {"a", "b"});
    SetRunOptions(true, false);
    const TRunView view = Run();
    const QStringList log = view.UnstampedLog();
    QCOMPARE(log.size(), 8);
    QVERIFY2(log[3].startsWith("Error - ") && log[3].contains("Duplicate entry '1'"), qPrintable(log[3]));
    QVERIFY(Stamp.match(view.Log[3]).hasMatch());
    QVERIFY2(log[3].contains("line 2"), qPrintable(log[3]));  // the source place
    QCOMPARE(log.mid(4), QStringList({"3 rows processed", "2 rows inserted", "1 errors occurred",
                                      "Import process finished with errors."}));
    QCOMPARE(view.Errors, QString("1"));
    // The failing row does not stop the rows after it: keys 1 and 3 remain.
    QCOMPARE(Query("SELECT GROUP_CONCAT(a ORDER BY a) FROM t"), std::string("1,3"));
  }

  // A quote that never closes swallows the rest of the file: every swallowed line counts as failed.
  void anUnclosedQuoteCountsEveryLineItSwallowed() {
    admin_->Exec("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(10)) ENGINE=InnoDB");
    AddFile(Write("rows.csv", "1,one\n2,\"two\n3,three\n4,four\n"), "t", {"a", "b"});
    SetRunOptions(true, false);
    const TRunView view = Run();
    const QStringList log = view.UnstampedLog();
    QVERIFY2(log.size() > 3 && log[3].contains("opened in line 2 is not closed: 3 lines not imported"),
             qPrintable(log.join("\n")));
    QCOMPARE(view.Errors, QString("3"));
    QCOMPARE(view.Processed, QString("4"));
    QCOMPARE(view.Inserted, QString("1"));
    QCOMPARE(Query("SELECT GROUP_CONCAT(a ORDER BY a) FROM t"), std::string("1"));
  }

  // The log starts empty in each run; two files naming one log write both headers and the statements
  // that were sent.
  void sqlLogs() {
    // Two tables, one source file, and one log name shared by both files.
    admin_->Exec("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(10))");
    admin_->Exec("CREATE TABLE u (a INT PRIMARY KEY, b VARCHAR(10))");
    const std::string source = Write("rows.csv", "1,one\n");
    for (const char* table : {"t", "u"}) {
      TkvImportFile& file = AddFile(source, table, {"a", "b"});
      file.EnableSQLLog = true;
      file.SQLLogFileName = "shared.sql";
      file.Importer().Formats().ShortDateFormat = "yyyy-mm-dd";
      file.Importer().Formats().ShortTimeFormat = "hh:nn";
    }
    // The directory is two levels below home and does not exist beforehand; the test then reads
    // the log from it.
    form_->Prefs().SetSQLLogDirectory(home_->Path + "/logs/sub");
    SetRunOptions(false, true);
    // The expected text of one file: From and To lines, a blank line, the INSERT sent, and a blank
    // line.
    const auto block = [&](const char* table) {
      return "-- From " + source + "\n-- To   /db.example/kv_wizard_run/" + table + "\n\nINSERT INTO `" + table +
             "` (`a`, `b`) VALUES (1, 'one');\n\n";
    };
    // Each file's block starts with a date and time line; these are counted, then removed before
    // the exact comparison.
    const QRegularExpression header("-- \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\n");
    for (int run = 0; run < 2; ++run) {
      // The tables are emptied so the second run's key 1 does not collide with the first run's
      // row.
      admin_->Exec("DELETE FROM t");
      admin_->Exec("DELETE FROM u");
      Run();
      QString log = QString::fromStdString(TFreshHome::Read(home_->Path + "/logs/sub/shared.sql"));
      QCOMPARE(log.count(header), 2);
      log.replace(header, "");
      // After two runs the log holds exactly the two blocks of the latest run.
      QCOMPARE(log, QString::fromStdString(block("t") + block("u")));
    }
  }

  void anSQLLogDirectoryThatCannotBeMadeEndsTheRun() {
    admin_->Exec("CREATE TABLE t (a INT)");
    AddFile(Write("rows.csv", "1\n"), "t", {"a"}).EnableSQLLog = true;
    // An empty file named "plain" stands where the log path needs a directory, so "plain/logs"
    // cannot be created.
    Write("plain", "");
    form_->Prefs().SetSQLLogDirectory(home_->Path + "/plain/logs");
    SetRunOptions(true, false);
    const TRunView view = Run();
    QCOMPARE(view.Failure, "SQL Log directory " + QString::fromStdString(home_->Path) + "/plain/logs/ does not exist");
    QVERIFY(!form_->ProgressForm());
    QVERIFY(form_->isEnabled());
    // Lines after the three opening ones: no rows, the failure line, and the same message after
    // "Error  - " with two spaces.
    QCOMPARE(view.UnstampedLog().mid(3), QStringList({"0 rows processed", "Import failed.",
                                                      "Error  - " + view.Failure}));
    QCOMPARE(Query("SELECT COUNT(*) FROM t"), std::string("0"));
  }

  // A file whose import fails ends the run: its summary says so, the next file and the after-import
  // script are skipped, the message is shown once the window is gone.
  void aFailingFileEndsTheRun() {
    admin_->Exec("CREATE TABLE t (a INT)");
    // The first file has an empty map, so its import fails; the second file and the after-import
    // script never write their rows.
    AddFile(Write("first.csv", "1\n"), "t", {});
    AddFile(Write("second.csv", "2\n"), "t", {"a"});
    Database().AfterScript.Add("INSERT INTO t VALUES (200);");
    SetRunOptions(true, false);
    const TRunView view = Run();
    QCOMPARE(view.Failure, QString("Map is empty"));
    QVERIFY(!form_->ProgressForm());
    QVERIFY(form_->isEnabled());
    QCOMPARE(view.UnstampedLog().mid(3), QStringList({"0 rows processed", "Import failed.", "Error  - Map is empty"}));
    QCOMPARE(Query("SELECT COUNT(*) FROM t"), std::string("0"));
  }

  // Two rows differ at once in table engine, whether the temporary CSV is deleted, and import
  // mode.
  void bulkLoads_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("deleteTemp");
    QTest::addColumn<int>("mode");
    QTest::newRow("MyISAM, file deleted") << "MyISAM" << true << int(qimInsertAll);
    QTest::newRow("InnoDB, file kept, a delete template") << "InnoDB" << false << int(qimDelete);
  }
  // The loaded rows stay after the wizard quits; every kind of value arrives as it was. The bulk road
  // inserts whatever the import mode, and says so.
  void bulkLoads() {
    QFETCH(QString, engine);
    QFETCH(bool, deleteTemp);
    QFETCH(int, mode);
    admin_->Exec("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(20) NULL, c DECIMAL(6,2)) ENGINE=" +
                 engine.toStdString());
    // The values cover a pipe, doubled quotes, a backslash, a quoted line break, empty fields and
    // non-ASCII text. An empty b arrives as an empty string and an empty c as NULL.
    const std::string source = Write("rows.csv",
                                     "1,\"bar|pipe\",1.5\n"
                                     "2,\"say \"\"hi\"\"\",-2\n"
                                     "3,back\\slash,0\n"
                                     "4,\"two\nlines\",\n"
                                     "5,,3.25\n"
                                     "6,Grüße ✓ 😀,7\n");
    TkvImportFile& file = AddFile(source, "t", {"a", "b", "c"});
    file.ImportKind = ikNative;
    file.DeleteTempCSV = deleteTemp;
    file.Importer().ImportMode = static_cast<TQImportMode>(mode);
    SetRunOptions(true, false);
    const TRunView view = Run();
    QCOMPARE(view.Failure, QString());
    const QStringList log = view.UnstampedLog();
    // The notice appears exactly when the delete mode was asked for.
    QCOMPARE(log.contains("ImportMode 4 (delete) does not apply to a bulk load: its rows are inserted with IGNORE"),
             mode == qimDelete);
    QVERIFY2(log.contains("records 6, deleted 0, skipped 0, warnings 0"), qPrintable(log.join("\n")));
    QVERIFY(log.contains("6 rows processed"));
    // The bulk road logs no "rows inserted" line, and the inserted label stays 0.
    QVERIFY(!log.filter("rows inserted").size());
    QCOMPARE(view.Inserted, QString("0"));
    // The temporary file is named from database, table and source name, and remains in the data
    // directory only when it is not deleted.
    QCOMPARE(std::filesystem::exists(home_->DataDirectory() + "kv_wizard_run_t_rows_csv.csv"), !deleteTemp);
    form_.reset();  // quitting rolls back what is open: the load was committed
    QCOMPARE(Query("SELECT GROUP_CONCAT(a, '=', IFNULL(b, 'NULL'), '/', IFNULL(c, 'NULL') ORDER BY a SEPARATOR ';') "
                   "FROM t"),
             std::string("1=bar|pipe/1.50;2=say \"hi\"/-2.00;3=back\\slash/0.00;4=two\nlines/NULL;5=/3.25;"
                         "6=Grüße ✓ 😀/7.00"));
  }

  void outputsThatAreSourcesDoNotRun_data() {
    QTest::addColumn<bool>("bulk");
    QTest::newRow("temporary CSV file") << true;
    QTest::newRow("SQL log file") << false;
  }
  // A temporary CSV file or SQL log that is the file's source (by another spelling here) would empty
  // or overwrite it: the run does not begin, and the source stays as it was.
  void outputsThatAreSourcesDoNotRun() {
    QFETCH(bool, bulk);
    admin_->Exec("CREATE TABLE t (a INT)");
    const std::string source = Write("rows.csv", "1\n");
    std::filesystem::create_directories(home_->Path + "/sub");
    // Through "sub/.." this path reaches the same file as source while being spelled differently.
    const std::string spelled = home_->Path + "/sub/../rows.csv";
    TkvImportFile& file = AddFile(source, "t", {"a"});
    if (bulk) {
      file.ImportKind = ikNative;
      file.TempCSV = spelled;
    } else {
      file.EnableSQLLog = true;
      file.SQLLogFileName = spelled;
    }
    SetRunOptions(true, false);
    const TRunView view = Run();
    QCOMPARE(view.Failure, QString::fromStdString("The " + std::string(bulk ? "temporary CSV file " : "SQL log file ") +
                                                  spelled + " of " + source + " is the source file " + source +
                                                  ": it must be a file of its own"));
    // No progress window was ever seen, so the check happens before the run begins.
    QVERIFY(!view.Seen);
    QCOMPARE(TFreshHome::Read(source), std::string("1\n"));
    QCOMPARE(Query("SELECT COUNT(*) FROM t"), std::string("0"));
  }

  void beforeScripts_data() {
    QTest::addColumn<bool>("continueImport");
    QTest::newRow("stop") << false;
    QTest::newRow("continue") << true;
  }
  void beforeScripts() {
    QFETCH(bool, continueImport);
    admin_->Exec("CREATE TABLE t (a INT)");
    AddFile(Write("rows.csv", "1\n"), "t", {"a"});
    // The first before-import statement succeeds; the second names a table that does not exist.
    Database().BeforeScript.Add("INSERT INTO t VALUES (100);");
    Database().BeforeScript.Add("INSERT INTO nowhere VALUES (1);");
    Database().AfterScript.Add("INSERT INTO t VALUES (200);");
    SetRunOptions(true, false, continueImport);
    const TRunView view = Run();
    const QStringList log = view.UnstampedLog();
    // The third line is compared with "Error  - " plus its own text from index 9, so only its
    // prefix is really checked; the next line checks the content.
    QCOMPARE(log.mid(0, 3), QStringList({"Import process is started",
                                         "kv_wizard_run - Script before import executed with errors",
                                         "Error  - " + log.value(2).mid(9)}));
    QVERIFY2(log[2].contains("nowhere"), qPrintable(log[2]));
    if (continueImport) {
      QCOMPARE(view.Failure, QString());
      QVERIFY(log.contains("kv_wizard_run - After import script executed successfully"));
      // Continuing keeps the before-script row 100, the file's row 1 and the after-script row 200.
      QCOMPARE(Query("SELECT GROUP_CONCAT(a ORDER BY a) FROM t"), std::string("1,100,200"));
    } else {
      QVERIFY2(view.Failure.contains("nowhere"), qPrintable(view.Failure));
      QVERIFY(!form_->ProgressForm());
      QCOMPARE(log.size(), 3);
      // Stopping keeps only 100 from the statement before the failure; no file is imported and no
      // after-import script runs.
      QCOMPARE(Query("SELECT GROUP_CONCAT(a ORDER BY a) FROM t"), std::string("100"));
    }
  }

  void inactiveScriptsDoNotRun() {
    admin_->Exec("CREATE TABLE t (a INT)");
    AddFile(Write("rows.csv", "1\n"), "t", {"a"});
    Database().BeforeScript.Add("INSERT INTO t VALUES (100);");
    Database().AfterScript.Add("INSERT INTO t VALUES (200);");
    // Both scripts are filled but switched off, so only the file's row remains.
    Database().BeforeScriptActive = false;
    Database().AfterScriptActive = false;
    SetRunOptions(false, true);
    Run();
    QCOMPARE(Query("SELECT GROUP_CONCAT(a ORDER BY a) FROM t"), std::string("1"));
  }

  void cancelNoThenYes_data() {
    QTest::addColumn<bool>("bulk");
    QTest::newRow("row by row") << false;
    QTest::newRow("bulk") << true;
  }
  // Cancel answered No goes on; then Yes ends the run: the table keeps the committed rows only (none
  // of a bulk load).
  void cancelNoThenYes() {
    QFETCH(bool, bulk);
    admin_->Exec("CREATE TABLE t (a INT PRIMARY KEY) ENGINE=InnoDB");
    std::string rows;
    // The row counts are large enough for the presses to land while rows are still being
    // processed.
    for (int i = 1, count = bulk ? 1000000 : 50000; i <= count; ++i) rows += std::to_string(i) + "\n";
    TkvImportFile& file = AddFile(Write("rows.csv", rows), "t", {"a"});
    // Commits every 100 rows, so after an abort the row-by-row table keeps processedAtAbort
    // rounded down to a hundred; 1234 processed leaves 1200 rows.
    file.Importer().CommitRecCount = 100;
    file.ImportKind = bulk ? ikNative : ikUniversal;
    // Abort must skip this script; the log is checked for its success line not being there.
    Database().AfterScript.Add("INSERT INTO t VALUES (0);");
    SetRunOptions(true, false);
    int pressed = 0;
    int processedAtAbort = -1;
    QStringList statuses;  // each status text as it changed
    // The first press while rows are processed is answered No and makes the second press at once,
    // which is answered Yes.
    std::function<void(TfmImportProgress&)> press = [&](TfmImportProgress& progress) {
      // The second press is the one answered Yes.
      const bool abort = ++pressed == 2;
      // The answer is armed before the click, because the click opens the modal question.
      WhenModal([&, abort](QWidget* box) {
        auto* question = qobject_cast<QMessageBox*>(box);
        QVERIFY(question && question->parent() == &progress);
        QCOMPARE(question->text(), QString("Do you want to abort import?"));
        // Overwritten at each question, so the value recorded at the Yes question remains.
        processedAtAbort = progress.Processed();
        // After No, the second press is queued on the window and runs once events flow again.
        if (!abort) QTimer::singleShot(0, &progress, [&] { press(progress); });
        question->button(abort ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      progress.bButton->click();
    };
    const TRunView view = Run([&](TRunWatch& watch) {
      watch.OnTick = [&](TfmImportProgress& progress) {
        if (statuses.isEmpty() || statuses.last() != progress.laStatusValue->text())
          statuses << progress.laStatusValue->text();
        // The first press is made only at status 5 with at least one row processed.
        if (pressed == 0 && progress.RunStatus() == 5 && progress.Processed() > 0) press(progress);
      };
    });
    QCOMPARE(pressed, 2);
    // Each press shows Pause while the question is up, then Processing... after No or Aborted
    // after Yes, followed by Finished.
    QVERIFY2(statuses.join(",").contains("Processing...,Pause,Processing...,Pause,Aborted,Finished"),
             qPrintable(statuses.join(",")));
    QCOMPARE(view.Title, QString("Import aborted"));
    QCOMPARE(view.Button, QString("OK"));
    QCOMPARE(view.Failure, QString());
    const QStringList log = view.UnstampedLog();
    QCOMPARE(log.last(), QString("Process aborted by user."));
    QVERIFY(!log.contains("kv_wizard_run - After import script executed successfully"));
    QCOMPARE(Query("SELECT COUNT(*) FROM t"), std::to_string(bulk ? 0 : processedAtAbort / 100 * 100));
  }

  // waits tells whether the window stays until a press; logPage tells whether it waits on the log
  // page. Viewing the log keeps the window even when close is set too.
  void endings_data() {
    QTest::addColumn<bool>("viewLog");
    QTest::addColumn<bool>("closeProgress");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<bool>("logPage");
    QTest::newRow("view log") << true << false << true << true;
    QTest::newRow("view log, close set too") << true << true << true << true;
    QTest::newRow("close at once") << false << true << false << false;
    QTest::newRow("wait on the progress page") << false << false << true << false;
  }
  void endings() {
    QFETCH(bool, viewLog);
    QFETCH(bool, closeProgress);
    QFETCH(bool, waits);
    QFETCH(bool, logPage);
    admin_->Exec("CREATE TABLE t (a INT)");
    AddFile(Write("rows.csv", "1\n"), "t", {"a"});
    SetRunOptions(viewLog, closeProgress);
    bool pressed = false;
    int finishedTicks = 0;  // a run that waits lets the events through again and again
    const TRunView view = Run([&](TRunWatch& watch) {
      watch.PressAtEnd = false;
      watch.OnTick = [&](TfmImportProgress& progress) {
        const bool onLogPage = progress.pcProgress->currentWidget() == progress.tshLog;
        // Three finished ticks pass before the press, so a window that closes by itself is gone
        // first and pressed stays false.
        if (progress.RunStatus() != 9 || pressed || ++finishedTicks < 3) return;
        pressed = true;
        QCOMPARE(onLogPage, logPage);
        progress.bButton->click();
      };
    });
    QCOMPARE(pressed, waits);
    QVERIFY(!form_->ProgressForm());
  }

  // A press while scripts run cancels nothing and spares the final wait; one before the first file
  // finds no import component.
  void earlyPresses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("waits");
    QTest::newRow("before-import script") << 10 << false;
    QTest::newRow("before the first file") << 0 << true;
  }
  void earlyPresses() {
    QFETCH(int, status);
    QFETCH(bool, waits);
    admin_->Exec("CREATE TABLE t (a INT)");
    AddFile(Write("rows.csv", "1\n2\n"), "t", {"a"});
    Database().BeforeScript.Add("DO 1;");
    // With neither pref set, a run waits on the progress page unless an early press spared that
    // wait.
    SetRunOptions(false, false);
    bool early = false;
    bool finalPress = false;
    int finishedTicks = 0;
    const TRunView view = Run([&](TRunWatch& watch) {
      watch.PressAtEnd = false;
      watch.OnTick = [&](TfmImportProgress& progress) {
        if (!early && progress.RunStatus() == status) {
          early = true;
          progress.bButton->click();
        } else if (progress.RunStatus() == 9 && !finalPress && ++finishedTicks >= 3) {
          finalPress = true;
          progress.bButton->click();
        }
      };
    });
    QVERIFY(early);
    QCOMPARE(finalPress, waits);
    // The early press cancelled nothing: both rows arrive and the run ends successfully.
    QCOMPARE(Query("SELECT COUNT(*) FROM t"), std::string("2"));
    QCOMPARE(view.UnstampedLog().last(), QString("Import process finished successfully."));
  }

  // The demo template of examples/ loaded through the wizard's own template load, walked to the last
  // step (connecting and loading the tables' fields on the way) and imported: one file of each type,
  // the first row by row, the others in bulk. The tables exist beforehand, as the files step needs.
  void theDemoTemplateLoadedAndRun() {
    const std::string demo = "kelvado_demo";
    std::ifstream in(std::string(KV_FIXTURES) + "/../../examples/demo.itm");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Placeholders in the template are replaced by the test server's settings and the examples
    // directory.
    const std::pair<std::string, std::string> fills[] = {
        {"@HOST@", TestEnvText("KV_TEST_HOST")}, {"@PORT@", TestEnvText("KV_TEST_PORT")},
        {"@LOGIN@", TestEnvText("KV_TEST_USER")}, {"@PASSWORD@", TestEnvText("KV_TEST_PASSWORD")},
        {"@EXAMPLES@", std::string(KV_FIXTURES) + "/../../examples"}};
    // Each placeholder is replaced wherever it occurs, searching from the start again after each
    // replacement.
    for (const auto& [mark, value] : fills)
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    const std::string templatePath = Write("demo.itm", text);
    admin_->Exec("DROP DATABASE IF EXISTS " + demo);
    admin_->Exec("CREATE DATABASE " + demo + " DEFAULT CHARACTER SET utf8mb4");
    admin_->Exec("USE " + demo);
    // Each template line starting with "line" has its text after the first "=" run on the admin
    // session, so "\nlineN=STMT" runs STMT; this creates the tables before the files step needs
    // them.
    for (size_t at = 0; (at = text.find("\nline", at)) != std::string::npos; ++at)
      admin_->Exec(text.substr(text.find('=', at) + 1, text.find('\n', at + 1) - text.find('=', at) - 1));

    form_.reset();  // one window at a time owns the shared server objects
    // The new wizard has none of init's settings: no host and no step, so the loaded template
    // supplies them.
    form_ = std::make_unique<TfmImportWizard>();
    form_->Prefs().ConfirmQuit = false;
    form_->show();
    form_->LoadTemplateFile(templatePath);
    // Each Next moves exactly one step, checked each time, and ends on step 4, the last.
    for (int step = 1; step <= 4; ++step) {
      form_->frBottombtnNextClick();
      QCOMPARE(form_->Step(), step);
    }
    SetRunOptions(true, false);
    const TRunView view = Run();
    QCOMPARE(view.Failure, QString());
    QCOMPARE(view.ProcessedFiles, QString("Files imported 4 of 4"));
    // The success line is expected four times, once per file.
    QCOMPARE(view.UnstampedLog().filter("Import process finished successfully.").size(), 4);
    QVERIFY(view.UnstampedLog().contains("kelvado_demo - Before import script executed successfully"));
    for (const char* table : {"products", "stock", "customers", "orders"})
      QVERIFY2(std::stoi(Query("SELECT COUNT(*) FROM " + demo + "." + table)) > 0, table);
    admin_->Exec("DROP DATABASE " + demo);
  }

  void wizardRefusesToCloseDuringARun() {
    admin_->Exec("CREATE TABLE t (a INT)");
    AddFile(Write("rows.csv", "1\n"), "t", {"a"});
    SetRunOptions(true, false);
    bool refused = false;
    Run([&](TRunWatch& watch) {
      watch.OnTick = [&](TfmImportProgress&) {
        if (refused) return;
        // Refusal counts only when close() returns false and the form is still shown.
        refused = !form_->close() && form_->isVisible();
      };
    });
    QVERIFY(refused);
    // Once the run is over the wizard closes; ConfirmQuit is off, so no question is asked.
    QVERIFY(form_->close());
  }
};

KV_WIZARD_TEST_MAIN(ImportRunTest)
#include "import_run_test.moc"

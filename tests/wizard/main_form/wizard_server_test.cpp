// The wizard against the test server (KV_TEST_* variables; skipped without them): the connection
// step by socket and by TCP, a refused login, no second connection for an unchanged step, and the
// table dialog with listed and typed databases.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "import/jobs/server_operations.h"
#include "mysql/dataset/mysql_dataset.h"
#include "platform/field.h"
#include "tests/wizard/home_dir.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/test_server.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/common/kelvado_preferences.h"
#include "wizard/dialogs/tables_dialog.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"

namespace {


// The server's id of the shared connection.
QString ConnectionId() {
  // Closing first lets the shared query be reused whatever state an earlier caller left it in, and
  // closing after the read frees it for the next caller. Two equal ids mean the wizard kept one
  // server session rather than reconnecting.
  TZMySqlQuery* query = CommandQuery();
  query->Close();
  query->SetSql("SELECT CONNECTION_ID()");
  query->Open();
  const QString id = QString::fromStdString(query->Fields(0)->AsString());
  query->Close();
  return id;
}

// Runs Next and answers a failure's message box; answers its text (empty when none came).
QString NextAnsweringFailure(TfmImportWizard& form) {
  // The handler writes to message by reference, so it is only valid while this frame lives; poll
  // is a local object handed to WhenModal and goes out of scope with it.
  QString message;
  QObject poll;
  WhenModal([&](QWidget* box) {
    message = static_cast<QMessageBox*>(box)->text();
    box->close();
  }, &poll);
  // The watcher is registered before the click because a failure's message box appears while the
  // click is still being handled.
  QTest::mouseClick(form.frBottom->btnNext, Qt::LeftButton);
  return message;
}

// initTestCase drops and recreates both databases. The first gets tables a and b, and the second
// stays without tables so the dialog has a database with nothing to list.
const char TablesDatabase[] = "kv_wizard_tables";
const char EmptyDatabase[] = "kv_wizard_empty";

}  // namespace

// init and cleanup give each test a fresh home, so settings read back hold only that test's
// writes. Tests that talk to the server themselves open the shared connection with Connect and
// free it before returning.
class WizardServerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TFreshHome> home_;

  // Host is always "localhost"; the socket, login and password come from the KV_TEST_* variables.
  void Connect() {
    ConnectToServer("localhost", TestEnv("KV_TEST_SOCKET").toStdString(), TestEnv("KV_TEST_USER").toStdString(),
                    TestEnv("KV_TEST_PASSWORD").toStdString());
  }
  // Step 1 of a new window with the login and password of the test user.
  std::unique_ptr<TfmImportWizard> OnStep1(bool remote, const QString& host, const QString& port,
                                           const QString& password) {
    // The new window opens before step 1, and one Next click brings it there. Button 1 of the
    // group is remote and 0 is local, matching the checkedId checks below. For a local connection
    // the port box carries the socket path, and the host is left as it was.
    auto form = std::make_unique<TfmImportWizard>();
    form->show();
    form->frBottombtnNextClick();
    form->rgConnectTypeGroup->button(remote ? 1 : 0)->click();
    if (remote) form->edHost->setEditText(host);
    form->edPort->setEditText(port);
    form->edLogin->setText(TestEnv("KV_TEST_USER"));
    form->edPassword->setText(password);
    return form;
  }

 private slots:
  void initTestCase() {
    // Skips the whole class when the test server variables are missing, so cleanupTestCase must
    // check availability itself.
    KV_NEED_TEST_SERVER();
    CreateConnection();
    Connect();
    for (const char* database : {TablesDatabase, EmptyDatabase}) {
      // These commands run in the mysql database because the target databases may not exist yet.
      // Dropping first clears leftovers from an earlier run.
      ExecuteCommand("mysql", std::string("DROP DATABASE IF EXISTS ") + database);
      ExecuteCommand("mysql", std::string("CREATE DATABASE ") + database);
    }
    ExecuteCommand(TablesDatabase, "CREATE TABLE a (id INT)");
    ExecuteCommand(TablesDatabase, "CREATE TABLE b (id INT)");
    // Freed so that the wizard tests start without a connection already open.
    FreeConnection();
  }
  void cleanupTestCase() {
    if (!TestServerAvailable()) return;
    CreateConnection();
    Connect();
    for (const char* database : {TablesDatabase, EmptyDatabase})
      ExecuteCommand("mysql", std::string("DROP DATABASE IF EXISTS ") + database);
    FreeConnection();
  }
  // A fresh home per test means, for example, that wrongPasswordKeepsStep1 can assert that no
  // [CONNECTION] section exists at all.
  void init() { home_ = std::make_unique<TFreshHome>(); }
  void cleanup() { home_.reset(); }

  void connectFromStep1_data() {
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("remoteAfter");
    QTest::addColumn<QString>("recentSection");
    QTest::newRow("socket") << false << "" << TestEnv("KV_TEST_SOCKET") << false << "[LOCALPORTS]\nItem_0=" + TestEnv("KV_TEST_SOCKET");
    QTest::newRow("tcp") << true << TestEnv("KV_TEST_HOST") << TestEnv("KV_TEST_PORT") << true
                         << "[HOSTS]\nItem_0=" + TestEnv("KV_TEST_HOST") + "\n\n[PORTS]\nItem_0=" + TestEnv("KV_TEST_PORT");
    // The remote choice with host LOCALHOST is expected to end up local. Its socket path is
    // recorded under LOCALPORTS, and the radio group switches back to button 0.
    QTest::newRow("remote LOCALHOST is local") << true << "LOCALHOST" << TestEnv("KV_TEST_SOCKET") << false
                                               << "[LOCALPORTS]\nItem_0=" + TestEnv("KV_TEST_SOCKET");
  }
  // After a successful Next the wizard is on step 2 with ConnectionChanged cleared. Prefs and the
  // radio group agree on remoteAfter, the status line is empty, and the settings hold the recent
  // entry and Remote flag but never the password.
  void connectFromStep1() {
    QFETCH(bool, remote);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, remoteAfter);
    QFETCH(QString, recentSection);
    auto form = OnStep1(remote, host, port, TestEnv("KV_TEST_PASSWORD"));
    QCOMPARE(NextAnsweringFailure(*form), QString());
    QCOMPARE(form->Step(), 2);
    QVERIFY(!form->ConnectionChanged);
    QCOMPARE(form->Prefs().Remote, remoteAfter);
    QCOMPARE(form->rgConnectTypeGroup->checkedId(), remoteAfter ? 1 : 0);
    QCOMPARE(form->frBottom->laStatus_01->text(), QString());
    const std::string settings = home_->ReadSettings();
    // The trailing newline pins the whole value, so for a port such as 3306 a saved 33060 would
    // not match.
    QVERIFY2(settings.find(recentSection.toStdString() + "\n") != std::string::npos, settings.c_str());
    QVERIFY(settings.find(std::string("[CONNECTION]\nRemote=") + (remoteAfter ? "1" : "0")) != std::string::npos);
    QVERIFY(settings.find(TestEnv("KV_TEST_PASSWORD").toStdString()) == std::string::npos);
  }

  // A refused login keeps step 1 and leaves ConnectionChanged set, so the next Next connects
  // again. Nothing is saved under [CONNECTION], and the shown message does not echo the typed
  // password.
  void wrongPasswordKeepsStep1() {
    auto form = OnStep1(false, "", TestEnv("KV_TEST_SOCKET"), "wrong-password");
    const QString message = NextAnsweringFailure(*form);
    QVERIFY2(message.contains("Access denied"), qPrintable(message));
    QVERIFY(!message.contains("wrong-password"));
    QCOMPARE(form->Step(), 1);
    QVERIFY(form->ConnectionChanged);
    QCOMPARE(form->frBottom->laStatus_01->text(), QString());
    QVERIFY(home_->ReadSettings().find("[CONNECTION]") == std::string::npos);

    form->edPassword->setText(TestEnv("KV_TEST_PASSWORD"));  // the next Next tries again
    QCOMPARE(NextAnsweringFailure(*form), QString());
    QCOMPARE(form->Step(), 2);
  }

  void unchangedStepConnectsOnce() {
    auto form = OnStep1(false, "", TestEnv("KV_TEST_SOCKET"), TestEnv("KV_TEST_PASSWORD"));
    QCOMPARE(NextAnsweringFailure(*form), QString());
    // Read after the first Next so the later comparisons can tell whether any step reopened the
    // session.
    const QString first = ConnectionId();
    form->frBottombtnBackClick();
    QCOMPARE(NextAnsweringFailure(*form), QString());
    QCOMPARE(form->Step(), 2);
    QCOMPARE(ConnectionId(), first);
    // Going back to step 0 and forward reloads step 1 from the saved settings. Since they equal
    // what was typed, ConnectionChanged stays false and the third Next reuses the session.
    form->SetStep(0);
    form->frBottombtnNextClick();  // step 1 again, settings reloaded unchanged
    QVERIFY(!form->ConnectionChanged);
    QCOMPARE(NextAnsweringFailure(*form), QString());
    QCOMPARE(ConnectionId(), first);
  }

  void tableDialogListsDatabasesAndTables() {
    CreateConnection();
    Connect();
    TKelvadoPreferences prefs;
    bool answered = false;
    // SelectTable runs the dialog modally, so all checks on it happen in this handler. The true
    // argument asks for the server-listed combo, which hides the typed database box and its Show
    // Tables button.
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<TfmTables*>(modal);
      answered = true;
      QCOMPARE(dialog->size(), QSize(261, 369));
      QCOMPARE(dialog->laFileName->text(), QString("/data/x.csv"));
      QVERIFY(!dialog->cbDatabases->isHidden() && dialog->edDatabase->isHidden() && dialog->bbShowTables->isHidden());
      QVERIFY(dialog->cbDatabases->findText(EmptyDatabase) >= 0);
      QCOMPARE(dialog->cbDatabases->currentText(), QString(TablesDatabase));
      QTreeWidgetItem* root = dialog->lstTables->topLevelItem(0);
      QCOMPARE(root->text(0), QString(TablesDatabase));
      QCOMPARE(root->childCount(), 2);
      // The given database is preselected with its first table current, and OK is enabled.
      // Selecting the database's root item disables OK, because only a table can be chosen.
      QCOMPARE(dialog->lstTables->currentItem()->text(0), QString("a"));
      QVERIFY(dialog->btnOK->isEnabled());
      dialog->lstTables->setCurrentItem(root);
      QVERIFY(!dialog->btnOK->isEnabled());

      dialog->cbDatabases->setCurrentIndex(dialog->cbDatabases->findText(EmptyDatabase));
      dialog->cbDatabasesChange();
      // A database without tables leaves only its own root item current, so OK stays off.
      QCOMPARE(dialog->lstTables->currentItem()->text(0), QString(EmptyDatabase));
      QVERIFY(!dialog->btnOK->isEnabled());

      dialog->cbDatabases->setCurrentIndex(dialog->cbDatabases->findText(TablesDatabase));
      dialog->cbDatabasesChange();
      QTreeWidgetItem* b = dialog->lstTables->topLevelItem(0)->child(1);
      dialog->lstTables->setCurrentItem(b);
      // Emitting the double click directly on table b accepts the dialog, and SelectTable then
      // returns the database and b.
      emit dialog->lstTables->itemDoubleClicked(b, 0);
    });
    std::string database = TablesDatabase, table;
    QVERIFY(SelectTable("/data/x.csv", 3, database, prefs, true, table));
    QVERIFY(answered);
    QCOMPARE(database, std::string(TablesDatabase));
    QCOMPARE(table, std::string("b"));

    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<TfmTables*>(modal);
      QTreeWidgetItem* current = dialog->lstTables->currentItem();
      // Table names match case-sensitively, so a preset "B" does not preselect b. Cancel then
      // makes SelectTable return false.
      QVERIFY(!current || current->text(0) != "b");  // "B" is not "b"
      dialog->btnCancel->click();
    });
    table = "B";
    QVERIFY(!SelectTable("/data/x.csv", 3, database, prefs, true, table));
    FreeConnection();
  }

  // A given database that the server does not list (dropped since it was chosen) is passed over: the
  // dialog opens on one of the server's user databases instead of failing or showing a server schema.
  void tableDialogPassesOverAnUnlistedDatabase() {
    CreateConnection();
    Connect();
    TKelvadoPreferences prefs;
    // The sentinel tells a dialog that never opened apart from one that opened with an empty
    // combo.
    QString opened = "(not shown)";
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<TfmTables*>(modal);
      opened = dialog->cbDatabases->currentText();
      QCOMPARE(dialog->lstTables->topLevelItem(0)->text(0), opened);
      dialog->btnCancel->click();
    });
    std::string database = "kv_wizard_dropped", table = "a";
    QVERIFY(!SelectTable("/data/x.csv", 3, database, prefs, true, table));
    QVERIFY(!opened.isEmpty() && opened != "(not shown)");
    // The fallback must be a user database, never one of the server's own schemas.
    for (const char* schema : {"information_schema", "performance_schema", "mysql", "sys"}) QVERIFY(opened != schema);
    FreeConnection();
  }

  void tableDialogWithTypedDatabase() {
    CreateConnection();
    Connect();
    TKelvadoPreferences prefs;
    QString unknownMessage;
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<TfmTables*>(modal);
      // With false the typed database box replaces the combo.
      QVERIFY(dialog->cbDatabases->isHidden() && !dialog->edDatabase->isHidden());
      QLineEdit* typed = dialog->edDatabase->lineEdit();
      typed->clear();
      QTest::keyClicks(typed, "kv_wizard_nosuch");
      WhenModal([&](QWidget* box) {
        unknownMessage = static_cast<QMessageBox*>(box)->text();
        box->close();
      }, qApp, dialog);
      QTest::keyClick(typed, Qt::Key_Return);
      // The box for an unknown name may arrive after more event-loop turns, so the check polls.
      // Afterwards the dialog is still open.
      QTRY_VERIFY(!unknownMessage.isEmpty());
      QVERIFY(dialog->isVisible());

      typed->clear();
      QTest::keyClicks(typed, TablesDatabase);
      QTest::keyClick(typed, Qt::Key_Return);
      QVERIFY(dialog->isVisible());  // Return shows the tables and never closes the dialog
      QCOMPARE(dialog->lstTables->topLevelItem(0)->childCount(), 2);
      // Only the name that was found goes into the box's list; the unknown one is not kept.
      QCOMPARE(dialog->edDatabase->count(), 1);
      dialog->lstTables->setCurrentItem(dialog->lstTables->topLevelItem(0)->child(0));
      // Return on the list accepts with the current table a, while Return in the database box only
      // lists tables.
      QTest::keyClick(dialog->lstTables, Qt::Key_Return);
    });
    std::string database, table;
    QVERIFY(SelectTable("/data/x.csv", 3, database, prefs, false, table));
    QVERIFY2(unknownMessage.contains("Unknown database"), qPrintable(unknownMessage));
    QCOMPARE(database, std::string(TablesDatabase));
    QCOMPARE(table, std::string("a"));
    // The accepted database is recorded in prefs and written to the home settings under
    // [DATABASES].
    QCOMPARE(prefs.Databases.Lines(), TStringList{TablesDatabase});
    QVERIFY(home_->ReadSettings().find(std::string("[DATABASES]\nItem_0=") + TablesDatabase + "\n") != std::string::npos);
    FreeConnection();
  }
};

// The test class is declared in this source file, so its meta-object code comes from the generated
// moc file included after it.
KV_WIZARD_TEST_MAIN(WizardServerTest)
#include "wizard_server_test.moc"

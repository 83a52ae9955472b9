// The dialogs and controls without a server: the import-type question and the browse edits.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <fstream>
#include <memory>

#include "tests/wizard/home_dir.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/common/kelvado_preferences.h"
#include "wizard/dialogs/file_dialog_filter.h"
#include "wizard/dialogs/import_type_dialog.h"
#include "wizard/widgets/combo_edits.h"

class WizardDialogsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TFreshHome> home_;

 private slots:
  // Qt Test calls init before each test function, so each one gets a fresh home and settings file,
  // which cleanup discards afterwards.
  void init() { home_ = std::make_unique<TFreshHome>(); }
  void cleanup() { home_.reset(); }

  // preselected is -1 in rows where the dialog is not expected to open, since the handler never
  // runs there.
  void importTypeQuestion_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("autoDetect");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<bool>("boxTicked");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("type");
    // ".CSV" matches the known ".csv" without regard to case, so type 3 is returned without
    // asking. A name with no extension asks, hides the box and preselects 0; ".dbf" with detection
    // off asks with the box shown, ticked and at type 1; an unknown extension shows the box
    // unticked.
    QTest::newRow("known extension, any case") << "/data/DATA.CSV" << true << false << false << false << -1 << 3;
    QTest::newRow("no extension") << "/data.d/readme" << true << true << false << false << 0 << 0;
    QTest::newRow("known, detection off") << "/data/x.dbf" << false << true << true << true << 1 << 1;
    QTest::newRow("unknown extension") << "/data/x.abc" << true << true << true << false << 0 << 0;
  }
  void importTypeQuestion() {
    QFETCH(QString, fileName);
    QFETCH(bool, autoDetect);
    QFETCH(bool, asked);
    QFETCH(bool, boxShown);
    QFETCH(bool, boxTicked);
    QFETCH(int, preselected);
    QFETCH(int, type);
    TKelvadoPreferences prefs;
    prefs.Load();
    prefs.AutoDetectImportType = autoDetect;
    bool shown = false;
    QObject poll;  // ends the wait for a dialog that is not asked
    // Checks the dialog's state and confirms with OK, so the preselected type becomes the result.
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<TfmGetImportType*>(modal);
      shown = true;
      QCOMPARE(dialog->size(), QSize(354, 210));
      QCOMPARE(dialog->laFileName->text(), fileName);
      QCOMPARE(!dialog->chAssociateExtension->isHidden(), boxShown);
      QCOMPARE(dialog->chAssociateExtension->isChecked(), boxTicked);
      QCOMPARE(dialog->rgImportTypeGroup->checkedId(), preselected);
      dialog->bOk->click();
    }, &poll);
    int result = -1;
    // GetImportType answers true both when it asked and when it did not.
    QVERIFY(GetImportType(fileName.toStdString(), prefs, result));
    QCOMPARE(shown, asked);
    QCOMPARE(result, type);
  }

  void importTypeAssociationIsSaved() {
    TKelvadoPreferences prefs;
    prefs.Load();
    WhenModal([](QWidget* modal) {
      auto* dialog = static_cast<TfmGetImportType*>(modal);
      QCOMPARE(dialog->chAssociateExtension->text(), QString("Associate extension .abc with selected import type"));
      // Chooses type 2 and ticks the association box before confirming.
      dialog->rgImportTypeGroup->button(2)->click();
      dialog->chAssociateExtension->click();
      dialog->bOk->click();
    });
    int type = -1;
    QVERIFY(GetImportType("/data/x.ABC", prefs, type));
    QCOMPARE(type, 2);
    // The extension is stored in lower case even though the name had ".ABC".
    QCOMPARE(prefs.Extensions.Values(".abc"), std::string("2"));
    // The saved EXTENSIONS section keeps the known extensions in order, with ".abc=2" added last.
    QVERIFY(home_->ReadSettings().find("[EXTENSIONS]\n.xls=0\n.dbf=1\n.txt=2\n.csv=3\n.tab=3\n.abc=2\n") !=
            std::string::npos);

    WhenModal([](QWidget* modal) { static_cast<TfmGetImportType*>(modal)->bCancel->click(); });
    // Detection is off, so the now-known ".abc" still opens the dialog, and cancelling it makes
    // GetImportType answer false.
    prefs.AutoDetectImportType = false;
    QVERIFY(!GetImportType("/data/y.abc", prefs, type));
  }

  void fileDialogFilters_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("filter");
    // Pairs alternate caption and patterns; each pair becomes "caption (patterns)", and the
    // results are joined with ";;".
    QTest::newRow("two pairs") << "A|*.a|B|*" << "A (*.a);;B (*)";
    // A caption that already ends in its patterns is not given them twice, and ';' between
    // patterns becomes a blank.
    QTest::newRow("patterns shown once") << "CSV files (*.csv;*.tab)|*.csv;*.tab|Excel files (*.xls)|*.xls|All files|*"
                                         << "CSV files (*.csv *.tab);;Excel files (*.xls);;All files (*)";
    QTest::newRow("other words in brackets stay") << "Logs (old)|*.log" << "Logs (old) (*.log)";
    QTest::newRow("empty") << "" << "";
  }
  void fileDialogFilters() {
    QFETCH(QString, pairs);
    QFETCH(QString, filter);
    QCOMPARE(QtFileDialogFilter(pairs), filter);
  }

  void browseEditLayout() {
    TtavFileSaveEdit edit;
    edit.show();
    QCOMPARE(edit.height(), edit.fontMetrics().height() + 8);  // AutoSize
    edit.SetAutoSize(false);
    edit.resize(200, 21);
    // At 200 by 21 the edit takes 181 pixels, an 18-pixel bevel follows, and the button sits 1
    // pixel inside the bevel on each side.
    QCOMPARE(edit.Edit()->geometry(), QRect(0, 0, 181, 21));
    QCOMPARE(edit.Bevel()->geometry(), QRect(181, 0, 18, 21));
    QCOMPARE(edit.Button()->geometry(), QRect(182, 1, 16, 19));
    // A larger font only changes the height while AutoSize is on.
    edit.setFont(QFont("DejaVu Sans", 20));
    QCOMPARE(edit.height(), 21);  // without AutoSize the height stays
    edit.SetAutoSize(true);
    QCOMPARE(edit.height(), edit.fontMetrics().height() + 8);
    QCOMPARE(edit.DialogTitle(), std::string("Save As..."));
  }

  void fileEditPresetsTheDialog_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    // A text with a folder splits into a directory that keeps its trailing '/' and a file name. A
    // text with no folder leaves the directory empty.
    QTest::newRow("folder and name") << "/tmp/data.csv" << "/tmp/" << "data.csv";
    QTest::newRow("name only") << "data.csv" << "" << "data.csv";
    QTest::newRow("folder only") << "/tmp/" << "/tmp/" << "";
    QTest::newRow("empty") << "" << "" << "";
  }
  void fileEditPresetsTheDialog() {
    QFETCH(QString, text);
    QFETCH(QString, directory);
    QFETCH(QString, name);
    TtavFileOpenEdit edit;
    edit.SetText(text.toStdString());
    int changes = 0;
    bool buttonClickBeforeDialog = false;
    edit.OnChange = [&](TtavCustomComboEdit*) { ++changes; };
    // OnButtonClick must fire while the dialog is still hidden.
    edit.OnButtonClick = [&](TtavCustomComboEdit*) { buttonClickBeforeDialog = !edit.Dialog()->isVisible(); };
    QString shownDirectory, shownName;
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<QFileDialog*>(modal);
      shownDirectory = dialog->directory().absolutePath();
      shownName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      dialog->reject();
    });
    edit.Button()->click();
    QCOMPARE(QString::fromStdString(edit.InitialDir()), directory);
    QCOMPARE(QString::fromStdString(edit.FileName()), name);
    // The dialog shows the folder without its trailing '/'; this is checked only when the text had
    // a folder.
    if (!directory.isEmpty()) QCOMPARE(shownDirectory, QString("/tmp"));
    QCOMPARE(shownName, name);
    QVERIFY(buttonClickBeforeDialog);
    QCOMPARE(edit.Text(), text.toStdString());  // cancelled: nothing changes
    QCOMPARE(changes, 0);
  }

  void fileEditTakesTheChoice_data() {
    QTest::addColumn<bool>("multiSelect");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("one name") << false << "new.sql" << "%1/new.sql";
    // In multi-select mode the quoted names typed into the dialog come back as full paths joined
    // by a blank.
    QTest::newRow("several names, blank-separated") << true << "\"a.csv\" \"b.csv\"" << "%1/a.csv %1/b.csv";
  }
  void fileEditTakesTheChoice() {
    QFETCH(bool, multiSelect);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    // Creates a.csv and b.csv in the fresh home folder that the edit's text points the dialog at.
    for (const char* name : {"a.csv", "b.csv"}) std::ofstream(home_->Path + "/" + name) << "x";
    TtavFileSaveEdit edit;
    edit.SetAllowMultiSelect(multiSelect);
    // A text that ends in '/' opens the dialog in the home folder with no file name.
    edit.SetText(home_->Path + "/");
    int changes = 0;
    edit.OnChange = [&](TtavCustomComboEdit*) { ++changes; };
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<QFileDialog*>(modal);
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
      static_cast<QDialog*>(dialog)->accept();
    });
    edit.Button()->click();
    QCOMPARE(QString::fromStdString(edit.Text()), chosen.arg(QString::fromStdString(home_->Path)));
    // Taking the choice changes the text once and raises OnChange once.
    QCOMPARE(changes, 1);
  }

  void directoryEditNeverRaisesButtonClick_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel") << false;
    QTest::newRow("confirm") << true;
  }
  void directoryEditNeverRaisesButtonClick() {
    QFETCH(bool, accept);
    TtavDirectoryEdit edit;
    edit.SetText(home_->Path);
    bool raised = false;
    edit.OnButtonClick = [&](TtavCustomComboEdit*) { raised = true; };
    QString caption;
    WhenModal([&](QWidget* modal) {
      auto* dialog = static_cast<QFileDialog*>(modal);
      caption = dialog->windowTitle();
      dialog->setDirectory("/tmp");
      // The dialog is moved to /tmp before it closes, so the edit's text shows whether the choice
      // was taken.
      accept ? static_cast<QDialog*>(dialog)->accept() : dialog->reject();
    });
    edit.Button()->click();
    QCOMPARE(caption, QString("Select directory"));
    QVERIFY(!raised);
    // Confirming takes the dialog's folder; cancelling leaves the home path.
    QCOMPARE(edit.Text(), accept ? std::string("/tmp") : home_->Path);
  }
};

KV_WIZARD_TEST_MAIN(WizardDialogsTest)
#include "wizard_dialogs_test.moc"

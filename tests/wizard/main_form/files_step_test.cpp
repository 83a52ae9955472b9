// The files step against the test server: adding files with their type and table dialogs, Next
// following the maps, the type filter, several files selected, removing files and their database
// entries, closing the window with files, Change Table, the key-column reminder, the list's hint and
// a template naming a missing table, and no table locked between the user's actions.
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "tests/wizard/main_form/files_step_test_base.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/csv_map_page.h"
#include "wizard/options/import_mode_page.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/key_columns_page.h"
#include "wizard/widgets/list_functions.h"

// Each test builds its window through case_.WithFiles, which answers Add File's dialog and then
// each later dialog in the order given. Per file, a type dialog comes first when the extension
// does not fix the type (noext, data.dat), then the table dialog.
class FilesStepTest : public TFilesStepTest {
  Q_OBJECT

  static void SelectRows(QListWidget* list, std::initializer_list<int> rows) {
    // The selection is cleared first, so only the listed rows end up selected.
    list->clearSelection();
    for (int row : rows) list->item(row)->setSelected(true);
    // Making the first listed row current with the Select flag keeps the other rows selected. The
    // order of the list therefore picks the current file, so {1, 0} makes row 1 current.
    list->setCurrentItem(list->item(*rows.begin()), QItemSelectionModel::Select);
  }

 private slots:
  // A window freshly on step 2 has no files. Next, Change Table and Remove are off and the options
  // frame is hidden. The named controls sit on the map sheet and the database tab, and the file
  // dialogs are set up.
  void freshStateAfterConnecting() {
    auto form = WizardOnStep2();
    QCOMPARE(form->Step(), 2);
    QCOMPARE(form->lstFiles->count(), 0);
    QVERIFY(!form->frBottom->btnNext->isEnabled());
    QVERIFY(!form->btnSelectTable->isEnabled());
    QVERIFY(!form->actRemFile->isEnabled());
    QVERIFY(form->frImportOptions->isHidden());
    QCOMPARE(form->laTableSelected->text(), QString("No Table Selected"));
    QCOMPARE(form->laDBSelected->text(), QString("No Database Selected"));
    QCOMPARE(form->cmbFileType->currentIndex(), 0);

    for (const char* name : {"tbFiles", "tbAdd", "tbRemove", "chAutoFill", "lstFiles", "paFileTypes", "cmbFileType",
                             "chFilter", "paTables", "laTable", "laTableSelected", "laDatabase", "laDBSelected",
                             "btnSelectTable", "pbText", "paOptions", "frImportOptions"})
      QVERIFY2(form->tsMap->findChild<QWidget*>(name), name);
    for (const char* name : {"laDatabases", "lstDatabases", "gbScripts", "laBeforeScript", "paBeforeScript",
                             "tbBeforeScript", "tbtOpenBeforeScript", "tbtSaveBeforeScript", "chBeforeScriptActive",
                             "mmBeforeScript", "laAfterImportScript", "paAfterScript", "tbtOpenAfterScript",
                             "tbtSaveAfterScript", "chAfterScriptActive", "mmAfterScript"})
      QVERIFY2(form->TabSheet1->findChild<QWidget*>(name), name);
    QVERIFY(form->pbText->isHidden());
    QCOMPARE(form->pmFiles->actions(), (QList<QAction*>{form->actAddFile, form->actRemFile}));
    QCOMPARE(form->tbAdd->defaultAction(), form->actAddFile);
    QCOMPARE(form->tbRemove->defaultAction(), form->actRemFile);
    QCOMPARE(form->AddFileDlg->fileMode(), QFileDialog::ExistingFiles);
    // Add File offers six name filters.
    QCOMPARE(form->AddFileDlg->nameFilters().size(), 6);
    QCOMPARE(form->sdTemplate->defaultSuffix(), QString("itm"));
    QCOMPARE(form->sdScript->defaultSuffix(), QString("sql"));
    QVERIFY(!form->sdTemplate->testOption(QFileDialog::DontConfirmOverwrite));
  }

  // Cancelling the type dialog for noext drops only that file. The files before and after it are
  // still added, each with its own table.
  void threeFilesSecondTypeCancelled() {
    auto form = case_.WithFiles({"first.csv", "noext", "fixed.txt"},
                          {ChooseTable(DatabaseA, "people"), CancelType(), ChooseTable(DatabaseA, "items")});
    QCOMPARE(JobFiles(*form), QStringList({"first.csv>kv_files_a.people", "fixed.txt>kv_files_a.items"}));
    QCOMPARE(form->lstFiles->count(), 2);
    QVERIFY(form->lstFiles->item(0)->text().endsWith("first.csv"));
    QVERIFY(form->lstFiles->item(1)->text().endsWith("fixed.txt"));
    // After adding, only the last added file is selected.
    QCOMPARE(form->lstFiles->selectedItems(), QList<QListWidgetItem*>{form->lstFiles->item(1)});
    // One database entry counts both files.
    QCOMPARE(JobDatabases(*form), QStringList{"kv_files_a:2"});
    QCOMPARE(ListTexts(form->lstDatabases), QStringList{DatabaseA});
    QCOMPARE(form->laTableSelected->text(), QString("items"));
    QVERIFY(!form->frImportOptions->isHidden());
    QVERIFY(form->btnSelectTable->isEnabled());
    // The field names come from the people table's columns as created on the server.
    QCOMPARE(form->Files().GetItem(0).FieldNames, (TStringList{"id", "name", "city"}));

    // Next follows the maps: both files need one.
    QVERIFY(!form->frBottom->btnNext->isEnabled());
    // Next is on only when every file has a map. AutoFill fills the map of the current file,
    // first.csv, but fixed.txt still has none.
    form->lstFiles->setCurrentRow(0);
    form->frImportOptions->AutoFill();
    QVERIFY(!form->frBottom->btnNext->isEnabled());  // the fixed-width file has none yet
    // The fixed-width file's map is set straight on its importer.
    form->Files().GetItem(1).Importer().SetMap({"id=0;4"});
    form->lstFiles->setCurrentRow(0);
    // Clearing the current file's map turns Next off again, even though the other file now has
    // one.
    static_cast<TCsvMapPage*>(form->frImportOptions->tsCsvOptions)->btnCSVClear->click();
    QVERIFY(!form->frBottom->btnNext->isEnabled());
    form->frImportOptions->AutoFill();
    QVERIFY(form->frBottom->btnNext->isEnabled());
    static_cast<TCsvMapPage*>(form->frImportOptions->tsCsvOptions)->btnCSVClear->click();
    QVERIFY(!form->frBottom->btnNext->isEnabled());
  }

  // The extension is matched whatever its case, so UPPER.CSV asks no type. The unknown ".dat" asks
  // for a type, which is answered as CSV.
  void typeByExtensionIgnoresCase() {
    auto form = case_.WithFiles({"UPPER.CSV", "data.dat"},
                          {ChooseTable(DatabaseA, "items"), ChooseType(iftCSV), ChooseTable(DatabaseA, "items")});
    QCOMPARE(form->Files().Count(), 2);
    QCOMPARE(form->Files().GetItem(0).ImportType(), iftCSV);
    QCOMPARE(form->Files().GetItem(1).ImportType(), iftCSV);
  }

  // Clicking the box writes AutoFill=1 to the settings file at once. With it on, an added file
  // gets its map as soon as its table is chosen, so Next is enabled without any further step.
  void autoFillPreference() {
    auto form = WizardOnStep2();
    form->chAutoFill->click();
    QVERIFY(form->Prefs().AutoFill);
    QVERIFY(case_.Home->ReadSettings().find("AutoFill=1") != std::string::npos);
    Answer({ChooseFiles(case_.Sources->Folder, {"second.csv"}), ChooseTable(DatabaseA, "people")});
    form->actAddFile->trigger();
    QCOMPARE(form->Files().GetItem(0).Importer().Map(), (TStringList{"id=1", "name=2", "city=3"}));
    QVERIFY(form->frBottom->btnNext->isEnabled());
  }

  // The type combo has no effect on the list until the filter is on. The filter only hides list
  // rows: the job keeps all three files, and the filter setting is saved as Filter=1.
  void typeFilterKeepsOtherFiles() {
    auto form = case_.WithFiles({"first.csv", "fixed.txt", "people.dbf"},
                          {ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseA, "people")});
    form->cmbFileType->setCurrentIndex(iftDBF);
    QCOMPARE(form->lstFiles->count(), 3);  // the filter is off
    form->chFilter->click();
    QVERIFY(case_.Home->ReadSettings().find("Filter=1") != std::string::npos);
    QCOMPARE(form->lstFiles->count(), 1);
    QVERIFY(form->lstFiles->item(0)->text().endsWith("people.dbf"));
    QCOMPARE(form->Files().Count(), 3);
    // With the filter on, choosing CSV shows only first.csv; fixed.txt is not listed under that
    // type.
    form->cmbFileType->setCurrentIndex(iftCSV);
    QCOMPARE(form->lstFiles->count(), 1);
    QVERIFY(form->lstFiles->item(0)->text().endsWith("first.csv"));
    form->chFilter->click();
    QCOMPARE(form->lstFiles->count(), 3);
  }

  // With two files selected, here in different databases, the map and data formats tabs are hidden
  // and Change Table is off. The frame's setters then write to every selected importer.
  void twoFilesSelectedShareOptions() {
    auto form = case_.WithFiles({"first.csv", "second.csv"}, {ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseB, "other")});
    TfrImportOptions* frame = form->frImportOptions;
    SelectRows(form->lstFiles, {0, 1});
    QVERIFY(!frame->isHidden());
    QVERIFY(!frame->pgOptions->isTabVisible(frame->pgOptions->indexOf(frame->tsMap)));
    QVERIFY(!frame->pgFormats->isTabVisible(frame->pgFormats->indexOf(frame->tshDataFormats)));
    QVERIFY(!form->btnSelectTable->isEnabled());
    QVERIFY(!form->laTableSelected->isEnabled());

    // Each value is chosen to differ from the current one, so the setter really changes it. For
    // example, a current ',' gives ';'.
    const char decimal = frame->DecimalSeparator() == ',' ? ';' : ',';
    const char date = frame->DateSeparator() == '.' ? '-' : '.';
    frame->SetDecimalSeparator(decimal);
    frame->SetDateSeparator(date);
    frame->SetCommitRecCount(7);
    for (int i = 0; i < 2; ++i) {
      const TQImport& importer = form->Files().GetItem(i).Importer();
      QCOMPARE(importer.Formats().DecimalSeparator, decimal);
      QCOMPARE(importer.Formats().DateSeparator, date);
      QCOMPARE(importer.CommitRecCount, 7);
    }

    // One file selected again: the other file keeps what it has.
    SelectRows(form->lstFiles, {1});
    // With one file selected again, the map tab and Change Table come back.
    QVERIFY(frame->pgOptions->isTabVisible(frame->pgOptions->indexOf(frame->tsMap)));
    QVERIFY(form->btnSelectTable->isEnabled());
    const TQImport& unselected = form->Files().GetItem(0).Importer();
    const TQImport& selected = form->Files().GetItem(1).Importer();
    const char time = unselected.Formats().TimeSeparator == '.' ? '-' : '.';
    frame->SetTimeSeparator(time);
    frame->SetDecimalSeparator('!');
    frame->SetCommitRecCount(9);
    QCOMPARE(selected.Formats().TimeSeparator, time);
    QCOMPARE(selected.Formats().DecimalSeparator, '!');
    QCOMPARE(selected.CommitRecCount, 9);
    // The unselected file keeps its values from the shared edit and does not take the later ones.
    QVERIFY(unselected.Formats().TimeSeparator != time);
    QCOMPARE(unselected.Formats().DecimalSeparator, decimal);
    QCOMPARE(unselected.CommitRecCount, 7);
  }

  // Words shown for the current file and confirmed with a line end (its lines stay) reach every
  // selected file.
  void booleanWordsReachEverySelectedFile() {
    auto form = case_.WithFiles({"first.csv", "second.csv"}, {ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseA, "people")});
    form->Files().GetItem(0).Importer().Formats().BooleanTrue = {"ja"};
    // Row 1 is current, so the memo shows the second file's default "True" rather than the first
    // file's "ja".
    SelectRows(form->lstFiles, {1, 0});
    auto* memo = form->frImportOptions->findChild<QPlainTextEdit*>("memBooleanTrue");
    QCOMPARE(memo->toPlainText(), QString("True"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    // The first file's "ja" is replaced too, because the words go to every selected file.
    for (int i = 0; i < 2; ++i) QCOMPARE(form->Files().GetItem(i).Importer().Formats().BooleanTrue, TStringList{"True"});
  }

  void removingOnlyFileOfADatabase() {
    auto form = case_.WithFiles({"first.csv", "second.csv", "fixed.txt"},
                          {ChooseTable(DatabaseB, "other"), ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseA, "people")});
    // Selecting kv_files_b's entry makes the script memo edit that database's before script.
    form->lstDatabases->item(0)->setSelected(true);
    form->mmBeforeScript->setPlainText("select 1;");  // kv_files_b's script goes with it
    // The entries are listed in the order they were first used, each with its number of files.
    QCOMPARE(JobDatabases(*form), QStringList({"kv_files_b:1", "kv_files_a:2"}));
    SelectRows(form->lstFiles, {0});
    form->actRemFile->trigger();
    QCOMPARE(JobFiles(*form), QStringList({"second.csv>kv_files_a.items", "fixed.txt>kv_files_a.people"}));
    QCOMPARE(JobDatabases(*form), QStringList{"kv_files_a:2"});
    QCOMPARE(ListTexts(form->lstDatabases), QStringList{DatabaseA});
    QCOMPARE(form->lstFiles->count(), 2);
    // After removal, one of the remaining files is selected.
    QCOMPARE(SelectedCount(form->lstFiles), 1);

    const std::string saved = case_.Home->Path + "/removed.itm";
    form->SaveTemplateFile(saved);
    const std::string text = TFreshHome::Read(saved);
    // The saved template numbers the remaining files again from FILE_00 and no longer names
    // kv_files_b.
    QVERIFY(text.find("[FILE_00]\nDatabase=kv_files_a\nTable=items\n") != std::string::npos);
    QVERIFY(text.find("[FILE_01]\nDatabase=kv_files_a\nTable=people\n") != std::string::npos);
    QVERIFY(text.find("kv_files_b") == std::string::npos);

    // Removing every file empties the database entries, hides the options and turns Remove and
    // Next off.
    SelectRows(form->lstFiles, {0, 1});
    form->actRemFile->trigger();
    QCOMPARE(form->Files().Count(), 0);
    QCOMPARE(form->Databases().Count(), 0);
    QCOMPARE(form->lstDatabases->count(), 0);
    QVERIFY(form->frImportOptions->isHidden());
    QVERIFY(!form->actRemFile->isEnabled());
    QVERIFY(!form->frBottom->btnNext->isEnabled());
  }

  // The base class deletes the controls after the window's own part is gone: no handler may run then.
  void closingWithFilesRunsNoHandlerDuringTeardown() {
    auto form = case_.WithFiles({"first.csv", "second.csv"}, {ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseA, "people")});
    SelectRows(form->lstFiles, {0, 1});
    QVERIFY(form->actRemFile->isEnabled());
    // The close succeeds without a question because WizardOnStep2 turned ConfirmQuit off.
    QVERIFY(form->close());
    QStringList changedActions;
    // The listeners are connected only after the close, so they catch changes made during teardown
    // alone. changedActions outlives the reset that ends the window.
    for (QAction* action : form->findChildren<QAction*>())
      connect(action, &QAction::changed, [&changedActions, action] { changedActions << action->objectName(); });
    form.reset();
    QCOMPARE(changedActions, QStringList());
  }

  void keyColumnReminder_data() {
    QTest::addColumn<bool>("remind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shown");
    QTest::newRow("update, reminder on") << true << int(qimUpdate) << true;
    QTest::newRow("update, reminder off") << false << int(qimUpdate) << false;
    QTest::newRow("insert all") << true << int(qimInsertAll) << false;
  }
  void keyColumnReminder() {
    QFETCH(bool, remind);
    QFETCH(int, mode);
    QFETCH(bool, shown);
    auto form = case_.WithFiles({"first.csv"}, {ChooseTable(DatabaseA, "people")});
    auto* page = static_cast<TImportModePage*>(form->frImportOptions->tshImportMode);
    // The reminder is held off while leaving insert all, so that move shows no message. Then the
    // row's setting is put back before the mode under test is chosen.
    form->Prefs().RemindToDefineKeys = false;
    if (mode == qimInsertAll) page->rgImportModeGroup->button(qimUpdate)->click();  // away from insert all first
    form->Prefs().RemindToDefineKeys = remind;
    QString message;
    QObject poll;
    WhenModal([&](QWidget* box) {
      message = static_cast<QMessageBox*>(box)->text();
      box->close();
    }, &poll);
    page->rgImportModeGroup->button(mode)->click();
    // Gives a possible message box time to open and be answered. message stays empty when none
    // opens.
    QTest::qWait(100);
    QCOMPARE(message, shown ? QString("Please, don't forget to define key columns") : QString());
    // The mode is set on the importer whether or not the reminder was shown.
    QCOMPARE(form->Files().GetItem(0).Importer().ImportMode, TQImportMode(mode));
  }

  void fileHintNamesSourceAndDestination() {
    auto form = case_.WithFiles({"first.csv"}, {ChooseTable(DatabaseA, "people")});
    QCOMPARE(form->lstFiles->item(0)->data(Qt::ToolTipRole).toString(),
             QString::fromStdString("Source:        " + (*case_.Sources)("first.csv") + "\nDestination: kv_files_a.people"));
  }

  // Changing one file's table moves it to the other database's entry and clears its map. The other
  // file, its field names and kv_files_a's before script stay as they were.
  void changeTableOfOneOfTwoFiles() {
    auto form = case_.WithFiles({"first.csv", "second.csv"}, {ChooseTable(DatabaseA, "people"), ChooseTable(DatabaseA, "items")});
    form->Databases().GetItem(0).BeforeScript = {"select 1;"};
    form->lstFiles->setCurrentRow(0);
    form->frImportOptions->AutoFill();
    QVERIFY(form->Files().GetItem(0).Importer().Map().Count() > 0);
    Answer({ChooseTable(DatabaseB, "other")});
    form->btnSelectTable->click();
    QCOMPARE(JobFiles(*form), QStringList({"first.csv>kv_files_b.other", "second.csv>kv_files_a.items"}));
    QCOMPARE(JobDatabases(*form), QStringList({"kv_files_a:1", "kv_files_b:1"}));
    QCOMPARE(ListTexts(form->lstDatabases), QStringList({DatabaseA, DatabaseB}));
    QCOMPARE(form->Databases().GetItem(0).BeforeScript, TStringList{"select 1;"});
    QCOMPARE(form->Files().GetItem(0).Importer().Map().Count(), 0);
    QCOMPARE(form->Files().GetItem(1).FieldNames, (TStringList{"id", "name", "note"}));
    QCOMPARE(form->laDBSelected->text(), QString(DatabaseB));
    QCOMPARE(form->laTableSelected->text(), QString("other"));
    // Next is off because the moved file's map was cleared.
    QVERIFY(!form->frBottom->btnNext->isEnabled());

    // The only file of kv_files_b back to kv_files_a: it joins that entry, the emptied one goes.
    Answer({ChooseTable(DatabaseA, "people")});
    form->btnSelectTable->click();
    // The emptied kv_files_b entry is removed and its file is counted again under kv_files_a.
    QCOMPARE(JobDatabases(*form), QStringList{"kv_files_a:2"});
    QCOMPARE(ListTexts(form->lstDatabases), QStringList{DatabaseA});
    QCOMPARE(JobFiles(*form), QStringList({"first.csv>kv_files_a.people", "second.csv>kv_files_a.items"}));
  }

  // The table dialog opens on a database of the server's users (none of its own schemas) at first,
  // then on the database chosen last when a file is added, and on the file's own for Change Table.
  void tableDialogOpensOnTheChosenDatabase() {
    QStringList offered;  // "database.table" as each table dialog opened
    // Wraps an answer so it first records the database and current table the dialog opened on.
    const auto noting = [&offered](TModalAnswer answer) -> TModalAnswer {
      return [&offered, answer](QWidget* modal) {
        auto* dialog = qobject_cast<TfmTables*>(modal);
        QVERIFY(dialog);
        const QTreeWidgetItem* table = dialog->lstTables->currentItem();
        offered << dialog->cbDatabases->currentText() + "." + (table ? table->text(0) : QString());
        answer(modal);
      };
    };
    auto form = case_.WithFiles({"first.csv", "second.csv"}, {noting(ChooseTable(DatabaseB, "other")),
                                                              noting(ChooseTable(DatabaseA, "items"))});
    QCOMPARE(offered.size(), 2);
    const QString first = offered[0].section('.', 0, 0);
    // The first dialog's database is none of the server's own schemas.
    for (const char* schema : {"information_schema", "performance_schema", "mysql", "sys"}) QVERIFY(first != schema);
    // The second file's dialog opens on the table chosen for the first.
    QCOMPARE(offered[1], QString(DatabaseB) + ".other");

    form->lstFiles->setCurrentRow(0);
    Answer({noting(ChooseTable(DatabaseA, "people"))});
    form->btnSelectTable->click();
    form->lstFiles->setCurrentRow(1);
    Answer({noting(ChooseTable(DatabaseB, "other"))});
    form->btnSelectTable->click();
    Answer({ChooseFiles(case_.Sources->Folder, {"UPPER.CSV"}), noting(ChooseTable(DatabaseA, "people"))});
    form->actAddFile->trigger();
    // Change Table opens on the file's own destination: kv_files_b.other for row 0,
    // kv_files_a.items for row 1. The new file's dialog opens on the table chosen last,
    // kv_files_b.other.
    QCOMPARE(offered.mid(2), QStringList({QString(DatabaseB) + ".other", QString(DatabaseA) + ".items",
                                          QString(DatabaseB) + ".other"}));
  }

  // Another session changes a destination while the user is on the step: no lock of the fields read
  // (adding a file, changing its table, entering the step with the job's files) holds it up.
  void destinationsStayUnlockedWhileTheUserWorks() {
    // The failure of the change; empty when it went through.
    const auto alter = [](const char* database, const char* table) {
      // The lock wait timeout of one second makes the ALTER fail quickly if the window still holds
      // a lock on the table. Adding and then dropping kv_probe leaves the table as it was.
      try {
        ExecuteScript(database, {"SET SESSION lock_wait_timeout = 1;",
                                 std::string("ALTER TABLE ") + table + " ADD COLUMN kv_probe INT;",
                                 std::string("ALTER TABLE ") + table + " DROP COLUMN kv_probe;"});
        return QString();
      } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
      }
    };
    auto form = case_.WithFiles({"first.csv"}, {ChooseTable(DatabaseA, "items")});
    QCOMPARE(form->Files().Count(), 1);
    // Each probe runs after a step that read the table's fields: adding the file, changing its
    // table, and entering the step again.
    QCOMPARE(alter(DatabaseA, "items"), QString());
    Answer({ChooseTable(DatabaseB, "other")});
    form->btnSelectTable->click();
    QCOMPARE(JobFiles(*form), QStringList{"first.csv>kv_files_b.other"});
    QCOMPARE(alter(DatabaseB, "other"), QString());
    form->TemplateLoaded = true;  // the files stay when the step is entered again
    // Going back and then forward enters step 2 again with the job's files.
    form->frBottombtnBackClick();
    form->frBottombtnNextClick();
    QCOMPARE(form->Step(), 2);
    QCOMPARE(alter(DatabaseB, "other"), QString());
  }

  // With the only file of a database moved, that entry is renamed rather than replaced, so its
  // after script stays and it counts one file.
  void changeTableRenamesAnEntryOfSelectedFilesOnly() {
    auto form = case_.WithFiles({"first.csv"}, {ChooseTable(DatabaseA, "people")});
    form->Databases().GetItem(0).AfterScript = {"select 2;"};
    Answer({ChooseTable(DatabaseB, "other")});
    form->btnSelectTable->click();
    QCOMPARE(JobDatabases(*form), QStringList{"kv_files_b:1"});
    QCOMPARE(form->Databases().GetItem(0).AfterScript, TStringList{"select 2;"});
    QCOMPARE(ListTexts(form->lstDatabases), QStringList{DatabaseB});

    // The same table again: the map is cleared all the same.
    form->frImportOptions->AutoFill();
    // Choosing the same table again still clears the map and reads the field names again.
    QVERIFY(form->Files().GetItem(0).Importer().Map().Count() > 0);
    Answer({ChooseTable(DatabaseB, "other")});
    form->btnSelectTable->click();
    QCOMPARE(form->Files().GetItem(0).Importer().Map().Count(), 0);
    QCOMPARE(form->Files().GetItem(0).FieldNames, (TStringList{"id", "name", "city"}));
  }

  // The table is dropped between being chosen and OK being pressed, so reading its field names
  // fails. The message names the table, and the job, the field names and the existing map are all
  // unchanged.
  void changeTableFailureChangesNothing() {
    auto form = case_.WithFiles({"first.csv", "second.csv"}, {ChooseTable(DatabaseA, "people"), ChooseTable(DatabaseA, "items")});
    ExecuteCommand(DatabaseB, "CREATE TABLE gone (x INT)");
    form->lstFiles->setCurrentRow(0);
    form->frImportOptions->AutoFill();
    QString message;
    Answer({[](QWidget* modal) {
              auto* dialog = qobject_cast<TfmTables*>(modal);
              QVERIFY(dialog);
              dialog->SetDatabase(DatabaseB);
              dialog->SetTable("gone");
              ExecuteCommand(DatabaseB, "DROP TABLE gone");  // gone before its field names are read
              dialog->btnOK->click();
            },
            ReadMessage(message)});
    form->btnSelectTable->click();
    // Waits until the message box has been answered.
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains("gone"), qPrintable(message));
    QCOMPARE(JobFiles(*form), QStringList({"first.csv>kv_files_a.people", "second.csv>kv_files_a.items"}));
    QCOMPARE(JobDatabases(*form), QStringList{"kv_files_a:2"});
    QCOMPARE(form->Files().GetItem(0).FieldNames, (TStringList{"id", "name", "city"}));
    QVERIFY(form->Files().GetItem(0).Importer().Map().Count() > 0);
  }

  // A file whose field names cannot be read is dropped and the dialog's later files are not added;
  // the entry made for its database stays, and the files added before it are listed.
  void fieldNameFailureWhileAdding() {
    // Three files are chosen: first.csv is added to people, the second fails on the dropped table,
    // and fixed.txt is never asked about.
    auto form = WizardOnStep2();
    ExecuteCommand(DatabaseB, "CREATE TABLE gone (x INT)");
    QString message;
    Answer({ChooseFiles(case_.Sources->Folder, {"first.csv", "second.csv", "fixed.txt"}), ChooseTable(DatabaseA, "people"),
            [](QWidget* modal) {
              auto* dialog = qobject_cast<TfmTables*>(modal);
              QVERIFY(dialog);
              dialog->SetDatabase(DatabaseB);
              dialog->SetTable("gone");
              ExecuteCommand(DatabaseB, "DROP TABLE gone");
              dialog->btnOK->click();
            },
            ReadMessage(message)});
    form->actAddFile->trigger();
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains("gone"), qPrintable(message));
    QCOMPARE(JobFiles(*form), QStringList{"first.csv>kv_files_a.people"});
    // The entry made for kv_files_b stays, with no files.
    QCOMPARE(JobDatabases(*form), QStringList({"kv_files_a:1", "kv_files_b:0"}));
    QCOMPARE(form->lstFiles->count(), 1);
    // Next is off because the added file has no map yet, and the status label is left empty.
    QVERIFY(!form->frBottom->btnNext->isEnabled());
    QCOMPARE(form->frBottom->laStatus_01->text(), QString());
  }

  void templateNamingMissingTableStaysOnStep1() {
    const std::string name = case_.Home->Path + "/missing.itm";
    // The template names a host, the socket and login from the test environment, and one file
    // whose table does not exist.
    std::ofstream(name) << "[CONNECTION]\nHost=localhost\nPort=" << TestEnv("KV_TEST_SOCKET").toStdString()
                        << "\nLogin=" << TestEnv("KV_TEST_USER").toStdString() << "\nPassword="
                        << TestEnv("KV_TEST_PASSWORD").toStdString() << "\n\n[FILE_00]\nDatabase=" << DatabaseA
                        << "\nTable=nosuch\nFileName=" << (*case_.Sources)("first.csv") << "\nImportType=3\n";
    TfmImportWizard form;
    form.Prefs().ConfirmQuit = false;
    form.show();
    form.LoadTemplateFile(name);
    // Pressing Next through its handler leaves the window on step 1. A real mouse click then does
    // the same, and the message it shows names the missing table.
    form.frBottombtnNextClick();
    QCOMPARE(form.Step(), 1);
    QString message;
    Answer({ReadMessage(message)});
    QTest::mouseClick(form.frBottom->btnNext, Qt::LeftButton);
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains("nosuch") && message.contains("doesn't exist"), qPrintable(message));
    QCOMPARE(form.Step(), 1);
    // Both status labels are left empty after the failure.
    QCOMPARE(form.frBottom->laStatus_01->text(), QString());
    QCOMPARE(form.frBottom->laStatus_02->text(), QString());
  }
};

KV_WIZARD_TEST_MAIN(FilesStepTest)
#include "files_step_test.moc"

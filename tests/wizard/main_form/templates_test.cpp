// Template load and save and the scripts page against the test server: the saved file line by line
// and its mode, a hand-written template loaded from the welcome page, the recent list, a failing
// load that leaves the job as it was, reopen, the command-line template, the job's database entries replaced by a load or a new
// files step, saving right after a load, and the scripts of each database with their files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <QMenu>
#include <QToolButton>

#include "tests/wizard/main_form/files_step_test_base.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/import_options_frame.h"

namespace {

// Splits on '\n' and drops the newline, so "a\n\nb\n" gives {"a", "", "b"}: a blank line inside
// stays as an empty string, but the final newline adds no empty last element. Trace: start 0 gives
// "a" and start 2; then "" and start 3; then "b" and start 5, which ends the loop. Empty text
// gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Keeps the section headers in file order, duplicates included, so callers can check both the
// order of sections and, with std::count, that a header appears once.
std::vector<std::string> SectionsOf(const std::string& text) {
  std::vector<std::string> sections;
  for (const std::string& line : Lines(text))
    if (!line.empty() && line.front() == '[') sections.push_back(line);
  return sections;
}

// Masks with 0777 so the file-type bits drop out: a regular file stored as 0100600 gives 0600. If
// stat fails, the zero-initialized struct gives 0, which no 0600 comparison accepts.
unsigned ModeOf(const std::string& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 0777;
}

// Binary mode writes "\n" exactly as given, and any existing file is truncated. The temporary
// stream is closed at the end of the statement, so the file is complete before the next line reads
// it.
void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

}  // namespace

// Each test uses case_ for the home folder and the source files, and DatabaseA and DatabaseB for
// the two databases, written "kv_files_a" and "kv_files_b" in the expected texts.
class TemplatesTest : public TFilesStepTest {
  Q_OBJECT

  // A template by hand: a comment, blanks around "=", a remote connection, a CSV file of kv_files_a and
  // a fixed-width file of kv_files_b with its before script.
  std::string HandWritten(const std::string& name) const {
    // FileName values come from case_.Sources, so they name real source files that a later files
    // step can read. The connection values come from the environment, so a loaded template points
    // at the test server with a port rather than a socket.
    const std::string file = case_.Home->Path + "/" + name;
    Write(file, "; made by hand\n[CONNECTION]\nHost = " + TestEnv("KV_TEST_HOST").toStdString() +
                    "\nPort=" + TestEnv("KV_TEST_PORT").toStdString() + "\nLogin=" + TestEnv("KV_TEST_USER").toStdString() +
                    "\nPassword=" + TestEnv("KV_TEST_PASSWORD").toStdString() + "\n\n[FILE_00]\nDatabase=" + DatabaseA +
                    "\nTable=items\nFileName=" + (*case_.Sources)("second.csv") + "\nImportType=3\n\n[FILE_00_MAP]\nid=1\nname=2\n\n" +
                    "[FILE_01]\nDatabase=" + DatabaseB + "\nTable=other\nFileName=" + (*case_.Sources)("fixed.txt") +
                    "\nImportType=2\n\n[FILE_01_MAP]\nid=0;4\n\n[" + DatabaseB + "_BEFORE_IMPORT_SCRIPT]\nline0=select 1;\n");
    return file;
  }

  // Queues the answers before the action runs, because the dialogs open modally inside trigger():
  // first the file chooser, opened in the template's folder and picking its file name, then, when
  // failure is given, a message box whose text goes into *failure. With failure given, it waits
  // until that text has arrived.
  static void LoadThroughDialog(TfmImportWizard& form, const std::string& file, QString* failure = nullptr) {
    const std::filesystem::path path(file);
    if (failure)
      Answer({ChooseFiles(path.parent_path().string(), {QString::fromStdString(path.filename().string())}),
              ReadMessage(*failure)});
    else
      Answer({ChooseFiles(path.parent_path().string(), {QString::fromStdString(path.filename().string())})});
    form.actLoadTemplate->trigger();
    if (failure) QTRY_VERIFY(!failure->isEmpty());
  }

 private slots:
  // A two-file job with scripts on both databases is saved over a file that holds unrelated
  // sections. The checks cover the layout of the saved text, its mode, and a reload into another
  // window.
  void saveWithLocalConnection() {
    auto form = case_.WithFiles({"second.csv", "fixed.txt"}, {ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseB, "other")});
    form->Prefs().Host = "elsewhere";  // typed for remote use once; a local connection saves "localhost"
    form->Databases().GetItem(0).SetBeforeScript({"delete from items;", "select 1;"});
    form->Databases().GetItem(1).SetAfterScript({"select 2;"});
    const std::string file = case_.Home->Path + "/saved.itm";
    // These sections must vanish after the save, which shows that the save replaces the whole file
    // rather than merging into it.
    Write(file, "[OTHER]\nkey=value\n\n[FILE_07]\nDatabase=old\n");
    form->SaveTemplateFile(file);

    const std::string text = TFreshHome::Read(file);
    QVERIFY(text.find('\r') == std::string::npos);
    QVERIFY(text.find("OTHER") == std::string::npos && text.find("FILE_07") == std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    // For a local connection the host is written as "localhost" and the port is the socket path
    // from KV_TEST_SOCKET, whatever Prefs().Host holds. The empty string is the blank line that
    // closes the section.
    const std::vector<std::string> connection = {
        "[CONNECTION]", "Host=localhost", "Port=" + TestEnv("KV_TEST_SOCKET").toStdString(),
        "Login=" + TestEnv("KV_TEST_USER").toStdString(), "Password=" + TestEnv("KV_TEST_PASSWORD").toStdString(), ""};
    QCOMPARE(std::vector<std::string>(lines.begin(), lines.begin() + 6), connection);
    QCOMPARE(std::vector<std::string>(lines.begin() + 6, lines.begin() + 12),
             (std::vector<std::string>{"[FILE_00]", "Database=kv_files_a", "Table=items",
                                       "FileName=" + (*case_.Sources)("second.csv"), "ImportType=3", ""}));
    const std::vector<std::string> sections = SectionsOf(text);
    // Script sections come after every file section, in database order, and only for scripts that
    // are set: a before script for kv_files_a and an after script for kv_files_b.
    const std::vector<std::string> tail(sections.end() - 2, sections.end());
    QCOMPARE(tail, (std::vector<std::string>{"[kv_files_a_BEFORE_IMPORT_SCRIPT]", "[kv_files_b_AFTER_IMPORT_SCRIPT]"}));
    QCOMPARE(std::count(sections.begin(), sections.end(), "[FILE_01_TXT]"), 1);
    // Each script line is stored as lineN, counted from 0, with a blank line after the section.
    // The ends_with check also shows that the after-script section is the last thing in the file.
    QVERIFY(text.find("[kv_files_a_BEFORE_IMPORT_SCRIPT]\nline0=delete from items;\nline1=select 1;\n\n") != std::string::npos);
    QVERIFY(text.ends_with("[kv_files_b_AFTER_IMPORT_SCRIPT]\nline0=select 2;\n\n"));
    // The file holds the password line, and its mode is read and write for the owner only.
    QCOMPARE(ModeOf(file), 0600u);

    // Loaded again into a new window: the same job.
    TfmImportWizard again;
    // A second window with its own state; LoadTemplateFile is called directly, with no dialog, and
    // the job is compared through its string forms.
    again.LoadTemplateFile(file);
    QCOMPARE(JobFiles(again), JobFiles(*form));
    QCOMPARE(JobDatabases(again), JobDatabases(*form));
    // The connection saved as localhost reloads as local.
    QVERIFY(!again.Prefs().Remote);
    QCOMPARE(again.edHost->currentText(), QString("localhost"));
  }

  void handWrittenRemoteTemplateFromStep0() {
    // The hand-written template is loaded through the dialog on the welcome page. The checks cover
    // the loaded flag, the recent list in memory and in the settings file, the file written back,
    // and what the next two steps show.
    const std::string file = HandWritten("hand.itm");
    TfmImportWizard form;
    form.Prefs().ConfirmQuit = false;
    form.show();
    LoadThroughDialog(form, file);
    QVERIFY(form.TemplateLoaded);
    QCOMPARE(form.Prefs().Templates.Lines(), TStringList{file});
    // The recent list reaches the settings file during the load, with the first entry as Item_0.
    QVERIFY(case_.Home->ReadSettings().find("[TEMPLATES]\nItem_0=" + file + "\n") != std::string::npos);
    // The load writes the template back in normal form: the "; made by hand" comment line is gone
    // and "Host = " has become "Host=", as the starts_with check shows.
    const std::string rewritten = TFreshHome::Read(file);
    QVERIFY(rewritten.starts_with("[CONNECTION]\nHost=" + TestEnv("KV_TEST_HOST").toStdString() + "\n"));
    QCOMPARE(ModeOf(file), 0600u);

    // The loaded connection is remote (button id 1) and fills the connection fields.
    // ConnectionChanged is set even though no field was edited by hand.
    form.frBottombtnNextClick();
    QCOMPARE(form.Step(), 1);
    QCOMPARE(form.rgConnectTypeGroup->checkedId(), 1);
    QCOMPARE(form.edHost->currentText(), TestEnv("KV_TEST_HOST"));
    QCOMPARE(form.edPort->currentText(), TestEnv("KV_TEST_PORT"));
    QCOMPARE(form.edLogin->text(), TestEnv("KV_TEST_USER"));
    QCOMPARE(form.edPassword->text(), TestEnv("KV_TEST_PASSWORD"));
    QVERIFY(form.ConnectionChanged);

    // The second Next connects to the server and fills the files step. JobFiles entries read
    // "file>database.table", in template order.
    form.frBottombtnNextClick();
    QCOMPARE(form.Step(), 2);
    QCOMPARE(JobFiles(form), QStringList({"second.csv>kv_files_a.items", "fixed.txt>kv_files_b.other"}));
    QCOMPARE(form.lstFiles->count(), 2);
    QCOMPARE(ListTexts(form.lstDatabases), QStringList({DatabaseA, DatabaseB}));
    // The second file's field names are filled in by this step; its template map names only id.
    QCOMPARE(form.Files().GetItem(1).FieldNames, (TStringList{"id", "name", "city"}));
    QVERIFY(form.frBottom->btnNext->isEnabled());
    // Selecting the second database row shows the before script that the template gave kv_files_b.
    form.lstDatabases->setCurrentRow(1);
    QCOMPARE(form.mmBeforeScript->toPlainText(), QString("select 1;"));
  }

  // Saved before the files step has filled the scripts page: on the welcome page over the loaded
  // file itself, and on the connection step into another file.
  void saveAfterLoadKeepsEveryScript() {
    // The first save happens on step 0 over the loaded file itself; the second happens after
    // SetStep(1), into another file. In both cases the scripts page has never been shown. Each
    // saved file must hold both the script set in code and the one loaded from the template.
    const std::string file = HandWritten("scripts.itm");
    TfmImportWizard form;
    form.LoadTemplateFile(file);
    form.Databases().GetItem(0).SetAfterScript({"select 3;"});
    const std::string other = case_.Home->Path + "/other.itm";
    form.SaveTemplateFile(file);
    form.SetStep(1);
    form.SaveTemplateFile(other);
    for (const std::string& saved : {file, other}) {
      const std::string text = TFreshHome::Read(saved);
      QVERIFY2(text.find("[kv_files_a_AFTER_IMPORT_SCRIPT]\nline0=select 3;\n") != std::string::npos, text.c_str());
      QVERIFY2(text.find("[kv_files_b_BEFORE_IMPORT_SCRIPT]\nline0=select 1;\n") != std::string::npos, text.c_str());
    }
  }

  // Two loads of the same file leave one recent entry. The second load replaces the job rather
  // than adding to it, so there are still two files, not four.
  void sameTemplateTwiceEntersRecentListOnce() {
    const std::string file = HandWritten("twice.itm");
    TfmImportWizard form;
    form.show();
    LoadThroughDialog(form, file);
    // With the settings file removed, any save made by the second load would recreate it, and the
    // check below would catch that.
    QVERIFY(std::filesystem::remove(case_.Home->SettingsFile()));
    LoadThroughDialog(form, file);
    QCOMPARE(form.Prefs().Templates.Count(), 1);
    QVERIFY(!std::filesystem::exists(case_.Home->SettingsFile()));  // not saved the second time
    QCOMPARE(form.Files().Count(), 2);
  }

  // A template that fails to read, after a file whose mode and key columns it read, leaves the job as it
  // was before the load (files, databases, import mode, key columns, connection); the message says
  // why, and the name does not enter the recent list.
  void failingLoadLeavesTheJobAsItWas() {
    // After a good load, the first importer is changed to update mode with key column id, and the
    // job and connection are recorded as a snapshot. Each bad template starts with a readable
    // first file whose connection, mode and key columns differ from the snapshot, then fails on
    // its second file. A partial load would therefore show up in the comparisons.
    const std::string good = HandWritten("good.itm");
    TfmImportWizard form;
    form.show();
    LoadThroughDialog(form, good);
    TQImport& first = form.Files().GetItem(0).Importer();
    first.ImportMode = qimUpdate;
    first.SetKeyColumns({"id"});
    const QStringList files = JobFiles(form), databases = JobDatabases(form);
    const QString host = form.edHost->currentText(), login = form.edLogin->text();
    struct Case {
      std::string Second;  // the second file's sections
      QString Message;
    };
    // Each case pairs a second file that the reader rejects with the exact message expected, which
    // names the section and the key.
    const Case cases[] = {
        {"[FILE_01]\nDatabase=kv_files_a\nTable=items\nFileName=/y.csv\nImportType=7\n",
         "Unknown import type \"7\" in section FILE_01, key ImportType"},
        {"[FILE_01]\nDatabase=kv_files_a\nTable=items\nFileName=/y.csv\nImportType=3\n"
         "[FILE_01_BASE_FORMATS]\nShortDate=TT.MM.JJJJ\n",
         "Date format that lacks d, m or y \"TT.MM.JJJJ\" in section FILE_01_BASE_FORMATS, key ShortDate"},
    };
    for (const Case& c : cases) {
      const std::string file = case_.Home->Path + "/bad.itm";
      // The same path is rewritten for each case; only the text after the first file's key columns
      // differs.
      Write(file, "[CONNECTION]\nHost=elsewhere\nLogin=other\n[FILE_00]\nDatabase=kv_files_b\nTable=t\n"
                  "FileName=/x.csv\nImportType=3\n[FILE_00_IMPORT_OPTIONS]\nImportMode=2\n"
                  "[FILE_00_KEY_COLUMNS]\nItem_0=a\n" + c.Second);
      QString failure;
      LoadThroughDialog(form, file, &failure);
      QCOMPARE(failure, c.Message);
      QCOMPARE(JobFiles(form), files);
      QCOMPARE(JobDatabases(form), databases);
      // The same importer object must still be in place, not merely an equal one.
      QCOMPARE(&form.Files().GetItem(0).Importer(), &first);
      QCOMPARE(first.ImportMode, qimUpdate);
      QCOMPARE(first.KeyColumns(), TStringList{"id"});
      QCOMPARE(form.edHost->currentText(), host);
      QCOMPARE(form.edLogin->text(), login);
      QCOMPARE(form.Prefs().Templates.Lines(), TStringList{good});
    }
  }

  // A Windows-1252 template that names a file by its Latin-1 bytes is loaded with those bytes and not
  // written back (which would store the name in UTF-8); the message says why.
  void windows1252FileNameIsNotRewritten() {
    // The data file's name holds a byte that is not valid UTF-8 on its own, and the template names
    // it by those raw bytes.
    const std::string data = case_.Home->Path + "/caf\xE9.csv";
    Write(data, "1,a\n");
    const std::string file = case_.Home->Path + "/latin1.itm";
    const std::string text = "[FILE_00]\nDatabase=kv_files_a\nTable=items\nFileName=" + data + "\nImportType=3\n";
    Write(file, text);
    TfmImportWizard form;
    form.show();
    QString message;
    LoadThroughDialog(form, file, &message);
    // The load succeeds and only reports that the file is not written back. The importer keeps the
    // raw bytes, and the template stays byte for byte as it was.
    QVERIFY2(message.contains("is not written back: it is read as Windows-1252"), qPrintable(message));
    QVERIFY(form.TemplateLoaded);
    QCOMPARE(form.Files().GetItem(0).Importer().FileName(), data);
    QCOMPARE(TFreshHome::Read(file), text);
  }

  // Both templates are put in the recent list by hand. Reopening the second loads it with no
  // dialog and leaves the list order as it was, so that entry does not move to the front.
  void reopenLoadsWithoutTouchingTheList() {
    const std::string first = HandWritten("first.itm");
    const std::string second = HandWritten("second.itm");
    TfmImportWizard form;
    form.Prefs().Templates.Add(first);
    form.Prefs().Templates.Add(second);
    // pmToolsPopup builds the reopen submenu from the recent list, so it must run before the
    // submenu's actions are read.
    form.pmToolsPopup();
    QVERIFY(form.miReopenTemplate->isVisible());
    const QList<QAction*> items = form.miReopenTemplate->menu()->actions();
    QCOMPARE(items.size(), 2);
    items[1]->trigger();
    QVERIFY(form.TemplateLoaded);
    QCOMPARE(form.Files().Count(), 2);
    QCOMPARE(form.Prefs().Templates.Lines(), (TStringList{first, second}));
  }

  void commandLineTemplateFromProgramDirectory() {
    // The process id in the name keeps parallel runs from sharing the file in the program
    // directory.
    const std::string name = "kv_command_line_" + std::to_string(::getpid()) + ".itm";
    const std::string inProgramDirectory = QCoreApplication::applicationDirPath().toStdString() + "/" + name;
    std::filesystem::copy_file(HandWritten("source.itm"), inProgramDirectory);
    // A decoy of the same name in the current directory names the database "elsewhere". The first
    // job entry proves which copy was loaded: the program directory's, not the current
    // directory's.
    Write(case_.Home->Path + "/" + name, "[FILE_00]\nDatabase=elsewhere\nTable=t\nFileName=/z.csv\nImportType=3\n");
    const QString previous = QDir::currentPath();
    // The current directory becomes the home folder so that a lookup relative to it would find the
    // decoy; it is restored afterwards.
    QDir::setCurrent(QString::fromStdString(case_.Home->Path));
    {
      // The form exists only inside this block, so it is destroyed before the directory is
      // restored and the copy removed.
      TfmImportWizard form({QString::fromStdString(name)});
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QVERIFY(form.TemplateLoaded);
      QCOMPARE(JobFiles(form).first(), QString("second.csv>kv_files_a.items"));
    }
    QDir::setCurrent(previous);
    std::filesystem::remove(inProgramDirectory);
  }

  // A load that names only kv_files_a leaves one database entry. Its before script is empty, so
  // the kv_files_b script from the first load did not move onto the remaining entry at index 0.
  void loadReplacesEveryDatabaseEntry() {
    TfmImportWizard form;
    form.LoadTemplateFile(HandWritten("both.itm"));
    QCOMPARE(JobDatabases(form), QStringList({"kv_files_a:1", "kv_files_b:1"}));
    const std::string only = case_.Home->Path + "/only_a.itm";
    Write(only, "[FILE_00]\nDatabase=kv_files_a\nTable=items\nFileName=/x.csv\nImportType=3\n");
    form.LoadTemplateFile(only);
    QCOMPARE(JobDatabases(form), QStringList{"kv_files_a:1"});
    QVERIFY(form.Databases().GetItem(0).BeforeScript.Count() == 0);
  }

  void newFilesStepEmptiesTheDatabaseEntries() {
    // Back to step 1 and forward again starts the files step empty: files, database entries and
    // the list widget.
    auto form = case_.WithFiles({"second.csv"}, {ChooseTable(DatabaseB, "other")});
    form->Databases().GetItem(0).SetBeforeScript({"drop table other;"});
    form->frBottombtnBackClick();
    form->frBottombtnNextClick();
    QCOMPARE(form->Step(), 2);
    QCOMPARE(form->Files().Count(), 0);
    QCOMPARE(form->Databases().Count(), 0);
    QCOMPARE(form->lstDatabases->count(), 0);
    // The answers follow the order of the dialogs that actAddFile opens: the file chooser, then
    // the table chooser.
    Answer({ChooseFiles(case_.Sources->Folder, {"fixed.txt"}), ChooseTable(DatabaseB, "other")});
    form->actAddFile->trigger();
    QCOMPARE(JobDatabases(*form), QStringList{"kv_files_b:1"});
    // The re-added database gets a fresh entry, without the earlier "drop table other;" script.
    QCOMPARE(form->Databases().GetItem(0).BeforeScript.Count(), 0);
    QCOMPARE(ListTexts(form->lstDatabases), QStringList{DatabaseB});
  }

  void scriptsPageEditsEachDatabase() {
    // Three files over two databases give two rows, in order of first use: kv_files_b, then
    // kv_files_a, with the repeat collapsed. Edits to the memos and the after-script box belong to
    // the selected row and are stored when the row changes.
    auto form = case_.WithFiles({"second.csv", "fixed.txt", "first.csv"},
                          {ChooseTable(DatabaseB, "other"), ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseB, "other")});
    form->frBottombtnNextClick();
    QCOMPARE(form->Step(), 3);
    QCOMPARE(ListTexts(form->lstDatabases), QStringList({DatabaseB, DatabaseA}));
    QCOMPARE(form->lstDatabases->currentRow(), 0);
    form->mmBeforeScript->setPlainText("delete from other;\nselect 1;\n");
    // The after-script box starts checked for each database. This click turns it off for
    // kv_files_b only, so kv_files_a still shows it checked.
    form->chAfterScriptActive->click();
    form->lstDatabases->setCurrentRow(1);
    QCOMPARE(form->mmBeforeScript->toPlainText(), QString());
    QVERIFY(form->chAfterScriptActive->isChecked());
    form->mmAfterScript->setPlainText("select 2;");
    form->chAfterScriptActive->click();
    form->lstDatabases->setCurrentRow(0);
    // The typed text ended in a newline; it is stored as two lines and shown back without an empty
    // third line.
    QCOMPARE(form->mmBeforeScript->toPlainText(), QString("delete from other;\nselect 1;"));  // no empty third line
    QVERIFY(!form->chAfterScriptActive->isChecked());

    // Index 0 is kv_files_b, matching the list order.
    const TkvImportDatabase& b = form->Databases().GetItem(0);
    const TkvImportDatabase& a = form->Databases().GetItem(1);
    QCOMPARE(b.BeforeScript, (TStringList{"delete from other;", "select 1;"}));
    QVERIFY(b.BeforeScriptActive && !b.AfterScriptActive);
    QCOMPARE(a.AfterScript, TStringList{"select 2;"});
    // Although kv_files_a's after script is inactive, the save below still writes it.
    QVERIFY(!a.AfterScriptActive);

    const std::string file = case_.Home->Path + "/scripts.itm";
    form->SaveTemplateFile(file);
    QVERIFY(TFreshHome::Read(file).find("[kv_files_a_AFTER_IMPORT_SCRIPT]\nline0=select 2;\n") != std::string::npos);
  }

  // Saving the before script under the chosen name "before" writes before.sql holding exactly the
  // memo's two lines, each ended by '\n'. Opening a file with CRLF line ends drops the '\r'
  // characters and the empty last line, in both the memo and the database entry.
  void scriptFilesWithoutExtraEmptyLine() {
    auto form = case_.WithFiles({"second.csv"}, {ChooseTable(DatabaseA, "items")});
    form->frBottombtnNextClick();
    form->mmBeforeScript->setPlainText("select 1;\nselect 2;\n");
    const std::string folder = case_.Home->Path;
    Answer({ChooseFiles(folder, {"before"})});
    form->tbtSaveBeforeScript->click();
    QCOMPARE(TFreshHome::Read(folder + "/before.sql"), std::string("select 1;\nselect 2;\n"));

    Write(folder + "/after.sql", "select 3;\r\nselect 4;\r\n");
    Answer({ChooseFiles(folder, {"after.sql"})});
    form->tbtOpenAfterScript->click();
    QCOMPARE(form->mmAfterScript->toPlainText(), QString("select 3;\nselect 4;"));
    QCOMPARE(form->Databases().GetItem(0).AfterScript, (TStringList{"select 3;", "select 4;"}));
  }
};

KV_WIZARD_TEST_MAIN(TemplatesTest)
#include "templates_test.moc"

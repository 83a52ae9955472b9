// The main window without a server: start state, step rules, the connection page's fields, quit,
// the finish page, the Tools menu, the preferences dialog, the settings file's problems, the help
// pages of the steps and tabs, and the files page's options frame and file list fitting the window.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "tests/wizard/home_dir.h"
#include "tests/wizard/job_items.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/widget_geometry.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/common/help_viewer.h"
#include "wizard/dialogs/preferences_dialog.h"
#include "wizard/help_system.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/main_form/step_frame.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/options_page.h"
#include "wizard/widgets/combo_edits.h"

namespace {

// Pages are compared by object name.
QString CurrentPage(const TfmImportWizard& form) { return form.pgMain->currentWidget()->objectName(); }

// The keyword is placed between "index" and ".html", so keyword "20" gives KV_HELP_PAGES +
// "/index20.html".
QString HelpPage(const std::string& keyword) {
  return QString(KV_HELP_PAGES) + "/index" + QString::fromStdString(keyword) + ".html";
}

// A help page's text as a reader sees it.
QString HelpText(const std::string& keyword) {
  // A page that cannot be opened gives empty text, so every caption checked against it counts as
  // missing.
  QFile file(HelpPage(keyword));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The HTML becomes plain text with its whitespace simplified, so a caption still matches where
  // the HTML breaks it across lines.
  return QTextDocumentFragment::fromHtml(QString::fromUtf8(file.readAll())).toPlainText().simplified();
}

// A caption as it is shown: "&&" shows one "&", a single "&" marks the shortcut.
QString Shown(const QString& caption) {
  QString shown;
  for (int i = 0; i < caption.size(); ++i) {
    // For "&Save && close" the first '&' is skipped and the pair keeps one '&', giving "Save &
    // close". A lone '&' at the end breaks out of the loop and adds nothing.
    if (caption[i] == '&' && ++i == caption.size()) break;
    shown += caption[i];
  }
  return shown.simplified();
}

// The captions of the controls shown inside `area` (outside the `except` ones) that the help page of
// `keyword` does not name. Labels that show values or long hints are no captions.
QStringList MissingCaptions(QWidget* area, const QList<QWidget*>& except, const std::string& keyword) {
  // Checks every descendant of area, skipping hidden widgets, widgets in another window and
  // anything inside an except widget. The captions taken are the text of labels that do not wrap
  // and whose names do not end in "Value" or "Selected", the text of buttons other than tool
  // buttons, and group box titles. Each caption, in its shown form, must occur in the help text;
  // misses are listed as "objectName: caption".
  const QString help = HelpText(keyword);
  QStringList missing;
  for (QWidget* widget : area->findChildren<QWidget*>()) {
    // True when the widget is the except widget itself or lies inside it.
    const auto inside = [widget](QWidget* other) { return other == widget || other->isAncestorOf(widget); };
    if (widget->isHidden() || widget->window() != area->window() || std::any_of(except.begin(), except.end(), inside))
      continue;  // file dialogs are windows of their own
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      const QString name = label->objectName();
      if (!label->wordWrap() && !name.endsWith("Value") && !name.endsWith("Selected")) caption = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (!qobject_cast<QToolButton*>(button)) caption = button->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      caption = group->title();
    }
    caption = Shown(caption);
    if (!caption.isEmpty() && !help.contains(caption)) missing << widget->objectName() + ": " + caption;
  }
  return missing;
}

// Makes `page` the shown page of its tab widget and of every tab widget around it.
void ShowTab(QWidget* page) {
  // A tab widget keeps its pages inside an inner stack widget, so the tab widget is a page's
  // grandparent. indexOf confirms that the widget really is one of its tabs before selecting it.
  // Walking up to the top makes every enclosing tab show the path down to the page.
  for (QWidget* widget = page; widget; widget = widget->parentWidget()) {
    QWidget* stack = widget->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(widget) >= 0) tabs->setCurrentWidget(widget);
  }
}
// isEnabledTo(frBottom) reads the button's own enabled state up to the bottom frame, ignoring
// whether any widget above the frame is disabled.
bool NextEnabled(const TfmImportWizard& form) { return form.frBottom->btnNext->isEnabledTo(form.frBottom); }

}  // namespace

// init gives every test function a fresh home and cleanup drops it, so settings written by one
// test never reach the next.
class WizardFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TFreshHome> home_;

  std::unique_ptr<TfmImportWizard> NewForm() {
    auto form = std::make_unique<TfmImportWizard>();
    form->show();
    return form;
  }
  // Step 1 with the connection page as the given settings file leaves it.
  std::unique_ptr<TfmImportWizard> OnStep1() {
    // One Next click moves from the welcome page to the connection step.
    auto form = NewForm();
    form->frBottombtnNextClick();
    return form;
  }

 private slots:
  void init() { home_ = std::make_unique<TFreshHome>(); }
  void cleanup() { home_.reset(); }

  void startState() {
    auto form = NewForm();
    QCOMPARE(form->windowTitle(), QString("Kelvado Wizard 1.5.0.3"));
    // Equal minimum and maximum sizes make the window fixed at 663x531.
    QCOMPARE(form->minimumSize(), QSize(663, 531));
    QCOMPARE(form->maximumSize(), QSize(663, 531));
    QCOMPARE(form->Step(), 0);
    QCOMPARE(CurrentPage(*form), QString("tsStart"));
    QCOMPARE(form->frStep->laStep->text(), QString("Welcome to Kelvado Wizard!"));
    QCOMPARE(form->frStep->laTip->text(), QString());
    QCOMPARE(form->laTip_00->text(), QString("Click 'Next' to start working with the wizard."));
    QCOMPARE(form->frBottom->btnNext->text(), QString("Next >"));
    QVERIFY(!form->frBottom->btnBack->isEnabledTo(form->frBottom));
    QVERIFY(NextEnabled(*form));
    QCOMPARE(form->focusWidget(), form->frBottom->btnNext);
    QCOMPARE(form->frStep->parentWidget(), form->tsStart);
    QCOMPARE(form->paImage->parentWidget(), form->tsStart);
    // Step 0 uses keyword "10"; the loop below expects 10 × (step + 1), so step 2 gives "30".
    QCOMPARE(form->HelpKeyword(), std::string("10"));
    QVERIFY(std::filesystem::is_directory(home_->DataDirectory()));
  }

  void stepTextsAndHelpKeywords() {
    auto form = NewForm();
    const char* tips[] = {"", "Set MySQL server connection options",
                          "Add files and set import options for the selected files",
                          "Define the scripts to execute before and after import",
                          "Ready to start. Click 'Import' to begin import"};
    const char* pages[] = {"tsStart", "tsStep1", "tsMap", "TabSheet1", "tsFinish"};
    for (int step = 0; step <= 4; ++step) {
      form->SetStep(step);
      QCOMPARE(CurrentPage(*form), QString(pages[step]));
      QCOMPARE(form->frStep->laTip->text(), QString(tips[step]));
      QCOMPARE(form->HelpKeyword(), std::to_string(10 * (step + 1)));
      QVERIFY(form->pgMain->currentWidget()->isAncestorOf(form->frStep));
    }
    // Left on step 4, the caption counts only the four steps after the welcome page, and Next
    // reads "Import".
    QCOMPARE(form->frStep->laStep->text(), QString("Step 4 of 4"));
    QCOMPARE(form->frBottom->btnNext->text(), QString("Import"));
    QCOMPARE(form->paImage->parentWidget(), form->tsFinish);
    form->SetStep(2);
    // Back on step 2 with no files, Next is disabled.
    QVERIFY(!NextEnabled(*form));  // no files yet
  }

  void nextRulesOnStep1_data() {
    // A local connection needs only a login; a remote one needs a host as well.
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("next");
    QTest::newRow("local with login") << false << "" << "root" << true;
    QTest::newRow("local, empty login") << false << "" << "" << false;
    QTest::newRow("remote, empty host") << true << "" << "root" << false;
    QTest::newRow("remote with host") << true << "db.example" << "root" << true;
    QTest::newRow("remote, empty login") << true << "db.example" << "" << false;
  }
  void nextRulesOnStep1() {
    QFETCH(bool, remote);
    QFETCH(QString, host);
    QFETCH(QString, login);
    QFETCH(bool, next);
    auto form = OnStep1();
    QCOMPARE(CurrentPage(*form), QString("tsStep1"));
    // Button id 0 is local and 1 is remote.
    form->rgConnectTypeGroup->button(remote ? 1 : 0)->click();
    form->edHost->setEditText(host);
    form->edLogin->setText(login);
    QCOMPARE(NextEnabled(*form), next);
  }

  // The connection step's captions as the user reads them ("Authorization" spelt right).
  void connectionStepCaptions() {
    auto form = OnStep1();
    const std::pair<const char*, const char*> labels[] = {{"laConnectionInfo", "Connection Info"},
                                                          {"laHost", "Connection Host"},
                                                          {"laPort", "Connection Port"},
                                                          {"laLogin", "Login"},
                                                          {"laPassword", "Password"}};
    // QVERIFY2 names the missing widget when findChild finds none under tsStep1.
    for (const auto& [name, caption] : labels) {
      auto* label = form->tsStep1->findChild<QLabel*>(name);
      QVERIFY2(label, name);
      QCOMPARE(label->text(), QString(caption));
    }
    const std::pair<const char*, const char*> groups[] = {{"rgConnectType", "Connection Type"},
                                                          {"gbAuthorization", "Authorization"}};
    for (const auto& [name, caption] : groups) {
      auto* group = form->tsStep1->findChild<QGroupBox*>(name);
      QVERIFY2(group, name);
      QCOMPARE(group->title(), QString(caption));
    }
  }

  void localAndRemoteSwitching() {
    // Two hosts, one remote port and one local socket, with a remote connection to beta and port
    // 3310.
    home_->WriteSettings(
        "[HOSTS]\nItem_0=alpha\nItem_1=beta\n\n[PORTS]\nItem_0=3310\n\n[LOCALPORTS]\nItem_0=/run/a.sock\n\n"
        "[CONNECTION]\nRemote=1\nHost=beta\nPort=3310\nLogin=me\n\n");
    auto form = OnStep1();
    QCOMPARE(form->rgConnectTypeGroup->checkedId(), 1);
    QCOMPARE(form->edHost->currentText(), QString("beta"));
    QCOMPARE(form->edPort->currentText(), QString("3310"));
    QCOMPARE(form->edLogin->text(), QString("me"));
    QCOMPARE(form->edHost->count(), 2);
    QVERIFY(form->edHost->isEnabledTo(form->tsStep1));

    // Switching to local shows "localhost" in a disabled host box and lists the local sockets in
    // the port box, while Prefs().Host keeps beta.
    form->rgConnectTypeGroup->button(0)->click();
    QVERIFY(!form->Prefs().Remote);
    QCOMPARE(form->edHost->currentText(), QString("localhost"));
    QVERIFY(!form->edHost->isEnabledTo(form->tsStep1));
    QVERIFY(!form->laHost->isEnabledTo(form->tsStep1));
    QCOMPARE(form->edPort->count(), 1);
    QCOMPARE(form->edPort->itemText(0), QString("/run/a.sock"));
    QCOMPARE(form->Prefs().Host, std::string("beta"));  // a local host is not stored

    // Switching back restores beta and the remote port list, and editing the host text updates
    // Prefs().Host at once.
    form->rgConnectTypeGroup->button(1)->click();
    QCOMPARE(form->edHost->currentText(), QString("beta"));
    QCOMPARE(form->edPort->itemText(0), QString("3310"));
    form->edHost->setEditText("gamma");
    QCOMPARE(form->Prefs().Host, std::string("gamma"));
  }

  void remoteLocalhostFailsLocallyWithTheNormalizedPort() {
    // No server at that socket: the connect fails, the type switched to local before it.
    auto form = OnStep1();
    form->rgConnectTypeGroup->button(1)->click();
    form->edHost->setEditText("LOCALHOST");
    form->edPort->setEditText(QString::fromStdString(home_->Path + "/none.sock"));
    QString message;
    // The handler is registered before the click because the message box opens modally while the
    // click is handled; it keeps the text and closes the box.
    WhenModal([&](QWidget* box) {
      message = static_cast<QMessageBox*>(box)->text();
      box->close();
    });
    QTest::mouseClick(form->frBottom->btnNext, Qt::LeftButton);
    QTRY_VERIFY(!message.isEmpty());
    // The failed connect leaves the form on step 1 with the type switched to local and the status
    // line empty. No [CONNECTION] section is written to the settings.
    QCOMPARE(form->Step(), 1);
    QCOMPARE(form->rgConnectTypeGroup->checkedId(), 0);
    QVERIFY(!form->Prefs().Remote);
    QVERIFY(form->ConnectionChanged);
    QCOMPARE(form->frBottom->laStatus_01->text(), QString());
    QVERIFY(home_->ReadSettings().find("[CONNECTION]") == std::string::npos);
    // The page shows the local connection that was tried, as a click on Local leaves it.
    QCOMPARE(form->edHost->currentText(), QString("localhost"));
    QVERIFY(!form->edHost->isEnabledTo(form->tsStep1));
    QVERIFY(!form->laHost->isEnabledTo(form->tsStep1));
    QCOMPARE(form->edPort->currentText(), QString::fromStdString(home_->Path + "/none.sock"));
  }

  void settingsProblemsShownAtStart() {
    // Each case prepares a fresh home before the form is built, so the problem is met when the
    // form reads its settings. The message must contain the expected text and the settings file's
    // path, and the affected values fall back to DefaultImportMode 0 and five extensions.
    struct Case {
      const char* Name;
      std::function<void(const TFreshHome&)> Prepare;
      QString Expected;
    };
    const Case cases[] = {
        {"values out of range",
         [](const TFreshHome& h) { h.WriteSettings("[PREFERENCES]\nDefaultImportMode=9\n\n[EXTENSIONS]\n.abc=7\n"); },
         "their defaults are used: DefaultImportMode, EXTENSIONS .abc"},
        {"unreadable file", [](const TFreshHome& h) { std::filesystem::create_directories(h.SettingsFile()); },
         "Cannot open file "},
    };
    for (const Case& c : cases) {
      home_.reset();  // HOME back first, so the new home takes its place
      home_ = std::make_unique<TFreshHome>();
      c.Prepare(*home_);
      QString message;
      WhenModal([&](QWidget* box) {
        message = static_cast<QMessageBox*>(box)->text();
        box->close();
      });
      auto form = NewForm();
      QVERIFY2(message.contains(c.Expected), qPrintable(QString(c.Name) + ": " + message));
      QVERIFY2(message.contains(QString::fromStdString(home_->SettingsFile())), qPrintable(message));
      QCOMPARE(int(form->Prefs().DefaultImportMode), 0);
      QCOMPARE(form->Prefs().Extensions.Count(), 5);
    }
  }

  void helpButtonAndF1OpenTheStepPage() {
    // A fake "konqueror" alone on PATH writes its address into a log and ends.
    const std::string log = home_->Path + "/browser.log";
    std::filesystem::create_directories(home_->Path + "/bin");
    // The script appends its first argument and a newline to the log; owner_all makes it
    // executable.
    std::ofstream(home_->Path + "/bin/konqueror") << "#!/bin/sh\necho \"$1\" >> " << log << "\n";
    std::filesystem::permissions(home_->Path + "/bin/konqueror", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(home_->Path + "/bin"));
    TSimpleHelpViewer viewer(ProgramHelpPath());
    InstallHelpViewer(&viewer);
    auto form = NewForm();
    // On step 1 the help button opens index20.
    form->frBottombtnNextClick();
    QTest::mouseClick(form->frBottom->btnHelp, Qt::LeftButton);
    const std::string page = ProgramHelpPath() + "index20.html\n";
    // The fake browser is a process of its own: on a loaded machine it may take more than 5 s.
    constexpr int browserWaitMs = 20000;
    QTRY_COMPARE_WITH_TIMEOUT(TFreshHome::Read(log), page, browserWaitMs);
    // The form must be the active window for F1 to reach it.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    QTRY_COMPARE_WITH_TIMEOUT(TFreshHome::Read(log), page + page, browserWaitMs);
    bool dialogSeen = false;
    // The handler runs while the preferences dialog is open inside trigger(). F1 there opens
    // index80, and dialogSeen confirms which dialog the modal was.
    WhenModal([&](QWidget* dialog) {
      dialogSeen = qobject_cast<TfmPreferences*>(dialog) != nullptr;
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      QTest::keyClick(dialog, Qt::Key_F1);
      QTRY_COMPARE_WITH_TIMEOUT(TFreshHome::Read(log), page + page + ProgramHelpPath() + "index80.html\n",
                                browserWaitMs);
      static_cast<QDialog*>(dialog)->reject();
    });
    form->actPreferences->trigger();
    QVERIFY(dialogSeen);
    // After the dialog closes, no further page has been opened.
    QCOMPARE(TFreshHome::Read(log), page + page + ProgramHelpPath() + "index80.html\n");
    InstallHelpViewer(nullptr);
    qputenv("PATH", path);
  }

  // Help that no browser can show says so, naming the page's file: with no browser at all, and with
  // an xdg-open that finds no method (it ends at once with status 3, as xdg-open does without a desktop).
  void helpWithoutABrowserSaysSo_data() {
    // An empty string leaves no script in the folder, so PATH holds no browser; otherwise xdg-open
    // is a script that exits with status 3.
    QTest::addColumn<QString>("xdgOpen");
    QTest::newRow("no browser") << QString();
    QTest::newRow("xdg-open without a method")
        << QString("#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n");
  }
  void helpWithoutABrowserSaysSo() {
    QFETCH(QString, xdgOpen);
    const std::string bin = home_->Path + "/bin";
    std::filesystem::create_directories(bin);
    if (!xdgOpen.isEmpty()) {
      std::ofstream(bin + "/xdg-open") << xdgOpen.toStdString();
      std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin));
    TSimpleHelpViewer viewer(ProgramHelpPath());
    InstallHelpViewer(&viewer);
    auto form = NewForm();
    QString message;
    WhenModal([&](QWidget* box) {
      message = static_cast<QMessageBox*>(box)->text();
      box->close();
    });
    QTest::mouseClick(form->frBottom->btnHelp, Qt::LeftButton);
    // PATH and the viewer are restored before the check, so a failing QVERIFY2, which returns at
    // once, does not leave them changed for later tests.
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 20000);
    InstallHelpViewer(nullptr);
    qputenv("PATH", path);
    // The message must carry the step 0 page under the program directory's help folder on a line
    // of its own.
    QVERIFY2(message.contains("\n" + QCoreApplication::applicationDirPath() + "/help/index10.html\n"),
             qPrintable(message));
  }

  // Every step, and on the files step every tab of the options frame, has a help page, and each tab's
  // page names every control that the tab shows (the step's page those of the file list).
  void helpPageForEveryStepAndTab() {
    auto form = NewForm();
    // Each step's keyword must have a page file.
    for (int step = 0; step <= 4; ++step) {
      form->SetStep(step);
      QVERIFY2(QFileInfo::exists(HelpPage(form->HelpKeyword())), form->HelpKeyword().c_str());
    }
    // With a database and no file selected, the keyword stays "30". Page 30 must name the captions
    // of tsMap outside the options frame and the step frame, and the texts of the add and remove
    // actions.
    form->Databases().Add().Name = "shop";
    form->SetStep(2);
    TfrImportOptions* frame = form->frImportOptions;
    QCOMPARE(form->HelpKeyword(), std::string("30"));  // no file selected: the step's own page
    QStringList missing = MissingCaptions(form->tsMap, {frame, form->frStep}, form->HelpKeyword());
    for (QAction* action : {form->actAddFile, form->actRemFile})
      if (!HelpText(form->HelpKeyword()).contains(action->text())) missing << action->text();

    TkvImportFile& file = form->Files().AddFile(iftCSV, 0, WizardFixture("semicolon.csv"), "items");
    file.FieldNames = {"ID", "NAME", "CITY"};
    form->AddFileItem(file);
    // Selecting a file shows the options frame, whose tabs then set their own keywords.
    form->lstFiles->setCurrentRow(0);
    std::set<std::string> tabKeywords;
    // Every tab of every tab widget in the frame must have an existing page of its own, other than
    // "30", that names the tab. Together the tabs use exactly keywords 31 to 34.
    for (QTabWidget* tabs : frame->findChildren<QTabWidget*>()) {
      for (int i = 0; i < tabs->count(); ++i) {
        ShowTab(tabs->widget(i));
        const std::string keyword = form->HelpKeyword();
        QVERIFY2(keyword != "30" && QFileInfo::exists(HelpPage(keyword)), qPrintable(tabs->tabText(i)));
        tabKeywords.insert(keyword);
        if (!HelpText(keyword).contains(tabs->tabText(i))) missing << tabs->tabText(i);
      }
    }
    QCOMPARE(tabKeywords, (std::set<std::string>{"31", "32", "33", "34"}));
    // Each of these pages is shown in turn, and its captions are checked against the page of the
    // keyword it then gives.
    for (QWidget* page : std::initializer_list<QWidget*>{frame->tsMap, frame->tshBaseFormats, frame->tshDataFormats,
                                                         frame->tshCommitOptions, frame->tshImportMode,
                                                         frame->tshKeyColumns}) {
      ShowTab(page);
      missing << MissingCaptions(page, {}, form->HelpKeyword());
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
  }

  void skipScriptStep() {
    auto form = NewForm();
    // With SkipScriptStep, Next from step 2 goes to 4 and Back from 4 returns to 2. Once it is
    // cleared, Next goes to 3, so the flag is read on each click.
    form->Prefs().SkipScriptStep = true;
    form->SetStep(2);
    form->frBottombtnNextClick();
    QCOMPARE(form->Step(), 4);
    form->frBottombtnBackClick();
    QCOMPARE(form->Step(), 2);
    form->Prefs().SkipScriptStep = false;
    form->frBottombtnNextClick();
    QCOMPARE(form->Step(), 3);
  }

  void quitQuestion_data() {
    QTest::addColumn<bool>("confirm");
    // The answer is kept as an int and turned back into a StandardButton when it is clicked.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("no question") << false << 0 << true;
    QTest::newRow("OK") << true << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel") << true << int(QMessageBox::Cancel) << false;
  }
  // The question appears only when ConfirmQuit is on. The settings file exists afterwards exactly
  // when the window closed, so it is written on close and not after Cancel.
  void quitQuestion() {
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    auto form = NewForm();
    form->Prefs().ConfirmQuit = confirm;
    QString question;
    if (confirm) {
      WhenModal([&](QWidget* box) {
        auto* message = static_cast<QMessageBox*>(box);
        question = message->text();
        message->button(QMessageBox::StandardButton(answer))->click();
      });
    }
    form->close();
    if (confirm) QCOMPARE(question, QString("Are you sure you wish to quit Kelvado Wizard?"));
    QCOMPARE(form->isVisible(), !closes);
    QCOMPARE(std::filesystem::exists(home_->SettingsFile()), closes);
  }

  void finishPageBoxesSaveAtOnce() {
    auto form = NewForm();
    form->SetStep(4);
    QVERIFY(!form->chCloseProgress->isEnabledTo(form->tsFinish));  // the log is viewed by default
    struct Case {
      QCheckBox* Box;
      const char* Line;
    };
    // Order matters: chCloseProgress stays disabled until chViewLog is unchecked, and a click on a
    // disabled box does nothing. Each click must reach the settings file at once.
    for (const Case& c : {Case{form->chViewLog, "ViewLog=0\n"}, Case{form->chCloseProgress, "CloseProgress=1\n"},
                          Case{form->chContinueImport, "ContinueImport=0\n"}}) {
      c.Box->click();
      QVERIFY2(home_->ReadSettings().find(c.Line) != std::string::npos, c.Line);
    }
    QVERIFY(form->chCloseProgress->isEnabledTo(form->tsFinish));
    QVERIFY(!form->Prefs().ViewLog && form->Prefs().CloseProgress && !form->Prefs().ContinueImport);
  }

  // The menu starts hidden, and with an empty recent list the reopen item is hidden. Once a recent
  // entry exists it shows on every step; load and reopen are enabled only on steps 0 and 1, while
  // save and preferences stay enabled throughout.
  void toolsMenuPerStep() {
    auto form = NewForm();
    QVERIFY(!form->pmTools->isVisible());
    form->pmToolsPopup();
    QVERIFY(!form->miReopenTemplate->isVisible());
    form->Prefs().Templates.Add("/tmp/a&b.itm");
    for (int step = 0; step <= 4; ++step) {
      form->SetStep(step);
      form->pmToolsPopup();
      const bool early = step <= 1;
      QCOMPARE(form->miLoadTemplate->isEnabled(), early);
      QCOMPARE(form->miReopenTemplate->isEnabled(), early);
      QVERIFY(form->miSaveTemplate->isEnabled());
      QVERIFY(form->miPreferences->isEnabled());
      QVERIFY(form->miReopenTemplate->isVisible());
    }
    const QList<QAction*> items = form->pmTools->actions();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], form->miSaveTemplate);
    QCOMPARE(items[3], form->miReopenTemplate);
    QCOMPARE(form->miPreferences->text(), QString("Preferences..."));
    const QList<QAction*> recent = form->miReopenTemplate->menu()->actions();
    QCOMPARE(recent.size(), 1);
    // The '&' in the path is doubled so the menu shows it literally instead of taking it as a
    // shortcut marker.
    QCOMPARE(recent[0]->text(), QString("/tmp/a&&b.itm"));

    form->frBottombToolsClick();
    QTRY_VERIFY(form->pmTools->isVisible());
    const QPoint button = form->frBottom->bTools->mapToGlobal(QPoint(0, 0));
    // The popup opens 16 pixels left of the Tools button's left edge.
    QCOMPARE(form->pmTools->x(), button.x() - 16);
    form->pmTools->close();
  }

  // OK saves the chosen values, adding a trailing '/' to the log directory, and reopening the
  // dialog shows them. Reset only changes the dialog, and Cancel leaves the settings file byte for
  // byte as saved and SkipScriptStep still set.
  void preferencesRoundTrip() {
    auto form = NewForm();
    WhenModal([](QWidget* modal) {
      auto* dialog = static_cast<TfmPreferences*>(modal);
      QCOMPARE(dialog->size(), QSize(594, 383));
      QVERIFY(dialog->chImportToViews->isHidden());
      QStringList modes;
      for (QAbstractButton* button : dialog->rgDefaultImportModeGroup->buttons()) modes << button->text();
      QCOMPARE(modes, QStringList({"Insert All", "Insert New", "Update", "Update Or Insert", "Delete",
                                   "Delete Or Insert"}));
      // Button ids 1 and 3 become stored values 1 and 3, as the checks below show.
      dialog->rgDefaultImportTypeGroup->button(1)->click();
      dialog->rgDefaultImportModeGroup->button(3)->click();
      dialog->chSkipScriptStep->click();
      dialog->edSQLLogDirectory->SetText("/tmp/x");
      QTest::keyClick(dialog, Qt::Key_Return);  // bOk is the default button
    });
    form->actPreferences->trigger();
    QCOMPARE(int(form->Prefs().DefaultImportType), 1);
    QCOMPARE(int(form->Prefs().DefaultImportMode), 3);
    QVERIFY(form->Prefs().SkipScriptStep);
    const std::string saved = home_->ReadSettings();
    for (const char* line : {"DefaultImportType=1\n", "DefaultImportMode=3\n", "SkipScriptStep=1\n",
                             "SQLLogDirectory=/tmp/x/\n"})
      QVERIFY2(saved.find(line) != std::string::npos, line);

    WhenModal([](QWidget* modal) {
      auto* dialog = static_cast<TfmPreferences*>(modal);
      QCOMPARE(dialog->rgDefaultImportTypeGroup->checkedId(), 1);
      QCOMPARE(dialog->edSQLLogDirectory->Text(), std::string("/tmp/x/"));
      dialog->bReset->click();
      QCOMPARE(dialog->rgDefaultImportTypeGroup->checkedId(), 0);
      QVERIFY(!dialog->chSkipScriptStep->isChecked());
      dialog->bCancel->click();
    });
    form->actPreferences->trigger();
    QCOMPARE(home_->ReadSettings(), saved);
    QVERIFY(form->Prefs().SkipScriptStep);
  }

  void stepPagesFitTheWindow() {
    auto form = NewForm();
    for (int step = 0; step <= 4; ++step) {
      form->SetStep(step);
      QStringList outside;
      // QTRY repeats the check so that the layout can settle after the step change.
      QTRY_VERIFY2((outside = OutsideTheirParent(form.get())).isEmpty(),
                   qPrintable(QString("step %1: ").arg(step) + outside.join("; ")));
    }
  }

  // In the 663x531 window every page of the options frame shows whole, for a file of each type.
  void optionsPagesFitTheWindow() {
    auto form = NewForm();
    // Four files of different types are listed. Each is selected in turn and its current mapping
    // page is checked, then every tab page that ForEachOptionsTabPage visits is checked with the
    // last file still selected.
    form->Databases().Add().Name = "shop";
    form->SetStep(2);
    const std::pair<unsigned char, const char*> sources[] = {
        {iftTXT, "fixed_width.txt"}, {iftCSV, "semicolon.csv"}, {iftDBF, "people.dbf"}, {iftXLS, "used_b2_d6.xls"}};
    for (auto [type, fixture] : sources) {
      TkvImportFile& file = form->Files().AddFile(type, 0, WizardFixture(fixture), "items");
      file.FieldNames = {"ID", "NAME", "CITY"};
      form->AddFileItem(file);
    }
    TfrImportOptions* frame = form->frImportOptions;
    const auto expectInside = [&](const QString& what) {
      QStringList outside;
      QTRY_VERIFY2((outside = OutsideTheirParent(form->tsMap)).isEmpty(), qPrintable(what + ": " + outside.join("; ")));
    };
    for (int row = 0; row < 4; ++row) {
      form->lstFiles->setCurrentRow(row);
      QVERIFY(frame->isVisible());
      expectInside(frame->pgMap->currentWidget()->objectName());
    }
    ForEachOptionsTabPage(frame, [&](QWidget* page) { expectInside(page->objectName()); });
  }

  // Files listed before the files page was first laid out (a loaded template) and a file added on it:
  // every caption is shortened to the list's width alike, its file name whole.
  void fileCaptionsFitTheList() {
    // The deep folder makes full captions too long for the list. Three files come from a template
    // and one is added on the page, and all four must fit.
    const std::string folder = home_->Path + "/a folder with a rather long name/and another level/and one more/";
    std::filesystem::create_directories(folder);
    std::string text;
    for (int i = 0; i < 3; ++i)
      text += "[FILE_0" + std::to_string(i) + "]\nDatabase=shop\nTable=items\nFileName=" + folder + "source_" +
              std::to_string(i) + ".csv\nImportType=3\n\n";
    const std::string file = home_->Path + "/long.itm";
    std::ofstream(file) << text;
    auto form = NewForm();
    form->LoadTemplateFile(file);
    form->FillFileList();  // as entering the step does, before the page shows
    form->SetStep(2);
    TkvImportFile& added = form->Files().AddFile(iftCSV, 0, folder + "source_3.csv", "items");
    form->AddFileItem(added);
    QCOMPARE(form->lstFiles->count(), 4);
    QStringList problems;
    QTRY_VERIFY2((problems = FileCaptionsNotFitting(*form, "source_%1.csv")).isEmpty(), qPrintable(problems.join("; ")));
  }
};

KV_WIZARD_TEST_MAIN(WizardFormTest)
#include "wizard_form_test.moc"

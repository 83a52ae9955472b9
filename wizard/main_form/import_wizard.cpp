/*
 * Builds and drives the wizard window: a stack of five pages (welcome, connection, files, scripts,
 * finish) above the button bar, with step_ choosing the page shown. The constructor builds every
 * page, creates the server connection and the job, and loads the preferences into the finish
 * page's checkboxes; FormCreate then starts at step 0 and wires the signals. SetStep stores the
 * step and fires OnStepChange, which ChangeStep uses to move the shared step header and image
 * panel onto the new page and to refresh the help keyword and buttons. Next and Back may skip the
 * scripts page, and closing can ask for confirmation before the preferences are saved.
 */
#include "wizard/main_form/import_wizard.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "import/jobs/server_operations.h"
#include "platform/errors.h"
#include "platform/string_utils.h"
#include "wizard/failure_display.h"
#include "wizard/help_system.h"
#include "wizard/image_lists.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/step_frame.h"
#include "wizard/main_form/wizard_pages.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/progress/import_progress.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/list_functions.h"
#include "wizard/wizard_fonts.h"

namespace {

constexpr int FormWidth = 663;
constexpr int FormHeight = 531;
// Help keywords of pages 0 to 4, indexed by pgMain's current index; outside that range
// SetHelpKeyword uses an empty keyword.
const char* const StepKeywords[] = {"10", "20", "30", "40", "50"};

}  // namespace

// With CustomizeWindowHint only the listed hints apply: a title bar with system menu, minimize and
// close but no maximize, matching the fixed size set below.
TfmImportWizard::TfmImportWizard(const QStringList& arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      arguments_(arguments) {
  setObjectName("fmImportWizard");
  setFont(LucidaFont());
  setFixedSize(FormWidth, FormHeight);

  pgMain = new QStackedWidget(this);
  pgMain->setObjectName("pgMain");
  tsStart = NewWizardPage(pgMain, "tsStart");
  tsStep1 = NewWizardPage(pgMain, "tsStep1");
  tsMap = NewWizardPage(pgMain, "tsMap");
  TabSheet1 = NewWizardPage(pgMain, "TabSheet1");
  tsFinish = NewWizardPage(pgMain, "tsFinish");
  // frStep starts on tsStart, but ChangeStep reinserts it at the top of whichever page is shown,
  // so one header serves every step.
  frStep = new TfrStep(tsStart);
  frBottom = new TfrBottom(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pgMain, 1);
  layout->addWidget(frBottom);

  BuildStartPage();
  BuildConnectionPage();
  BuildFinishPage();
  BuildToolsMenu();
  BuildFilesPage();
  BuildScriptsPage();
  BuildTemplateDialogs();

  CreateConnection();
  databases_ = std::make_unique<TkvImportDatabases>();
  files_ = std::make_unique<TkvImportFiles>();
  // files_ refers to databases_ without owning it; the destructor resets files_ first, so the
  // pointer never outlives its target.
  files_->Databases = databases_.get();
  TemplateLoaded = false;
  setWindowTitle(WizardCaption);
  setWindowIconText(WizardCaption);
  const QString icon = QCoreApplication::applicationDirPath() + "/Kelvado.png";
  if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  QCoreApplication::setApplicationName(ApplicationTitle);
  prefs_ = std::make_unique<TKelvadoPreferences>();
  // A settings file that cannot be read, or values out of range, are reported; the wizard goes on
  // with the defaults.
  Guarded([this] {
    // Load returns the keys whose values it rejected; throwing inside Guarded is how they reach
    // the user, joined as "A, B" for rejected keys A and B.
    const std::vector<std::string> rejected = prefs_->Load();
    if (rejected.empty()) return;
    std::string keys;
    for (const std::string& key : rejected) keys += (keys.empty() ? "" : ", ") + key;
    throw Exception(Format("Values out of range in %s, their defaults are used: %s", SettingsFileName().c_str(),
                           keys.c_str()));
  });
  for (auto [box, value] : {std::pair{chViewLog, prefs_->ViewLog}, std::pair{chCloseProgress, prefs_->CloseProgress},
                            std::pair{chContinueImport, prefs_->ContinueImport}, std::pair{chFilter, prefs_->Filter},
                            std::pair{chAutoFill, prefs_->AutoFill}}) {
    // Signals are blocked while each box takes its stored value, so no toggled handler writes back
    // into the preferences.
    const QSignalBlocker blocker(box);
    box->setChecked(value);
  }
  // Close progress is offered only while View log is off.
  chCloseProgress->setEnabled(!prefs_->ViewLog);
  prefs_->LoadDatabases();

  FormCreate();
  // Centres the fixed-size window on the primary screen's available area; nothing moves when no
  // screen is reported.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfmImportWizard::~TfmImportWizard() {
  // The files step is released while the job it edits still exists; then preferences, files and
  // databases go, and the shared connection last.
  ReleaseFilesStep();
  prefs_.reset();
  files_.reset();
  databases_.reset();
  try {
    FreeConnection();
  } catch (...) {
    // Closing the server connection failed: the program ends anyway and the server rolls back.
  }
}

void TfmImportWizard::FormCreate() {
  // OnStepChange is set before SetStep(0), so the first call already lays out the welcome page
  // with its header and image.
  OnStepChange = [](TfmImportWizard* form) { form->ChangeStep(); };
  SetStep(0);
  UpdateButtons();
  imgMain->setPixmap(ResourcePixmap("LOGO"));
  laDescription->setText(
      "This Wizard helps you to import data from MS Excel, DBF, TXT and CSV files to MySQL database tables.");
  for (auto [link, address] : {std::pair{laHomePage, HomePageAddress()}, std::pair{laSupportPage, SupportPageAddress()}})
    link->setText(QString("<a href=\"%1\">%1</a>").arg(ToQt(address).toHtmlEscaped()));
  // Starting true makes the first Next from the connection step always connect.
  ConnectionChanged = true;
  SetHelpKeyword();

  // Next, Back, Tools and the input handlers run inside Guarded, so an exception thrown from them
  // is caught there instead of leaving the Qt event loop; Help and the links are called directly.
  connect(frBottom->btnNext, &QPushButton::clicked, this, [this] { Guarded([this] { frBottombtnNextClick(); }); });
  connect(frBottom->btnBack, &QPushButton::clicked, this, [this] { Guarded([this] { frBottombtnBackClick(); }); });
  connect(frBottom->btnHelp, &QPushButton::clicked, this, [this] { frBottombtnHelpClick(); });
  // Close goes through close(), so closeEvent's running-import and quit checks apply as they do
  // for the title-bar button.
  connect(frBottom->btnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(frBottom->bTools, &QPushButton::clicked, this, [this] { Guarded([this] { frBottombToolsClick(); }); });
  connect(laHomePage, &QLabel::linkActivated, this, [this] { laHomePageClick(); });
  connect(laSupportPage, &QLabel::linkActivated, this, [this] { laSupportPageClick(); });
  connect(rgConnectTypeGroup, &QButtonGroup::idClicked, this, [this] { Guarded([this] { rgConnectTypeClick(); }); });
  connect(edHost, &QComboBox::editTextChanged, this, [this](const QString& t) { Guarded([&] { edHostChange(t); }); });
  connect(edPort, &QComboBox::editTextChanged, this, [this](const QString& t) { Guarded([&] { edPortChange(t); }); });
  connect(edLogin, &QLineEdit::textChanged, this, [this](const QString& t) { Guarded([&] { edLoginChange(t); }); });
  connect(edPassword, &QLineEdit::textChanged, this, [this](const QString& t) { Guarded([&] { edPasswordChange(t); }); });
  connect(chContinueImport, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chContinueImportClick(on); }); });
  connect(chViewLog, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chViewLogClick(on); }); });
  connect(chCloseProgress, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chCloseProgressClick(on); }); });
  // A callable is bound, so the keyword is read when the key is pressed rather than now.
  BindHelpKey(this, [this] { return HelpKeyword(); });
  frBottom->btnNext->setFocus();
}

void TfmImportWizard::SetStep(int step) {
  if (step != step_) step_ = step;
  if (OnStepChange) OnStepChange(this);
}

void TfmImportWizard::ChangeStep() {
  QWidget* page = pgMain->widget(step_);
  // Inserting at index 0 moves frStep out of the previous page's layout and to the top of this
  // page.
  PageColumn(page)->insertWidget(0, frStep);
  // Only the welcome page (0) and the finish page (4) show the image panel, at the start of the
  // page's row.
  if (step_ == 0 || step_ == 4) PageRow(page)->insertWidget(0, paImage);
  frStep->UpdateStep(step_);
  pgMain->setCurrentIndex(step_);
  SetHelpKeyword();
  UpdateButtons();
}

void TfmImportWizard::SetHelpKeyword() {
  const int page = pgMain->currentIndex();
  // Example: page 2 gives "30"; index -1, an empty stack, gives "".
  helpKeyword_ = page >= 0 && page <= 4 ? StepKeywords[page] : "";
}

std::string TfmImportWizard::HelpKeyword() const {
  // On the files page with at least one file selected, the options frame supplies the keyword of
  // its own tab.
  if (pgMain->currentWidget() == tsMap && SelectedCount(lstFiles) > 0) return frImportOptions->HelpKeyword();
  return helpKeyword_;
}

void TfmImportWizard::UpdateButtons() {
  frBottom->btnBack->setEnabled(step_ > 0);
  bool next = true;
  // Next is enabled on every step except the connection step without a complete connection and the
  // files step before FilesReady.
  if (step_ == 1) next = IsConnectionComplete();
  if (step_ == 2) next = FilesReady;
  frBottom->btnNext->setEnabled(next);
  frBottom->btnNext->setText(step_ == 4 ? "Import" : "Next >");
}

bool TfmImportWizard::IsConnectionComplete() const {
  // A login is always required; a remote connection also needs a host, a local one needs neither
  // host nor password.
  if (prefs_->Login.empty()) return false;
  return !(prefs_->Remote && prefs_->Host.empty());
}

void TfmImportWizard::frBottombtnNextClick() {
  // Leaving step 1 connects first; if that throws, the step does not advance.
  if (step_ == 1) LeaveConnectionStep();
  if (step_ == 4) {
    RunImport();
  } else {
    // With SkipScriptStep, Next from the files step (2) goes straight to step 4, passing the
    // scripts page; Back from 4 does the same in reverse.
    const int increment = step_ == 2 && prefs_->SkipScriptStep ? 2 : 1;
    // PrepareFilesStep runs only on arriving at step 2, which happens only from step 1.
    if (step_ + increment == 2) PrepareFilesStep();
    SetStep(step_ + increment);
  }
  // Reached only after moving from step 0 to 1, so the connection fields are filled on arrival.
  if (step_ == 1) ShowConnectionSettings();
  UpdateButtons();
}

void TfmImportWizard::frBottombtnBackClick() {
  // Back is disabled on step 0, so this never goes below 0.
  SetStep(step_ - (step_ == 4 && prefs_->SkipScriptStep ? 2 : 1));
}

void TfmImportWizard::frBottombtnHelpClick() { ShowHelpKeyword(HelpKeyword()); }

void TfmImportWizard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // FormShow runs on the first show only; later show events skip it.
  if (shownOnce_) return;
  shownOnce_ = true;
  Guarded([this] { FormShow(); });
}

void TfmImportWizard::FormShow() {
  if (arguments_.isEmpty()) return;
  QString name = arguments_.first();
  // A name without "/" is taken relative to the program's directory, e.g. "job" becomes the
  // directory plus "/job"; a file that does not exist is ignored.
  if (!name.contains('/')) name = QCoreApplication::applicationDirPath() + "/" + name;
  if (QFileInfo::exists(name)) LoadTemplateFile(FileNameFromQt(name));
}

bool TfmImportWizard::FormCloseQuery() {
  if (!prefs_->ConfirmQuit) return true;
  return QMessageBox::question(this, ApplicationTitle, "Are you sure you wish to quit Kelvado Wizard?",
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

void TfmImportWizard::closeEvent(QCloseEvent* event) {
  // A run on the stack works on the form's job: the form stays until the run is over.
  if (progressForm_ || !FormCloseQuery()) {
    event->ignore();
    return;
  }
  // A failed save is caught by Guarded and the window still closes.
  Guarded([this] { prefs_->Save(); });
  event->accept();
}

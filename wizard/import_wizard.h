#pragma once
// The wizard's one window: a welcome page and four steps (server connection, source files, scripts,
// run options) with the Back and Next rules, the connection step, the finish page's run options, the
// Tools menu, help and the quit question. It owns the job (databases and files), the preferences
// and, between its construction and destruction, the shared server objects.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "import/jobs/import_database.h"
#include "import/jobs/import_file.h"
#include "wizard/common/kelvado_preferences.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class TfrBottom;
class TfrStep;
class TfmImportProgress;

inline constexpr char WizardCaption[] = "Kelvado Wizard 1.5.0.3";

class TfmImportWizard : public QWidget {
  Q_OBJECT
 public:
  // arguments: the program's command line after the program name; the first names a template that
  // is loaded when the window is first shown.
  explicit TfmImportWizard(const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~TfmImportWizard() override;

  // Pages of pgMain (steps 0-4), the header moving from page to page, the image panel of steps 0
  // and 4, and the button bar.
  QStackedWidget* pgMain;
  QWidget* tsStart;
  QWidget* tsStep1;
  QWidget* tsMap;
  QWidget* TabSheet1;
  QWidget* tsFinish;
  TfrStep* frStep;
  TfrBottom* frBottom;
  QFrame* paImage;
  QLabel* imgMain;

  QLabel* laDescription;
  QLabel* laTip_00;
  QLabel* laProductInfo;
  QLabel* laHomePage_01;
  QLabel* laHomePage;
  QLabel* laSupportPage_01;
  QLabel* laSupportPage;

  QLabel* laConnectionInfo;
  QGroupBox* rgConnectType;
  QButtonGroup* rgConnectTypeGroup;  // ids 0 Local, 1 Remote
  QLabel* laHost;
  QComboBox* edHost;
  QLabel* laPort;
  QComboBox* edPort;
  QGroupBox* gbAuthorization;
  QLineEdit* edLogin;
  QLineEdit* edPassword;

  QCheckBox* chContinueImport;
  QCheckBox* chViewLog;
  QCheckBox* chCloseProgress;

  QMenu* pmTools;
  QAction* actSaveTemplate;
  QAction* actLoadTemplate;
  QAction* actPreferences;
  QAction* actReopenTemplate;
  QAction* miSaveTemplate;
  QAction* miLoadTemplate;
  QAction* miPreferences;
  QAction* miReopenTemplate;  // its menu lists the recent templates

  // State of the job and the steps.
  int Step() const { return step_; }
  std::function<void(TfmImportWizard*)> OnStepChange;
  TKelvadoPreferences& Prefs() const { return *prefs_; }
  TkvImportDatabases& Databases() const { return *databases_; }
  TkvImportFiles& Files() const { return *files_; }
  const std::string& Password() const { return password_; }
  bool ConnectionChanged = true;  // the settings changed since the last successful connect
  bool TemplateLoaded = false;
  bool FilesReady = false;
  const std::string& HelpKeyword() const { return helpKeyword_; }

  // Stores `step` and fires OnStepChange (also when the step is the same).
  void SetStep(int step);
  void UpdateButtons();
  bool IsConnectionComplete() const;
  void SetPassword(const std::string& text);

  // The buttons of the bar.
  void frBottombtnNextClick();
  void frBottombtnBackClick();
  void frBottombtnHelpClick();
  void frBottombToolsClick();

  // The connection step.
  void ShowConnectionSettings();
  void rgConnectTypeClick();
  void LeaveConnectionStep();

  // Tools menu.
  void pmToolsPopup();
  void actPreferencesExecute();

  // Hooks of the later steps: template load and save, entering the files step, the import run.
  void LoadTemplateFile(const std::string& fileName);
  void SaveTemplateFile(const std::string& fileName);
  void actLoadTemplateExecute();
  void actSaveTemplateExecute();
  void PrepareFilesStep();
  void RunImport();
  // Binds the run's handlers to the import component of `file`: whenever a file is added and
  // whenever the files step is entered.
  void BindRunHandlers(TkvImportFile& file);

  // The import run: its progress window (only while a run lasts), the SQL log of the file being
  // imported, and the import component's handlers.
  TfmImportProgress* ProgressForm() const { return progressForm_.get(); }
  TFileStream* SQLLogStream() const { return sqlLogStream_.get(); }
  int CurrentFileIndex = 0;
  void HandleImportRecord(TQImport* sender);
  void HandleImportError(TQImport* sender);
  void HandleImportCancel(TQImport* sender, bool& Continue);
  void HandleNeedCommit(TQImport* sender);
  void HandleAfterPost(TQImport* sender, TQImportRow& row);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Building the window.
  void BuildStartPage();
  void BuildConnectionPage();
  void BuildFinishPage();
  void BuildToolsMenu();
  void FormCreate();

  void ChangeStep();
  void SetHelpKeyword();
  void FormShow();
  bool FormCloseQuery();

  void edHostChange(const QString& text);
  void edPortChange(const QString& text);
  void edLoginChange(const QString& text);
  void edPasswordChange(const QString& text);
  void chContinueImportClick(bool checked);
  void chViewLogClick(bool checked);
  void chCloseProgressClick(bool checked);
  void actLoadTemplateUpdate();
  void actReopenTemplateUpdate();
  void laHomePageClick();
  void laSupportPageClick();

  // The steps of a run.
  void RunScripts(bool before);
  bool ImportFiles();  // answers whether the user aborted
  void OpenRunSQLLog(TkvImportFile& file, std::set<std::string>& usedPaths);
  bool ImportRowByRow(TkvImportFile& file);
  bool ImportInBulk(TkvImportFile& file);
  void FinishFileProgress(bool failed);
  void WaitForEndMark();

  std::unique_ptr<TkvImportDatabases> databases_;
  std::unique_ptr<TkvImportFiles> files_;
  std::unique_ptr<TKelvadoPreferences> prefs_;
  std::unique_ptr<TfmImportProgress> progressForm_;
  std::unique_ptr<TFileStream> sqlLogStream_;
  int committedRows_ = 0;  // rows of the current file reported by its last commit
  int step_ = 0;
  std::string password_;
  std::string helpKeyword_;
  QStringList arguments_;
  bool shownOnce_ = false;
};

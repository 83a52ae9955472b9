#pragma once
// wizard/main_form/: the wizard's window and its steps. The window's work is split by step and task
// over import_wizard_*.cpp; beside it the page layout, the step header and the button bar.
//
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
#include <vector>

#include "import/jobs/import_database.h"
#include "import/jobs/import_file.h"
#include "wizard/common/kelvado_preferences.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TfrBottom;
class TfrImportOptions;
class TfrStep;
enum TOptionCode : unsigned char;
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

  // The files step (page tsMap): the job's source files and the options frame of the selected ones.
  QToolBar* tbFiles;
  QAction* actAddFile;
  QAction* actRemFile;
  QToolButton* tbAdd;
  QToolButton* tbRemove;
  QCheckBox* chAutoFill;
  QMenu* pmFiles;
  QListWidget* lstFiles;  // an item holds its job item (FileOfItem)
  QFrame* paFileTypes;
  QComboBox* cmbFileType;
  QCheckBox* chFilter;
  QFrame* paTables;
  QLabel* laTable;
  QLabel* laTableSelected;
  QLabel* laDatabase;
  QLabel* laDBSelected;
  QPushButton* btnSelectTable;
  QWidget* pbText;  // hidden: its font measures the shortened file names
  QFrame* paOptions;
  TfrImportOptions* frImportOptions;
  QFileDialog* AddFileDlg;

  // The scripts page (TabSheet1): the scripts of each destination database.
  QLabel* laDatabases;
  QListWidget* lstDatabases;  // an item holds its database entry (DatabaseOfItem)
  QGroupBox* gbScripts;
  QLabel* laBeforeScript;
  QFrame* paBeforeScript;
  QToolBar* tbBeforeScript;
  QToolButton* tbtOpenBeforeScript;
  QToolButton* tbtSaveBeforeScript;
  QCheckBox* chBeforeScriptActive;
  QPlainTextEdit* mmBeforeScript;
  QLabel* laAfterImportScript;
  QFrame* paAfterScript;
  QToolBar* tbAfterScript;
  QToolButton* tbtOpenAfterScript;
  QToolButton* tbtSaveAfterScript;
  QCheckBox* chAfterScriptActive;
  QPlainTextEdit* mmAfterScript;
  QFileDialog* odScript;
  QFileDialog* sdScript;
  QFileDialog* odTemplate;
  QFileDialog* sdTemplate;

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
  bool AddingFiles = false;
  QListWidgetItem* CurrentDatabaseItem = nullptr;  // the scripts page's database being edited
  bool ScriptsUpdating = false;
  // The help page that Help and F1 open: the step's, or on the files step with a file selected, that
  // of the options tab shown.
  std::string HelpKeyword() const;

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

  // The files step.
  TkvImportFile* AddSourceFile(int importType, int databaseIndex, const std::string& tableName,
                               const std::string& fileName);
  void ShowFileOptions(TkvImportFile& file);
  void FillFileList();
  void AddFileItem(TkvImportFile& file);
  // Every caption of the list shortened to the list's width again: whenever that width changes (the
  // page laid out for the first time, a scroll bar coming or going).
  void ShortenFileCaptions();
  void UpdateSelectionControls();
  void SetFilesReady(bool value);
  bool AllFilesMapped() const;
  void HandleMapChanged(TfrImportOptions* sender, bool hasMap);
  void HandleOptionChanged(TfrImportOptions* sender, TOptionCode option);
  void frImportOptionsrgImportModeClick();
  void actAddFileExecute();
  void actRemFileExecute();
  void actRemFileUpdate();
  void btnSelectTableClick();
  void lstFilesChange(QListWidgetItem* item);
  void cmbFileTypeChange();
  void chFilterClick(bool checked);
  void chAutoFillClick(bool checked);
  // The job item of a list item of lstFiles, the database entry of an item of lstDatabases.
  static TkvImportFile* FileOfItem(const QListWidgetItem* item);
  static TkvImportDatabase* DatabaseOfItem(const QListWidgetItem* item);

  // The scripts page.
  void ShowScripts(const TkvImportDatabase& database);
  void lstDatabasesChange(QListWidgetItem* item);
  void chBeforeScriptActiveClick(bool checked);
  void mmBeforeScriptChange();
  void chAfterScriptActiveClick(bool checked);
  void mmAfterScriptChange();
  void tbtOpenBeforeScriptClick();
  void tbtSaveBeforeScriptClick();
  void tbtOpenAfterScriptClick();
  void tbtSaveAfterScriptClick();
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
  void BuildFilesPage();
  void BuildScriptsPage();
  void BuildTemplateDialogs();
  // Before the job goes: the lists' signals stop and the options frame, which edits a job item, goes.
  void ReleaseFilesStep();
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

  // Empties the job with the file list and the scripts page's list.
  void ClearJob();
  // The job's database entries, kept in step with lstDatabases.
  QListWidgetItem* AddDatabaseItem(TkvImportDatabase& database);
  void ClearDatabaseItems();
  void FreeDatabaseEntry(int index);
  int FileIndex(const TkvImportFile* file) const;
  // A file's name shortened to the list's width.
  QString FileCaption(const TkvImportFile& file) const;
  // The database the table dialog opens on when a file is added: the one chosen last, else that of
  // the job's last file.
  std::string DatabaseToOffer() const;
  // Moves `files` to the database entry named `name` (found without regard to case, or created).
  void MoveFilesToDatabase(const std::vector<TkvImportFile*>& files, const std::string& name);
  void ClearScripts();
  TkvImportDatabase* CurrentDatabase() const;
  // The steps of a run.
  void RunScripts(bool before);
  bool ImportFiles();  // answers whether the user aborted
  // Raises, naming the option and the file, when a bulk file or SQL log of the job is another file of
  // the run.
  void RefuseWhatTemplatesRefuse() const;
  void RefuseSharedOutputs();
  // Where the run writes an SQL log of that name: a name without "/" goes into the SQL log directory.
  std::string RunSQLLogPath(const std::string& name) const;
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
  std::string lastDatabase_;  // chosen last in the table dialog
  std::string helpKeyword_;
  QStringList arguments_;
  bool shownOnce_ = false;
};

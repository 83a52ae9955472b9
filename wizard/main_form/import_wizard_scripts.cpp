// The scripts page (step 3): the job's destination databases, kept in step with the job's database
// entries, and the before and after scripts of the one being edited, with their script files.
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/errors.h"
#include "platform/regular_file.h"
#include "platform/streams.h"
#include "platform/string_utils.h"
#include "platform/text_encoding.h"
#include "wizard/dialogs/file_dialog_filter.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/main_form/wizard_pages.h"
#include "wizard/options/page_widgets.h"
#include "wizard/scope_guards.h"
#include "wizard/wizard_fonts.h"

namespace {

// Pairs of description and pattern separated by '|'; ScriptDialog turns them into a Qt name filter
// through QtFileDialogFilter.
constexpr char ScriptFilter[] = "SQL scripts (*.sql)|*.sql|All files|*";
// The role under which each database list item holds an untyped pointer to its TkvImportDatabase.
// AddDatabaseItem stores the pointer and DatabaseOfItem reads it back.
constexpr int DatabaseRole = Qt::UserRole;

// Creates a toolbar button with a 16-pixel icon from the shared image list and a tooltip. The bar
// is its parent and holds it.
QToolButton* ScriptButton(QToolBar* bar, const char* name, TImage16 image, const char* hint) {
  auto* button = Named(new QToolButton(bar), name);
  button->setIcon(dmImportWizard().ImageList16[image]);
  button->setToolTip(hint);
  bar->addWidget(button);
  return button;
}

// A monospaced font with no wrapping keeps each script line on one row, the same as in the file.
QPlainTextEdit* ScriptMemo(const char* name) {
  auto* memo = Named(new QPlainTextEdit, name);
  memo->setFont(CourierFont());
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

// The open mode accepts only an existing file, and the save mode accepts any name. A name typed
// without a suffix gets ".sql". Each mode has one dialog, shared by the before and after scripts.
QFileDialog* ScriptDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = Named(new QFileDialog(owner), name);
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setDefaultSuffix("sql");
  dialog->setNameFilter(QtFileDialogFilter(ScriptFilter));
  return dialog;
}

// Runs a file dialog with a title; the chosen file name, or none when it was cancelled.
bool ChooseFile(QFileDialog* dialog, const char* title, std::string& fileName) {
  // The title is set on every call because the same dialog serves both scripts.
  dialog->setWindowTitle(title);
  // If the dialog is cancelled or nothing is selected, the function returns false and leaves
  // fileName unchanged.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
  fileName = FileNameFromQt(dialog->selectedFiles().first());
  return true;
}

// Shows a script in its memo, whose change handler runs: a last line end adds no empty line.
void ShowScriptLines(QPlainTextEdit* memo, const TStringList& lines) {
  // Text ends every line with a line end, so the lines "a" and "b" end with one after "b".
  // Dropping that last character keeps the memo from showing an empty third line. An empty list
  // stays empty.
  std::string text = lines.Text();
  if (!text.empty()) text.pop_back();
  // setPlainText fires the memo's textChanged. Outside ScriptsUpdating, that handler copies these
  // lines into the current database entry. This is how a loaded file reaches the entry.
  memo->setPlainText(ToQt(text));
}

// A script file's lines: LF ends a line (a CR before it goes).
void LoadScriptFile(QPlainTextEdit* memo, const std::string& fileName) {
  std::string bytes, reason;
  // Any result other than frrRead throws and leaves the memo unchanged. The exception reaches the
  // Guarded wrapper around the click slot.
  if (ReadRegularFile(fileName, bytes, reason) != frrRead)
    throw EFOpenError(Format("Cannot open file %s: %s", fileName.c_str(), reason.c_str()));
  TStringList lines;
  lines.SetText(DecodeTextFile(bytes));
  ShowScriptLines(memo, lines);
}

void SaveScriptFile(const QPlainTextEdit* memo, const std::string& fileName) {
  // The memo's text is written, not the entry's stored script. The change handlers keep the two in
  // step whenever a database is current.
  ReplaceRegularFile(fileName, MemoLines(memo).Text(), false);
}

}  // namespace

// Builds the database list and the two script sections, lays them out, creates the shared script
// dialogs and connects every signal. Each slot runs through Guarded.
void TfmImportWizard::BuildScriptsPage() {
  laDatabases = Named(new QLabel("Databases"), "laDatabases");
  lstDatabases = Named(new QListWidget, "lstDatabases");
  lstDatabases->setIconSize(QSize(16, 16));
  lstDatabases->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* databases = new QVBoxLayout;
  databases->addWidget(laDatabases);
  databases->addWidget(lstDatabases, 1);

  gbScripts = Named(new QGroupBox("Scripts"), "gbScripts");
  laBeforeScript = Named(new QLabel("Before Import Script"), "laBeforeScript");
  paBeforeScript = Named(new QFrame, "paBeforeScript");
  tbBeforeScript = Named(new QToolBar(paBeforeScript), "tbBeforeScript");
  tbtOpenBeforeScript = ScriptButton(tbBeforeScript, "tbtOpenBeforeScript", imOpen, "Open Before Import Script");
  tbtSaveBeforeScript = ScriptButton(tbBeforeScript, "tbtSaveBeforeScript", imSave, "Save Before Import Script");
  chBeforeScriptActive = Named(new QCheckBox("Active"), "chBeforeScriptActive");
  tbBeforeScript->addWidget(chBeforeScriptActive);
  mmBeforeScript = ScriptMemo("mmBeforeScript");
  laAfterImportScript = Named(new QLabel("After Import Script"), "laAfterImportScript");
  paAfterScript = Named(new QFrame, "paAfterScript");
  tbAfterScript = Named(new QToolBar(paAfterScript), "tbAfterScript");
  tbtOpenAfterScript = ScriptButton(tbAfterScript, "tbtOpenAfterScript", imOpen, "Open Afer Import Script");
  tbtSaveAfterScript = ScriptButton(tbAfterScript, "tbtSaveAfterScript", imSave, "Save After Import Script");
  chAfterScriptActive = Named(new QCheckBox("Active"), "chAfterScriptActive");
  tbAfterScript->addWidget(chAfterScriptActive);
  mmAfterScript = ScriptMemo("mmAfterScript");
  auto* scripts = new QVBoxLayout(gbScripts);
  // Both script sections get the same layout: a margin-free panel with its toolbar above a
  // stretching memo, then the label and the panel stacked in the group box.
  for (auto [label, panel, bar, memo] : {std::tuple{laBeforeScript, paBeforeScript, tbBeforeScript, mmBeforeScript},
                                         std::tuple{laAfterImportScript, paAfterScript, tbAfterScript, mmAfterScript}}) {
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    inside->addWidget(bar);
    inside->addWidget(memo, 1);
    scripts->addWidget(label);
    scripts->addWidget(panel, 1);
  }

  auto* row = new QHBoxLayout;
  row->setContentsMargins(8, 8, 8, 8);
  row->addLayout(databases, 1);
  // The stretch factors of 1 and 3 give the database list a quarter of the row's width.
  row->addWidget(gbScripts, 3);
  PageColumn(TabSheet1)->addLayout(row, 1);

  odScript = ScriptDialog(this, "odScript", QFileDialog::AcceptOpen);
  sdScript = ScriptDialog(this, "sdScript", QFileDialog::AcceptSave);

  // currentItemChanged also passes the previous item; only the new one is used.
  connect(lstDatabases, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { Guarded([&] { lstDatabasesChange(item); }); });
  connect(chBeforeScriptActive, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chBeforeScriptActiveClick(on); }); });
  connect(chAfterScriptActive, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chAfterScriptActiveClick(on); }); });
  // textChanged also fires on setPlainText and clear. The handlers therefore check ScriptsUpdating
  // before writing anything back.
  connect(mmBeforeScript, &QPlainTextEdit::textChanged, this, [this] { Guarded([this] { mmBeforeScriptChange(); }); });
  connect(mmAfterScript, &QPlainTextEdit::textChanged, this, [this] { Guarded([this] { mmAfterScriptChange(); }); });
  connect(tbtOpenBeforeScript, &QToolButton::clicked, this, [this] { Guarded([this] { tbtOpenBeforeScriptClick(); }); });
  connect(tbtSaveBeforeScript, &QToolButton::clicked, this, [this] { Guarded([this] { tbtSaveBeforeScriptClick(); }); });
  connect(tbtOpenAfterScript, &QToolButton::clicked, this, [this] { Guarded([this] { tbtOpenAfterScriptClick(); }); });
  connect(tbtSaveAfterScript, &QToolButton::clicked, this, [this] { Guarded([this] { tbtSaveAfterScriptClick(); }); });
}

// A null item gives null. So does an item with no data under DatabaseRole, since an invalid
// variant yields a null void*.
TkvImportDatabase* TfmImportWizard::DatabaseOfItem(const QListWidgetItem* item) {
  return item ? static_cast<TkvImportDatabase*>(item->data(DatabaseRole).value<void*>()) : nullptr;
}

TkvImportDatabase* TfmImportWizard::CurrentDatabase() const { return DatabaseOfItem(CurrentDatabaseItem); }

// Links the item and the entry both ways: the item points to the entry, and the entry's ListItem
// points to the item. FreeDatabaseEntry and ClearDatabaseItems follow the link from the entry
// side, so the entry must outlive its item.
QListWidgetItem* TfmImportWizard::AddDatabaseItem(TkvImportDatabase& database) {
  auto* item = new QListWidgetItem(dmImportWizard().ImageList16[imDatabase], ToQt(database.Name));
  item->setData(DatabaseRole, QVariant::fromValue(static_cast<void*>(&database)));
  database.ListItem = item;
  lstDatabases->addItem(item);
  return item;
}

void TfmImportWizard::ClearDatabaseItems() {
  // CurrentDatabaseItem and every entry's ListItem are reset before the items are deleted, so no
  // pointer is left to a freed item.
  CurrentDatabaseItem = nullptr;
  for (int i = 0; i < databases_->Count(); ++i) databases_->GetItem(i).ListItem = nullptr;
  {
    // With signals blocked, clearing the list fires no currentItemChanged. lstDatabasesChange
    // therefore never sees items that are being deleted.
    const QSignalBlocker detached(lstDatabases);
    lstDatabases->clear();
  }
  // ScriptsUpdating is raised and no item is current, so emptying the memos writes into no entry.
  ClearScripts();
}

void TfmImportWizard::FreeDatabaseEntry(int index) {
  TkvImportDatabase& entry = databases_->GetItem(index);
  if (auto* item = static_cast<QListWidgetItem*>(entry.ListItem)) {
    // The shown entry stops being current and its memos are emptied before the item goes. This
    // keeps later change handlers from writing into an entry that is about to be deleted.
    if (item == CurrentDatabaseItem) {
      CurrentDatabaseItem = nullptr;
      ClearScripts();
    }
    delete item;  // the list's next current item shows its scripts
  }
  databases_->Delete(index);
  // Every remaining file keeps its database.
  for (int i = 0; i < files_->Count(); ++i) {
    TkvImportFile& file = files_->GetItem(i);
    // Later entries moved down one place, and the files' indexes follow them. For example, when
    // entry 1 of 3 is deleted, a file at 2 moves to 1 and a file at 0 stays put.
    if (file.DatabaseIndex > index) --file.DatabaseIndex;
  }
}

void TfmImportWizard::ClearScripts() {
  // While ScriptsUpdating is raised for this scope, the memo change handlers store nothing.
  // Clearing therefore leaves every entry's scripts untouched.
  TFlagScope updating(ScriptsUpdating);
  for (QPlainTextEdit* memo : {mmBeforeScript, mmAfterScript}) memo->clear();
}

void TfmImportWizard::ShowScripts(const TkvImportDatabase& database) {
  // Setting the boxes fires toggled, and setting the memos fires textChanged. The raised flag
  // keeps those handlers from writing the shown values back into the entry.
  TFlagScope updating(ScriptsUpdating);
  chBeforeScriptActive->setChecked(database.BeforeScriptActive);
  ShowScriptLines(mmBeforeScript, database.BeforeScript);
  chAfterScriptActive->setChecked(database.AfterScriptActive);
  ShowScriptLines(mmAfterScript, database.AfterScript);
}

void TfmImportWizard::lstDatabasesChange(QListWidgetItem* item) {
  // A null item, which appears when the list empties, and re-selecting the shown item are ignored.
  // An item without an entry leaves the shown scripts in place.
  if (!item || item == CurrentDatabaseItem) return;
  if (TkvImportDatabase* database = DatabaseOfItem(item)) {
    // The item is made current before the scripts are shown, so later edits go to this entry.
    CurrentDatabaseItem = item;
    ShowScripts(*database);
  }
}

void TfmImportWizard::chBeforeScriptActiveClick(bool checked) {
  // Only a click by the user is stored, and only when an entry is current.
  if (TkvImportDatabase* database = CurrentDatabase(); database && !ScriptsUpdating) database->BeforeScriptActive = checked;
}

void TfmImportWizard::chAfterScriptActiveClick(bool checked) {
  if (TkvImportDatabase* database = CurrentDatabase(); database && !ScriptsUpdating) database->AfterScriptActive = checked;
}

void TfmImportWizard::mmBeforeScriptChange() {
  // The whole memo is copied into the entry on every change, so the entry always matches what is
  // shown.
  if (TkvImportDatabase* database = CurrentDatabase(); database && !ScriptsUpdating)
    database->SetBeforeScript(MemoLines(mmBeforeScript));
}

void TfmImportWizard::mmAfterScriptChange() {
  if (TkvImportDatabase* database = CurrentDatabase(); database && !ScriptsUpdating)
    database->SetAfterScript(MemoLines(mmAfterScript));
}

void TfmImportWizard::tbtOpenBeforeScriptClick() {
  std::string fileName;
  // The loaded text reaches the current entry through the memo's change handler. With no entry
  // current, it is only shown.
  if (ChooseFile(odScript, "Open before import script", fileName)) LoadScriptFile(mmBeforeScript, fileName);
}

void TfmImportWizard::tbtSaveBeforeScriptClick() {
  std::string fileName;
  // Saves the memo as it stands, so unsaved edits are included.
  if (ChooseFile(sdScript, "Save before import script", fileName)) SaveScriptFile(mmBeforeScript, fileName);
}

void TfmImportWizard::tbtOpenAfterScriptClick() {
  std::string fileName;
  if (ChooseFile(odScript, "Open after import script", fileName)) LoadScriptFile(mmAfterScript, fileName);
}

void TfmImportWizard::tbtSaveAfterScriptClick() {
  std::string fileName;
  if (ChooseFile(sdScript, "Save after import script", fileName)) SaveScriptFile(mmAfterScript, fileName);
}

// The files step: entering it, adding and removing source files, changing a file's destination
// table, the type filter, the selection rules and what the options frame reports.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

#include "import/jobs/server_operations.h"
#include "platform/string_utils.h"
#include "wizard/dialogs/import_type_dialog.h"
#include "wizard/dialogs/tables_dialog.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/options/import_mode_page.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/key_columns_page.h"
#include "wizard/qt_text.h"
#include "wizard/scope_guards.h"
#include "wizard/widgets/list_functions.h"

namespace {

// Runs the wizard's files step over the job's files (files_), its database entries (databases_)
// and the list widget lstFiles, whose TFileListItem items refer to those files. Adding asks for
// each file's type and destination, finds or creates the database entry, reads the table's field
// names and lists the file. Removing a file or changing its destination keeps each entry's
// FileCount in step and frees any entry whose count falls to zero. The options frame shows the
// focused file, option changes it reports are copied into every selected file, and FilesReady and
// the Next button of step 2 follow whether every file has a map.
std::string DatabaseName(const TkvImportFile& file) {
  const TkvImportDatabase* database = file.GetDatabase();
  // A file without a database entry gives an empty name, so its destination reads ".table".
  return database ? database->Name : "";
}

// For database "shop" and table "orders" this gives "shop.orders", the text shown in tooltips and
// in the status line.
std::string Destination(const TkvImportFile& file) { return DatabaseName(file) + "." + file.TableName; }

// A file of the list: it refers to its job item, whose destination its hint shows as it is now.
class TFileListItem : public QListWidgetItem {
 public:
  // Holds a reference, not a copy, so the item must be deleted before its file; in return the
  // tooltip and FileOfItem follow later changes to the file.
  explicit TFileListItem(TkvImportFile& file) : file_(file) {}
  TkvImportFile& File() const { return file_; }
  QVariant data(int role) const override {
    // The tooltip is built on each request, so after Change Table it shows the new destination
    // without the item being rebuilt.
    if (role != Qt::ToolTipRole) return QListWidgetItem::data(role);
    return ToQt("Source:        " + file_.Importer().FileName() + "\nDestination: " + Destination(file_));
  }

 private:
  TkvImportFile& file_;
};

// The list's updates stop while it is rebuilt.
class TListUpdate {
 public:
  // Painting stays off until the destructor runs; copying is deleted so updates are re-enabled
  // exactly once.
  explicit TListUpdate(QListWidget* list) : list_(list) { list->setUpdatesEnabled(false); }
  ~TListUpdate() { list_->setUpdatesEnabled(true); }
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

 private:
  QListWidget* list_;
};

}  // namespace

// The dynamic_cast yields null for a null item and for any item that is not a TFileListItem, and
// callers rely on this.
TkvImportFile* TfmImportWizard::FileOfItem(const QListWidgetItem* item) {
  const auto* file = dynamic_cast<const TFileListItem*>(item);
  return file ? &file->File() : nullptr;
}

// Searches by address; a file that is not in files_ gives -1.
int TfmImportWizard::FileIndex(const TkvImportFile* file) const {
  for (int i = 0; i < files_->Count(); ++i)
    if (&files_->GetItem(i) == file) return i;
  return -1;
}

void TfmImportWizard::ClearJob() {
  // Files and database entries go together: an entry the scripts page no longer shows must not keep
  // scripts that the run would execute. No list item outlives its file.
  ClearDatabaseItems();
  {
    // The blocker stops clear() from raising currentItemChanged, which would call lstFilesChange
    // for items whose files are about to go.
    const QSignalBlocker detached(lstFiles);
    lstFiles->clear();
  }
  files_->Clear();
  databases_->Clear();
  UpdateSelectionControls();
}

void TfmImportWizard::PrepareFilesStep() {
  // Without a template the job starts empty; with one, its database entries are listed again and
  // the field names of its files are reloaded from the server.
  if (!TemplateLoaded) {
    ClearJob();
    const QSignalBlocker blocker(cmbFileType);
    // A stored default type of 4 or more falls back to the first type. The blocker stops this from
    // refilling the list, which happens below anyway.
    cmbFileType->setCurrentIndex(prefs_->DefaultImportType < 4 ? prefs_->DefaultImportType : 0);
  } else {
    ClearDatabaseItems();
    for (int i = 0; i < databases_->Count(); ++i) AddDatabaseItem(databases_->GetItem(i));
    if (lstDatabases->count() > 0) {
      lstDatabases->setCurrentRow(0);
      lstDatabases->setFocus();
    }
  }
  {
    TFinally endRead([] { EndReadTransaction(); });  // no table stays locked while the user works
    for (int i = 0; i < files_->Count(); ++i) {
      TkvImportFile& file = files_->GetItem(i);
      {
        // The status is cleared even when LoadFieldNames throws; the exception then ends the loop
        // and the step.
        TFinally clearStatus([this] {
          frBottom->ShowStatus("", "");
          // Serving events here lets the status text paint before the blocking field read starts.
          QApplication::processEvents();
        });
        frBottom->ShowStatus("Loading fields...", Destination(file));
        QApplication::processEvents();
        file.LoadFieldNames();
      }
      // Each file loaded from a template gets its importer events bound to this window's run
      // handlers.
      BindRunHandlers(file);
    }
  }
  FillFileList();
  // Next needs at least one listed file and a map for every file, so a type filter that hides
  // every file also keeps Next disabled.
  SetFilesReady(lstFiles->count() > 0 && AllFilesMapped());
  cmbFileTypeChange();
  UpdateSelectionControls();
  // The step always opens on the map tab and the base formats tab.
  frImportOptions->pgOptions->setCurrentWidget(frImportOptions->tsMap);
  frImportOptions->pgFormats->setCurrentWidget(frImportOptions->tshBaseFormats);
}

void TfmImportWizard::actAddFileExecute() {
  AddFileDlg->setWindowTitle("Open");
  // Cancelling the dialog leaves the job unchanged.
  if (AddFileDlg->exec() != QDialog::Accepted) return;
  const QStringList names = AddFileDlg->selectedFiles();
  {
    TListUpdate update(lstFiles);
    // While AddingFiles is set, lstFilesChange ignores the current-item changes that adding items
    // raises, because AddSourceFile shows each file's options itself.
    TFlagScope adding(AddingFiles);
    // A failure stops the dialog's later files; the files added before it are shown and counted.
    TFinally afterwards([this] {
      UpdateSelectionControls();
      SetFilesReady(AllFilesMapped());
      UpdateButtons();
    });
    for (const QString& qtName : names) {
      const std::string name = FileNameFromQt(qtName);
      int type = 0;
      // A file whose type or table dialog is cancelled is skipped; the files after it are still
      // offered.
      if (!GetImportType(name, *prefs_, type, this)) continue;
      std::string databaseName = DatabaseToOffer(), table;
      if (!SelectTable(name, type, databaseName, *prefs_, prefs_->ShowDatabases, table, this)) continue;
      // The chosen database is remembered so that the next file's dialog offers it first.
      lastDatabase_ = databaseName;
      int index = databases_->IndexByName(databaseName);
      // An unknown database name creates a new entry at the end; when it is the only listed entry
      // it also becomes the current one.
      if (index == -1) {
        TkvImportDatabase& database = databases_->Add();
        database.Name = databaseName;
        index = databases_->Count() - 1;
        QListWidgetItem* item = AddDatabaseItem(database);
        if (lstDatabases->count() == 1) {
          lstDatabases->setCurrentItem(item);
          lstDatabases->setFocus();
          CurrentDatabaseItem = item;
        }
      }
      // An entry's FileCount grows only when a file was actually added.
      if (AddSourceFile(type, index, table, name)) databases_->GetItem(index).FileCount++;
    }
    if (lstFiles->count() > 0) {
      lstFiles->setFocus();
      // Selecting the last item does not reload the options: AddingFiles is still set, and the
      // frame already shows the last file added.
      lstFiles->setCurrentItem(lstFiles->item(lstFiles->count() - 1), QItemSelectionModel::ClearAndSelect);
    }
  }
}

// Offers the database chosen last; before any choice, the database of the last file in the job;
// with no files, an empty name.
std::string TfmImportWizard::DatabaseToOffer() const {
  if (!lastDatabase_.empty() || files_->Count() == 0) return lastDatabase_;
  return DatabaseName(files_->GetItem(files_->Count() - 1));
}

TkvImportFile* TfmImportWizard::AddSourceFile(int importType, int databaseIndex, const std::string& tableName,
                                              const std::string& fileName) {
  // A blank file name adds nothing and returns null.
  if (Trim(fileName).empty()) return nullptr;
  // AddFile appends, so the new file sits at Count() - 1, which the catch below relies on.
  TkvImportFile& file = files_->AddFile(static_cast<unsigned char>(importType), databaseIndex, fileName, tableName);
  // The guards are destroyed before the catch runs, so the status is cleared and the read
  // transaction ended before the half-added file is deleted and the error passes on.
  try {
    TFinally endRead([] { EndReadTransaction(); });
    TFinally clearStatus([this] { frBottom->ShowStatus("", ""); });
    frBottom->ShowStatus("Loading fields...", Destination(file));
    file.LoadFieldNames();
  } catch (...) {
    files_->Delete(files_->Count() - 1);
    throw;
  }
  // The preference defaults are applied only after the field names have loaded, to a file that is
  // known to stay.
  file.ImportKind = prefs_->DefaultImportKind;
  file.Importer().ImportMode = static_cast<TQImportMode>(prefs_->DefaultImportMode);
  file.EnableSQLLog = prefs_->EnableSQLLog;
  BindRunHandlers(file);
  // The item first: a file whose options fail to show must still be listed (and removable).
  AddFileItem(file);
  ShowFileOptions(file);
  // With Auto Fill on, the frame fills the map of the file it now shows.
  if (prefs_->AutoFill) frImportOptions->AutoFill();
  return &file;
}

void TfmImportWizard::actRemFileExecute() {
  if (SelectedCount(lstFiles) == 0) return;
  {
    // Signals stay blocked while items go, so lstFilesChange never runs for a file that is being
    // deleted.
    const QSignalBlocker detached(lstFiles);
    TListUpdate update(lstFiles);
    // Going from the last row up keeps the rows not yet visited at their indices as items are
    // deleted.
    for (int row = lstFiles->count() - 1; row >= 0; --row) {
      QListWidgetItem* item = lstFiles->item(row);
      if (!item->isSelected()) continue;
      TkvImportFile* file = FileOfItem(item);
      // The entry index and pointer are read before the file is deleted, because both are read
      // from the file.
      const int databaseIndex = file->DatabaseIndex;
      TkvImportDatabase* database = file->GetDatabase();
      // The item is deleted before its file, so no item ever refers to a freed file.
      delete item;
      files_->Delete(FileIndex(file));
      // An entry is freed when its last file goes.
      if (database && --database->FileCount <= 0) FreeDatabaseEntry(databaseIndex);
    }
    if (QListWidgetItem* focused = lstFiles->currentItem()) focused->setSelected(true);
  }
  // With signals back on, the options frame is loaded once, for the focused item that remains.
  if (QListWidgetItem* focused = lstFiles->currentItem(); focused && focused->isSelected()) lstFilesChange(focused);
  UpdateSelectionControls();
  // Removing the last file disables Next.
  SetFilesReady(files_->Count() > 0 && AllFilesMapped());
}

// Enabled whenever the list has items, even with none selected; actRemFileExecute checks the
// selection itself.
void TfmImportWizard::actRemFileUpdate() { actRemFile->setEnabled(lstFiles->count() > 0); }

void TfmImportWizard::btnSelectTableClick() {
  if (SelectedCount(lstFiles) == 0) return;
  std::vector<TkvImportFile*> selected;  // from the last item to the first
  for (int row = lstFiles->count() - 1; row >= 0; --row)
    if (lstFiles->item(row)->isSelected()) selected.push_back(FileOfItem(lstFiles->item(row)));
  QListWidgetItem* current = lstFiles->currentItem();
  // The dialog opens on the focused file when it is selected; otherwise on the topmost selected
  // file, which the bottom-up scan put last.
  TkvImportFile& focused = current && current->isSelected() ? *FileOfItem(current) : *selected.back();
  std::string databaseName = DatabaseName(focused);
  std::string table = focused.TableName;
  // Cancelling the table dialog changes no file.
  if (!SelectTable(focused.Importer().FileName(), focused.ImportType(), databaseName, *prefs_, prefs_->ShowDatabases,
                   table, this))
    return;
  lastDatabase_ = databaseName;

  // The field names of every file whose destination changes are read first: when one fails, no
  // file changes.
  std::vector<TStringList> fieldNames;
  TFinally endRead([] { EndReadTransaction(); });
  for (TkvImportFile* file : selected) {
    // fieldNames[i] belongs to selected[i]; a file whose destination stays the same keeps its own
    // field names.
    fieldNames.push_back(file->FieldNames);
    if (SameText(DatabaseName(*file), databaseName) && SameText(file->TableName, table)) continue;
    TFinally clearStatus([this] { frBottom->ShowStatus("", ""); });
    frBottom->ShowStatus("Loading fields...", databaseName + "." + table);
    TStringList names;
    GetFieldNames(databaseName, table, names);
    fieldNames.back() = names;
  }
  // The entries move before the table names and field lists are written, so that each file's new
  // entry exists first.
  MoveFilesToDatabase(selected, databaseName);
  for (size_t i = 0; i < selected.size(); ++i) {
    TkvImportFile& file = *selected[i];
    file.TableName = table;
    file.FieldNames = fieldNames[i];
    // The old map is dropped because its columns belonged to the previous table.
    file.Importer().SetMap({});
    ShowFileOptions(file);
  }
  if (prefs_->AutoFill) frImportOptions->AutoFill();
  // Next stays disabled until every changed file has been mapped again.
  SetFilesReady(AllFilesMapped());
}

void TfmImportWizard::MoveFilesToDatabase(const std::vector<TkvImportFile*>& files, const std::string& name) {
  // The files of each entry, in the order the entries come.
  std::vector<std::pair<int, std::vector<TkvImportFile*>>> byEntry;
  // Groups the files by their entry, in order of first appearance; for example files in entries 2,
  // 0, 2 give the groups 2 and 0.
  for (TkvImportFile* file : files) {
    auto entry = std::find_if(byEntry.begin(), byEntry.end(), [&](auto& e) { return e.first == file->DatabaseIndex; });
    if (entry == byEntry.end()) entry = byEntry.insert(byEntry.end(), {file->DatabaseIndex, {}});
    entry->second.push_back(file);
  }
  std::vector<TkvImportDatabase*> emptied;
  for (auto& [index, moved] : byEntry) {
    TkvImportDatabase& entry = databases_->GetItem(index);
    // The name is looked up again for each group, so an entry created or renamed for an earlier
    // group receives the files of later groups.
    const int named = databases_->IndexByName(name);
    const bool allOfEntry = entry.FileCount <= static_cast<int>(moved.size());
    // A group that holds every file of its entry renames that entry in place, unless another entry
    // already has the name. For example, entry "a" with 2 files, both moved to "b": if no "b"
    // exists, "a" becomes "b"; if "b" exists, the files move there and "a" is freed.
    if (allOfEntry && (named == -1 || named == index)) {
      entry.Name = name;  // its scripts go with it
      if (entry.ListItem) static_cast<QListWidgetItem*>(entry.ListItem)->setText(ToQt(name));
      continue;
    }
    int target = named;
    if (target == -1) {
      TkvImportDatabase& created = databases_->Add();
      created.Name = name;
      AddDatabaseItem(created);
      target = databases_->Count() - 1;
    }
    for (TkvImportFile* file : moved) file->DatabaseIndex = target;
    entry.FileCount -= static_cast<int>(moved.size());
    databases_->GetItem(target).FileCount += static_cast<int>(moved.size());
    // Emptied entries are only collected here and freed after the loop, so no entry is freed while
    // the groups are still being moved.
    if (entry.FileCount <= 0) emptied.push_back(&entry);
  }
  // Each emptied entry is found by its address at the moment it is freed.
  for (TkvImportDatabase* entry : emptied) {
    for (int i = 0; i < databases_->Count(); ++i)
      if (&databases_->GetItem(i) == entry) FreeDatabaseEntry(i);
  }
}

void TfmImportWizard::lstFilesChange(QListWidgetItem* item) {
  // Ignored while files are being added, and for a null or non-file item.
  if (AddingFiles) return;
  if (TkvImportFile* file = FileOfItem(item)) {
    ShowFileOptions(*file);
    // Focus goes back to the list after the frame has loaded, but only while the list is visible.
    if (lstFiles->isVisible()) lstFiles->setFocus();
  }
}

void TfmImportWizard::ShowFileOptions(TkvImportFile& file) {
  // While TLoading is alive the frame reports Loading(), so HandleOptionChanged ignores the
  // changes raised by filling its controls.
  TfrImportOptions::TLoading loading(*frImportOptions);
  // The frame stays hidden and disabled while it loads and is shown again even if SetImportFile
  // throws.
  TFinally showFrame([this] {
    frImportOptions->setEnabled(true);
    frImportOptions->setVisible(true);
  });
  frImportOptions->setEnabled(false);
  frImportOptions->setVisible(false);
  laDBSelected->setText(ToQt(DatabaseName(file)));
  laTableSelected->setText(ToQt(file.TableName));
  frImportOptions->SetImportFile(file);
}

void TfmImportWizard::UpdateSelectionControls() {
  // The destination controls work only for exactly one selected file. The frame shows for one or
  // more, and with several selected its map and data format tabs are hidden, leaving only options
  // that HandleOptionChanged copies into every selected file.
  const int selected = SelectedCount(lstFiles);
  for (QWidget* control : std::initializer_list<QWidget*>{laTable, laTableSelected, laDatabase, laDBSelected, btnSelectTable})
    control->setEnabled(selected == 1);
  frImportOptions->setEnabled(selected >= 1);
  frImportOptions->setVisible(selected >= 1);
  if (selected < 1) return;
  const bool single = selected == 1;
  for (auto [tabs, page] : {std::pair{frImportOptions->pgOptions, frImportOptions->tsMap},
                            std::pair{frImportOptions->pgFormats, static_cast<QWidget*>(frImportOptions->tshDataFormats)}}) {
    const int index = tabs->indexOf(page);
    tabs->setTabVisible(index, single);
    tabs->setTabEnabled(index, single);
    page->setEnabled(single);
  }
}

void TfmImportWizard::FillFileList() {
  {
    TListUpdate update(lstFiles);
    // The list is rebuilt with signals blocked, so clearing it does not load the options of files
    // in turn.
    const QSignalBlocker detached(lstFiles);
    lstFiles->clear();
    for (int i = 0; i < files_->Count(); ++i) AddFileItem(files_->GetItem(i));
  }
  if (lstFiles->count() > 0) {
    // This selection happens after the blocker ends, so it raises currentItemChanged and loads the
    // last file's options.
    lstFiles->setCurrentItem(lstFiles->item(lstFiles->count() - 1), QItemSelectionModel::ClearAndSelect);
    lstFiles->setFocus();
  }
  UpdateSelectionControls();
}

void TfmImportWizard::AddFileItem(TkvImportFile& file) {
  // With the filter on, files of other types stay in the job but are not listed.
  if (chFilter->isChecked() && file.ImportType() != cmbFileType->currentIndex()) return;
  auto* item = new TFileListItem(file);
  item->setText(FileCaption(file));
  // Only the four known types have icons.
  if (file.ImportType() < 4) item->setIcon(dmImportWizard().FileTypeIcon(file.ImportType()));
  lstFiles->addItem(item);
}

QString TfmImportWizard::FileCaption(const TkvImportFile& file) const {
  // The text width is the viewport less the icon and 8 pixels; for example 236 - 16 - 8 = 212. It
  // is measured with the font of the hidden pbText widget.
  const int width = lstFiles->viewport()->width() - lstFiles->iconSize().width() - 8;
  return ToQt(ShortenPath(file.Importer().FileName(), pbText->fontMetrics(), width));
}

// Runs on each resize of the list's viewport, so shortened paths follow the list's width.
void TfmImportWizard::ShortenFileCaptions() {
  for (int row = 0; row < lstFiles->count(); ++row)
    if (const TkvImportFile* file = FileOfItem(lstFiles->item(row))) lstFiles->item(row)->setText(FileCaption(*file));
}

void TfmImportWizard::cmbFileTypeChange() { FillFileList(); }

void TfmImportWizard::chFilterClick(bool checked) {
  // The preference is saved only when it actually changes; the list is refilled either way.
  if (prefs_->Filter != checked) {
    prefs_->Filter = checked;
    prefs_->Save();
  }
  FillFileList();
}

void TfmImportWizard::chAutoFillClick(bool checked) {
  if (prefs_->AutoFill == checked) return;
  prefs_->AutoFill = checked;
  prefs_->Save();
}

void TfmImportWizard::SetFilesReady(bool value) {
  FilesReady = value;
  // FilesReady is always stored, but the Next button is touched only on step 2.
  if (step_ == 2) frBottom->btnNext->setEnabled(value);
}

bool TfmImportWizard::AllFilesMapped() const {
  // An empty job counts as not mapped, and so does any file with an empty map.
  if (files_->Count() == 0) return false;
  for (int i = 0; i < files_->Count(); ++i)
    if (files_->GetItem(i).Importer().Map().Count() == 0) return false;
  return true;
}

void TfmImportWizard::HandleMapChanged(TfrImportOptions*, bool hasMap) {
  // When the job is already ready, readiness follows the reported file's map alone; otherwise
  // every file must be mapped and the reported map must be non-empty. For example, a second file
  // mapped after the first gives false and then true.
  SetFilesReady(FilesReady ? hasMap : AllFilesMapped() && hasMap);
  UpdateButtons();
}

void TfmImportWizard::HandleOptionChanged(TfrImportOptions* sender, TOptionCode option) {
  // Changes raised while the frame loads a file are not copied anywhere.
  if (sender->Loading()) return;
  // Every selected file gets the change, not only the one the frame shows.
  for (QListWidgetItem* item : lstFiles->selectedItems()) {
    TkvImportFile& file = *FileOfItem(item);
    TQImport& importer = file.Importer();
    TQImportFormats& formats = importer.Formats();
    switch (option) {
      case ocDecimalSeparator: formats.DecimalSeparator = sender->DecimalSeparator(); break;
      case ocThousandSeparator: formats.ThousandSeparator = sender->ThousandSeparator(); break;
      case ocShortDateFormat: formats.ShortDateFormat = sender->ShortDateFormat(); break;
      case ocLongDateFormat: formats.LongDateFormat = sender->LongDateFormat(); break;
      // The separators travel like the other base formats, or a changed one would never reach a run.
      case ocDateSeparator: formats.DateSeparator = sender->DateSeparator(); break;
      case ocShortTimeFormat: formats.ShortTimeFormat = sender->ShortTimeFormat(); break;
      case ocLongTimeFormat: formats.LongTimeFormat = sender->LongTimeFormat(); break;
      case ocTimeSeparator: formats.TimeSeparator = sender->TimeSeparator(); break;
      case ocLeftQuotation: formats.LeftQuotation = sender->LeftQuotation(); break;
      case ocRightQuotation: formats.RightQuotation = sender->RightQuotation(); break;
      case ocQuotationAction: formats.QuotationAction = sender->QuotationAction(); break;
      case ocBooleanTrue: formats.BooleanTrue = sender->BooleanTrue(); break;
      case ocBooleanFalse: formats.BooleanFalse = sender->BooleanFalse(); break;
      case ocCommitAfterDone: importer.CommitAfterDone = sender->CommitAfterDone(); break;
      case ocCommitRecCount: importer.CommitRecCount = sender->CommitRecCount(); break;
      // Zero means that every record is imported.
      case ocImportRecCount: importer.ImportRecCount = sender->ImportAllRecords() ? 0 : sender->ImportRecCount(); break;
      case ocImportMode: importer.ImportMode = sender->ImportMode(); break;
      case ocAddType: importer.AddType = sender->AddType(); break;
      case ocEnableSQLLog: file.EnableSQLLog = sender->EnableSQLLog(); break;
      case ocSQLLogFileName: file.SQLLogFileName = sender->SQLLogFileName(); break;
      case ocImportKind: file.ImportKind = sender->ImportKind(); break;
      case ocDuplicateSolution: file.DuplicateSolution = sender->DuplicateSolution(); break;
      case ocTempCSV: file.TempCSV = sender->TempCSV(); break;
      case ocDeleteTempCSV: file.DeleteTempCSV = sender->DeleteTempCSV(); break;
    }
  }
}

void TfmImportWizard::frImportOptionsrgImportModeClick() {
  auto* modePage = frImportOptions->tshImportMode;
  // The page handles its own click first; only then does the key columns reminder follow.
  static_cast<TImportModePage*>(modePage)->rgImportModeClick();
  const auto* keys = static_cast<TKeyColumnsPage*>(frImportOptions->tshKeyColumns);
  // The warning appears for any mode other than insert-all, with the reminder preference on, no
  // key columns chosen and the frame not loading.
  if (frImportOptions->ImportMode() != qimInsertAll && prefs_->RemindToDefineKeys &&
      keys->lvSelectedColumns->count() == 0 && !frImportOptions->Loading())
    QMessageBox::warning(this, ApplicationTitle, "Please, don't forget to define key columns", QMessageBox::Ok);
}

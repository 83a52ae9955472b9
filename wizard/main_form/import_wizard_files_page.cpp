// The controls of the files step (page tsMap) and their bindings: the file tool bar and popup menu,
// the file list, the type filter, the destination panel and the options frame.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "wizard/dialogs/file_dialog_filter.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/main_form/wizard_pages.h"
#include "wizard/options/import_mode_page.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/page_widgets.h"

namespace {

// Builds the files step on page tsMap and connects it to the step's handlers. A fixed-width left
// column holds the file tool bar, the file list, the type filter panel and the destination panel,
// while the options frame fills the rest of the row. Action and widget signals run their handlers
// through Guarded, the list model's row signals keep actRemFile's enabled state current, and
// ReleaseFilesStep cuts these links before the window is torn down.
constexpr int FileColumnWidth = 240;
// The filter is written as "caption|patterns" pairs, which QtFileDialogFilter turns into the
// dialog's name filter.
constexpr char AddFileFilter[] =
    "Excel files (*.xls)|*.xls|DBF files (*.dbf)|*.dbf|TXT files (*.txt)|*.txt|CSV files (*.csv;*.tab)|*.csv;*.tab|"
    "All supported formats|*.xls;*.dbf;*.txt;*.csv;*.tab|All files|*";
// The order matches the type indices 0 to 3 used by cmbFileType, FileTypeIcon and the import type
// of each file.
const char* const FileTypeNames[] = {"MS Excel", "DBF", "TXT", "CSV"};

QToolButton* ActionButton(QToolBar* bar, const char* name, QAction* action) {
  auto* button = Named(new QToolButton(bar), name);
  // The default action supplies the button's icon, tooltip and enabled state.
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->addWidget(button);
  return button;
}

// Runs an action whenever the watched widget has been resized.
class TResizeWatcher : public QObject {
 public:
  // Parented to the watched widget, the watcher is deleted along with it.
  TResizeWatcher(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) action_();
    // Returning false lets the resize reach the widget as usual.
    return false;
  }

 private:
  std::function<void()> action_;
};

QFrame* Panel(const char* name) {
  auto* panel = Named(new QFrame, name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

}  // namespace

void TfmImportWizard::BuildFilesPage() {
  const TdmImportWizard& images = dmImportWizard();
  actAddFile = Named(new QAction(images.ImageList18[imAddFile], "Add File", this), "actAddFile");
  actRemFile = Named(new QAction(images.ImageList18[imRemoveFile], "Remove File", this), "actRemFile");
  tbFiles = Named(new QToolBar, "tbFiles");
  tbFiles->setIconSize(QSize(18, 18));
  tbAdd = ActionButton(tbFiles, "tbAdd", actAddFile);
  tbRemove = ActionButton(tbFiles, "tbRemove", actRemFile);
  tbFiles->addSeparator();
  chAutoFill = Named(new QCheckBox("Auto Fill Columns"), "chAutoFill");
  tbFiles->addWidget(chAutoFill);
  pmFiles = Named(new QMenu(this), "pmFiles");
  pmFiles->addAction(actAddFile);
  pmFiles->addAction(actRemFile);

  lstFiles = Named(new QListWidget, "lstFiles");
  lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstFiles->setIconSize(QSize(16, 16));
  lstFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Each resize of the viewport shortens the file captions again to fit the new width.
  new TResizeWatcher(lstFiles->viewport(), [this] { ShortenFileCaptions(); });

  paFileTypes = Panel("paFileTypes");
  cmbFileType = Named(new QComboBox, "cmbFileType");
  for (int type = 0; type < 4; ++type) cmbFileType->addItem(images.FileTypeIcon(type), FileTypeNames[type]);
  chFilter = Named(new QCheckBox("Filter Files by Type"), "chFilter");
  auto* types = new QVBoxLayout(paFileTypes);
  types->setContentsMargins(4, 4, 4, 4);
  types->addWidget(cmbFileType);
  types->addWidget(chFilter);

  paTables = Panel("paTables");
  laTable = Named(new QLabel("Table"), "laTable");
  laTableSelected = Named(new QLabel("No Table Selected"), "laTableSelected");
  laDatabase = Named(new QLabel("Database"), "laDatabase");
  laDBSelected = Named(new QLabel("No Database Selected"), "laDBSelected");
  btnSelectTable = Named(new QPushButton("Change Table"), "btnSelectTable");
  btnSelectTable->setToolTip("Change Table");
  for (QLabel* selected : {laTableSelected, laDBSelected}) {
    QFont bold = selected->font();
    bold.setBold(true);
    selected->setFont(bold);
  }
  // pbText is never shown; FileCaption only borrows its font metrics for measuring paths.
  pbText = Named(new QWidget(paTables), "pbText");
  pbText->hide();
  auto* tables = new QGridLayout(paTables);
  tables->setContentsMargins(4, 4, 4, 4);
  tables->addWidget(laTable, 0, 0);
  tables->addWidget(laTableSelected, 0, 1);
  tables->addWidget(laDatabase, 1, 0);
  tables->addWidget(laDBSelected, 1, 1);
  tables->addWidget(btnSelectTable, 2, 0, 1, 2);
  // Column 1, which holds the selected names, takes all the extra width.
  tables->setColumnStretch(1, 1);

  paOptions = Named(new QFrame, "paOptions");
  frImportOptions = new TfrImportOptions(paOptions);
  auto* options = new QVBoxLayout(paOptions);
  options->setContentsMargins(0, 0, 0, 0);
  options->addWidget(frImportOptions);

  auto* files = new QVBoxLayout;
  files->setSpacing(4);
  files->addWidget(tbFiles);
  files->addWidget(lstFiles, 1);
  files->addWidget(paFileTypes);
  files->addWidget(paTables);
  auto* fileColumn = new QWidget;
  // The left column keeps 240 pixels, and the options frame takes any change in the window's
  // width.
  fileColumn->setFixedWidth(FileColumnWidth);
  fileColumn->setLayout(files);
  files->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(4, 4, 4, 4);
  row->addWidget(fileColumn);
  row->addWidget(paOptions, 1);
  PageColumn(tsMap)->addLayout(row, 1);

  AddFileDlg = Named(new QFileDialog(this, "Open"), "AddFileDlg");
  // Several existing files can be chosen at once; actAddFileExecute takes them one by one.
  AddFileDlg->setFileMode(QFileDialog::ExistingFiles);
  AddFileDlg->setNameFilter(QtFileDialogFilter(AddFileFilter));

  // The frame reports map and option changes through these callbacks, which feed FilesReady and
  // the selected files.
  frImportOptions->OnMapChanged = [this](TfrImportOptions* sender, bool hasMap) { HandleMapChanged(sender, hasMap); };
  frImportOptions->OnOptionChanged = [this](TfrImportOptions* sender, TOptionCode option) {
    HandleOptionChanged(sender, option);
  };
  frImportOptions->SetCaptions();
  // The status line shows while the frame loads a file and is cleared afterwards.
  frImportOptions->OnBeforeLoad = [this](TfrImportOptions*) { frBottom->ShowStatus("Loading file...", ""); };
  frImportOptions->OnAfterLoad = [this](TfrImportOptions*) { frBottom->ShowStatus("", ""); };
  static_cast<TImportModePage*>(frImportOptions->tshImportMode)->BindImportModeClick([this] {
    frImportOptionsrgImportModeClick();
  });

  // Each handler runs inside Guarded.
  connect(actAddFile, &QAction::triggered, this, [this] { Guarded([this] { actAddFileExecute(); }); });
  connect(actRemFile, &QAction::triggered, this, [this] { Guarded([this] { actRemFileExecute(); }); });
  connect(lstFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    actRemFileUpdate();
    pmFiles->popup(lstFiles->viewport()->mapToGlobal(at));
  });
  connect(lstFiles, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { Guarded([&] { lstFilesChange(item); }); });
  connect(lstFiles, &QListWidget::itemSelectionChanged, this, [this] { Guarded([this] { UpdateSelectionControls(); }); });
  // Double-clicking a file opens the same table dialog as Change Table.
  connect(lstFiles, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { btnSelectTableClick(); }); });
  connect(btnSelectTable, &QPushButton::clicked, this, [this] { Guarded([this] { btnSelectTableClick(); }); });
  connect(cmbFileType, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cmbFileTypeChange(); }); });
  connect(chFilter, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chFilterClick(on); }); });
  connect(chAutoFill, &QCheckBox::toggled, this, [this](bool on) { Guarded([&] { chAutoFillClick(on); }); });
  // Any insertion or removal of rows, or a reset, updates whether Remove File can be used.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(lstFiles->model(), signal, this, [this] { actRemFileUpdate(); });
  connect(lstFiles->model(), &QAbstractItemModel::modelReset, this, [this] { actRemFileUpdate(); });
  // Sets the starting state, in which the list is empty and Remove File is disabled.
  actRemFileUpdate();
}

void TfmImportWizard::ReleaseFilesStep() {
  // Blocking signals stops the list's teardown from calling the step's handlers.
  lstFiles->blockSignals(true);
  // The list's model empties itself when the base class deletes the list, after this window's own part is gone.
  disconnect(lstFiles->model(), nullptr, this, nullptr);
  lstDatabases->blockSignals(true);
  // The options frame is deleted here and its pointer set to null.
  delete frImportOptions;
  frImportOptions = nullptr;
}

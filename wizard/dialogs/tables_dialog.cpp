/*
 * Lets the user choose the destination database and table of a source file. SelectTable seeds
 * Database and the table, calls SetShowDatabases to fill either the server's list or the
 * remembered typed names, then FormShow, and after OK reads Database and Table() back. In list
 * mode, picking a database reloads the tree at once. In typed mode, the tree loads only through
 * Show Tables or Return, and typing clears it again. table_ follows the current tree node, and OK
 * is enabled only while a table node is current.
 */
#include "wizard/dialogs/tables_dialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

#include "import/jobs/server_operations.h"
#include "wizard/common/kelvado_preferences.h"
#include "wizard/dialogs/file_name_label.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/combo_texts.h"

namespace {

// Each node stores its image index under ImageRole, so a node whose index equals the table image
// is a table child and the database root is not.
constexpr int TableNode = imTable;
constexpr int ImageRole = Qt::UserRole;

// The server's own schemas: no destination of an import, so no database to open the dialog on.
bool IsServerSchema(const QString& name) {
  // The comparison ignores case, so "MySQL" or "SYS" also counts as a server schema.
  for (const char* schema : {"information_schema", "performance_schema", "mysql", "sys"})
    if (name.compare(schema, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsReturn(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  // Both the main Return key and the keypad's Enter count.
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The caller adds the item to the tree, which then owns it; the image index is kept beside the
// icon so the node kind can be read back later.
QTreeWidgetItem* NewNode(const std::string& text, int image) {
  auto* node = new QTreeWidgetItem(QStringList{ToQt(text)});
  node->setIcon(0, dmImportWizard().ImageList16[image]);
  node->setData(0, ImageRole, image);
  return node;
}

}  // namespace

TfmTables::TfmTables(TKelvadoPreferences& prefs, QWidget* parent) : QDialog(parent), prefs_(prefs) {
  setObjectName("fmTables");
  setWindowTitle("Select Table");
  setFixedSize(261, 369);
  laFileName = NewFileNameLabel();
  laDatabase = new QLabel("Select Database");
  laDatabase->setObjectName("laDatabase");
  cbDatabases = new QComboBox;
  cbDatabases->setObjectName("cbDatabases");
  edDatabase = new QComboBox;
  edDatabase->setObjectName("edDatabase");
  edDatabase->setEditable(true);
  // NoInsert keeps typing out of the list; a name joins it only in bbShowTablesClick, after its
  // tables were listed.
  edDatabase->setInsertPolicy(QComboBox::NoInsert);
  edDatabase->completer()->setCaseSensitivity(Qt::CaseSensitive);
  bbShowTables = new QToolButton;
  bbShowTables->setObjectName("bbShowTables");
  bbShowTables->setToolTip("Show Tables");
  bbShowTables->setIcon(dmImportWizard().ImageList16[imView]);
  laTable = new QLabel("Select Table");
  laTable->setObjectName("laTable");
  lstTables = new QTreeWidget;
  lstTables->setObjectName("lstTables");
  lstTables->setHeaderHidden(true);
  lstTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btnOK = new QPushButton("OK");
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton("Cancel");
  btnCancel->setObjectName("btnCancel");
  // With autoDefault off, Return does not press OK; the event filter decides what Return does in
  // each control.
  for (QPushButton* button : {btnOK, btnCancel}) button->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  layout->addWidget(laFileName, 0, 0, 1, 2);
  layout->addWidget(laDatabase, 1, 0, 1, 2);
  // cbDatabases and the pair edDatabase with bbShowTables share row 2; SetShowDatabases makes only
  // one of them visible.
  layout->addWidget(cbDatabases, 2, 0, 1, 2);
  layout->addWidget(edDatabase, 2, 0);
  layout->addWidget(bbShowTables, 2, 1);
  layout->addWidget(laTable, 3, 0, 1, 2);
  layout->addWidget(lstTables, 4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons, 5, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(4, 1);

  edDatabase->installEventFilter(this);
  // The filter is installed on the line edit as well, because an editable combo's keys reach its
  // line edit.
  edDatabase->lineEdit()->installEventFilter(this);
  lstTables->installEventFilter(this);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only on a user's choice, not on setCurrentIndex, so SetDatabase loads the
  // tables itself; Guarded shows a server error instead of letting it escape.
  connect(cbDatabases, &QComboBox::activated, this, [this] { Guarded([this] { cbDatabasesChange(); }); });
  connect(edDatabase, &QComboBox::editTextChanged, this, [this](const QString& t) { edDatabaseChange(t); });
  connect(bbShowTables, &QToolButton::clicked, this, [this] { Guarded([this] { bbShowTablesClick(); }); });
  connect(lstTables, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { lstTablesChange(node); });
  connect(lstTables, &QTreeWidget::itemDoubleClicked, this, [this] { lstTablesDblClick(); });
}

bool TfmTables::eventFilter(QObject* watched, QEvent* event) {
  if (IsReturn(event) && (watched == edDatabase || watched == edDatabase->lineEdit())) {
    // Return in the database field goes through the button's click, so it runs guarded like a real
    // click; returning true keeps the dialog from handling the key too.
    bbShowTables->click();
    return true;
  }
  if (IsReturn(event) && watched == lstTables) {
    // Return in the tree accepts only when a table is current, as a double-click does.
    lstTablesDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfmTables::SetShowDatabases(bool value) {
  showDatabases_ = value;
  cbDatabases->setVisible(value);
  edDatabase->setVisible(!value);
  bbShowTables->setVisible(!value);
  if (value) {
    TStringList names;
    // In list mode the names come from the server, and a failure throws out of here before the
    // combo is cleared.
    GetDatabaseNames(names);
    cbDatabases->clear();
    for (const std::string& name : names) cbDatabases->addItem(dmImportWizard().ImageList16[imDatabase], ToQt(name));
  } else {
    edDatabase->setFocus();
    SetComboItems(edDatabase, prefs_.Databases);
  }
}

void TfmTables::SetDatabase(const std::string& name) {
  Database = name;
  if (showDatabases_) {
    // A name that the list lacks gives index -1, which leaves the combo without a current item.
    cbDatabases->setCurrentIndex(cbDatabases->findText(ToQt(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
  } else {
    SetComboText(edDatabase, name);
  }
  // Only list mode loads at once; in typed mode, and for an empty name, the tree waits for Show
  // Tables.
  if (!name.empty() && showDatabases_) LoadTables();
}

void TfmTables::LoadTables() {
  lstTables->setUpdatesEnabled(false);
  // The guard's destructor turns painting back on even when SelectDatabase or GetTableNames
  // throws.
  struct TUpdateEnd {
    QTreeWidget* Tree;
    ~TUpdateEnd() { Tree->setUpdatesEnabled(true); }
  } updateEnd{lstTables};
  SelectDatabase(Database);
  TStringList names;
  GetTableNames(names);
  EndReadTransaction();  // the dialog waits for the user
  // The tree is cleared only after the names arrived, so a failed listing leaves the previous tree
  // in place.
  lstTables->clear();
  QTreeWidgetItem* root = NewNode(Database, imDatabase);
  lstTables->addTopLevelItem(root);
  for (const std::string& name : names) root->addChild(NewNode(name, TableNode));
  // With no table asked for, the first table becomes current, and lstTablesChange then sets
  // table_; for tables {a, b}, table_ becomes "a".
  if (table_.empty() && root->childCount() > 0) lstTables->setCurrentItem(root->child(0));
  lstTables->expandAll();
}

void TfmTables::SetTable(const std::string& name) {
  table_ = name;
  // setCurrentItem triggers lstTablesChange, which sets table_ again from the node; when no node
  // matches, as before the tree is loaded, only table_ and OK change.
  if (!name.empty()) {
    for (QTreeWidgetItemIterator it(lstTables); *it; ++it) {
      if (FromQt((*it)->text(0)) == name) {
        lstTables->setCurrentItem(*it);
        break;
      }
    }
  }
  btnOK->setEnabled(!name.empty());
}

std::string TfmTables::FirstListedDatabase() const {
  // For {information_schema, shop} the answer is "shop"; for only server schemas such as {mysql,
  // sys} it is "mysql"; for an empty list it is "".
  for (int i = 0; i < cbDatabases->count(); ++i)
    if (!IsServerSchema(cbDatabases->itemText(i))) return FromQt(cbDatabases->itemText(i));
  return cbDatabases->count() > 0 ? FromQt(cbDatabases->itemText(0)) : std::string();
}

void TfmTables::FormShow() {
  if (showDatabases_) {
    // A given database that the server does not list (dropped meanwhile) is passed over with its table.
    const bool listed = cbDatabases->findText(ToQt(Database), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    // Clearing the table first lets LoadTables make the new database's first table current.
    if (!listed) SetTable("");
    SetDatabase(listed ? Database : FirstListedDatabase());
    QTreeWidgetItem* root = lstTables->topLevelItem(0);
    if (root && root->childCount() > 0) SetTable(table_.empty() ? FromQt(root->child(0)->text(0)) : table_);
    lstTables->setFocus();
  } else {
    // In typed mode only the field's text is set; with no database given, the first remembered
    // name is used.
    SetDatabase(Database.empty() && prefs_.Databases.Count() > 0 ? prefs_.Databases[0] : Database);
  }
}

void TfmTables::cbDatabasesChange() {
  Database = FromQt(cbDatabases->currentText());
  LoadTables();
  QTreeWidgetItem* root = lstTables->topLevelItem(0);
  if (!root) return;
  // Unlike LoadTables, a change of database always selects the first table; a database without
  // tables leaves the root current and OK off.
  if (root->childCount() > 0) {
    lstTables->setCurrentItem(root->child(0));
    btnOK->setEnabled(true);
  } else {
    lstTables->setCurrentItem(root);
    btnOK->setEnabled(false);
  }
  lstTables->setFocus();
}

void TfmTables::edDatabaseChange(const QString& text) {
  // Any typed change makes a loaded tree stale, so it is dropped.
  if (lstTables->topLevelItemCount() > 0) lstTables->clear();
  Database = FromQt(text);
}

void TfmTables::bbShowTablesClick() {
  if (Database.empty()) return;
  LoadTables();
  // The name is remembered only after LoadTables succeeded, because a failure throws out of this
  // method first.
  if (prefs_.Databases.Add(Database) >= 0) {
    edDatabase->addItem(ToQt(Database));
    prefs_.SaveDatabases();
  }
  int nodes = 0;
  // The count includes the root, so more than one node (root plus two tables gives 3) means there
  // are tables to pick.
  for (QTreeWidgetItemIterator it(lstTables); *it; ++it) ++nodes;
  if (nodes > 1) lstTables->setFocus();
}

void TfmTables::lstTablesChange(QTreeWidgetItem* node) {
  // A null node, as when the tree is cleared, and the database root both leave table_ empty and OK
  // off.
  const bool isTable = node && node->data(0, ImageRole).toInt() == TableNode;
  btnOK->setEnabled(isTable);
  table_ = isTable ? FromQt(node->text(0)) : std::string();
}

void TfmTables::lstTablesDblClick() {
  if (btnOK->isEnabledTo(this)) accept();
}

bool SelectTable(const std::string& fileName, int importType, std::string& database, TKelvadoPreferences& prefs,
                 bool showDatabases, std::string& table, QWidget* parent) {
  TfmTables dialog(prefs, parent);
  dialog.setWindowIcon(dmImportWizard().FileTypeIcon(importType));
  // Database is set directly because the list is not filled yet; SetTable runs before any tree
  // exists, so it only stores the name and sets OK.
  dialog.Database = database;
  dialog.SetTable(table);
  dialog.SetShowDatabases(showDatabases);
  dialog.laFileName->setText(FileNameToQt(fileName));
  // FormShow is not guarded here, so a listing error leaves SelectTable as an exception; on
  // Cancel, database and table are left unchanged.
  dialog.FormShow();
  if (const QScreen* screen = dialog.screen()) dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted) return false;
  database = dialog.Database;
  table = dialog.Table();
  return true;
}

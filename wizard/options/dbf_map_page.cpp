/*
 * Lets the user pair destination fields with the fields of a DBF table through three lists: the
 * destination fields not yet paired, the table's field names read from the file, and the pairs
 * shown as field, "=" and table field. Add, Remove, Clear and Auto fill move destination fields
 * between the first and third lists, then call StoreMap and UpdateButtons; WriteMap turns the
 * pairs into name=value lines. LoadItem reads the table only when its file name differs from
 * previewFileName_, rebuilds the pairs from the item's map and takes a DBF importer's SkipDeleted
 * into the check box.
 */
#include "wizard/options/dbf_map_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>
#include <utility>
#include <vector>

#include "import/jobs/import_file.h"
#include "import/readers/dbf_read.h"
#include "import/readers/import_dbf.h"
#include "platform/string_utils.h"
#include "wizard/failure_display.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/qt_text.h"

namespace {

QTreeWidget* NewList(QWidget* parent, const char* name, const QStringList& columns) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return list;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Without auto-default a focused button does not become the dialog's default, so Return does not
  // press it.
  button->setAutoDefault(false);
  return button;
}

std::string Caption(const QTreeWidgetItem* item, int column = 0) { return FromQt(item->text(column)); }

// The list's selected item; none when nothing is selected (the current item alone does not count).
QTreeWidgetItem* Selected(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

// Makes the list's first item the current and selected one, when it has one.
void SelectFirst(QTreeWidget* list) {
  if (QTreeWidgetItem* first = list->topLevelItem(0)) {
    list->setCurrentItem(first);
    // Selected looks only at the selection, so the item is selected as well as made current.
    first->setSelected(true);
  }
}

void AddItem(QTreeWidget* list, const QStringList& texts) { list->addTopLevelItem(new QTreeWidgetItem(texts)); }

}  // namespace

TDbfMapPage::TDbfMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsDBFOptions") {
  lstDBFDataSet = NewList(this, "lstDBFDataSet", {"DataSet"});
  lstDBF = NewList(this, "lstDBF", {""});
  lstDBFMap = NewList(this, "lstDBFMap", {"DataSet", "", "DBF"});
  // Fixed widths without a stretching last section keep the narrow "=" column at 20; a minimum
  // section size of 1 stops the header from widening it.
  lstDBFMap->header()->setStretchLastSection(false);
  lstDBFMap->header()->setMinimumSectionSize(1);
  lstDBFMap->setColumnWidth(0, 165);
  lstDBFMap->setColumnWidth(1, 20);
  lstDBFMap->setColumnWidth(2, 165);
  bDBFAdd = NewButton(this, "bDBFAdd", "Add");
  bDBFRemove = NewButton(this, "bDBFRemove", "Remove");
  btnDBFAutoFill = NewButton(this, "btnDBFAutoFill", "Auto fill");
  btnDBFClear = NewButton(this, "btnDBFClear", "Clear");
  chDBFSkipDeleted = new QCheckBox("Skip Deleted Rows", this);
  chDBFSkipDeleted->setObjectName("chDBFSkipDeleted");
  chDBFSkipDeleted->setChecked(true);
  laDBFHint = new QLabel(this);
  laDBFHint->setObjectName("laDBFHint");
  laDBFHint->setWordWrap(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {bDBFAdd, btnDBFAutoFill, bDBFRemove, btnDBFClear}) buttons->addWidget(button);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(lstDBFDataSet, 0, 0);
  layout->addWidget(lstDBF, 0, 1);
  layout->addLayout(buttons, 0, 2);
  layout->addWidget(lstDBFMap, 1, 0, 1, 3);
  layout->addWidget(chDBFSkipDeleted, 2, 0, 1, 3);
  layout->addWidget(laDBFHint, 3, 0, 1, 3);
  layout->setRowStretch(0, 1);
  layout->setRowStretch(1, 1);

  for (QTreeWidget* list : {lstDBFDataSet, lstDBF, lstDBFMap})
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(bDBFAdd, &QPushButton::clicked, this, [this] { Guarded([this] { bDBFAddClick(); }); });
  connect(bDBFRemove, &QPushButton::clicked, this, [this] { Guarded([this] { bDBFRemoveClick(); }); });
  connect(btnDBFClear, &QPushButton::clicked, this, [this] { Guarded([this] { btnDBFClearClick(); }); });
  connect(btnDBFAutoFill, &QPushButton::clicked, this, [this] { Guarded([this] { btnDBFAutoFillClick(); }); });
  // clicked is emitted for user clicks and not for setChecked, so SetSkipDeleted setting the box
  // does not call back into this handler.
  connect(chDBFSkipDeleted, &QCheckBox::clicked, this, [this] { Guarded([this] { chDBFSkipDeletedClick(); }); });
  UpdateButtons();
}

void TDbfMapPage::SetCaptions() {
  bDBFAdd->setText("Add");
  btnDBFAutoFill->setText("Auto fill");
  bDBFRemove->setText("Remove");
  btnDBFClear->setText("Clear");
  laDBFHint->setText(
      "Click the \"Add\" button to set the accordance between the imported column and the table field or click the "
      "\"Remove\" button to remove one.");
}

TQImportDBF* TDbfMapPage::Importer() const {
  TkvImportFile* item = Frame().ImportFile();
  // Null with no current item, and also when the item's importer is not a TQImportDBF.
  return item ? dynamic_cast<TQImportDBF*>(&item->Importer()) : nullptr;
}

void TDbfMapPage::LoadItem(TkvImportFile& item) {
  std::exception_ptr failure;
  const std::string& fileName = item.Importer().FileName();
  // The table is read again only when the item names another file than the last one read whole.
  if (fileName != previewFileName_) {
    try {
      ReadFields(fileName);
    } catch (...) {
      // The failure is kept so the pairs and the skip-deleted setting still follow the new item
      // before it is thrown.
      failure = std::current_exception();
    }
  }
  FillPairs();
  if (auto* importer = dynamic_cast<TQImportDBF*>(&item.Importer())) SetSkipDeleted(importer->SkipDeleted);
  if (failure) std::rethrow_exception(failure);
}

// The preview: the table's field names in descriptor order under the file's name. Until it has been
// read whole the page remembers no file, so the next item of any file reads again.
void TDbfMapPage::ReadFields(const std::string& fileName) {
  previewFileName_.clear();
  lstDBF->clear();
  // The header shows the part after the last '/': for "data/t.dbf" that is "t.dbf", and a name
  // without '/' gives npos + 1, which is 0, so the whole name.
  lstDBF->setHeaderLabels({ToQt(fileName.substr(fileName.rfind('/') + 1))});
  TDBFRead reader(fileName);
  for (int i = 0; i < reader.FieldCount(); ++i) AddItem(lstDBF, {ToQt(reader.FieldName(i))});
  SelectFirst(lstDBF);
  previewFileName_ = fileName;
}

// The unpaired destination fields and the pairs, from the item's field names and map.
void TDbfMapPage::FillPairs() {
  TkvImportFile* item = Frame().ImportFile();
  lstDBFDataSet->clear();
  lstDBFMap->clear();
  if (item) {
    for (const std::string& name : item->FieldNames) AddItem(lstDBFDataSet, {ToQt(name)});
    SelectFirst(lstDBFDataSet);
    const TStringList& map = item->Importer().Map();
    // Each map entry becomes a pair, also one whose name is no destination field, and takes the
    // first unpaired field that SameText matches out of the first list: fields A, B, C with map
    // B=X leave A and C unpaired and one pair B = X.
    for (int i = 0; i < map.Count(); ++i) {
      const std::string name = map.Names(i);
      AddItem(lstDBFMap, {ToQt(name), "=", ToQt(map.ValueFromIndex(i))});
      for (int j = 0; j < lstDBFDataSet->topLevelItemCount(); ++j) {
        if (SameText(Caption(lstDBFDataSet->topLevelItem(j)), name)) {
          delete lstDBFDataSet->takeTopLevelItem(j);
          break;
        }
      }
    }
  }
  UpdateButtons();
}

void TDbfMapPage::AddPair(const std::string& field, const std::string& dbfField) {
  AddItem(lstDBFMap, {ToQt(field), "=", ToQt(dbfField)});
}

void TDbfMapPage::UpdateButtons() {
  // Add needs a selected item in both source lists; Remove needs a selected pair; Clear needs any
  // pair.
  bDBFAdd->setEnabled(Selected(lstDBFDataSet) && Selected(lstDBF));
  bDBFRemove->setEnabled(Selected(lstDBFMap) != nullptr);
  btnDBFClear->setEnabled(lstDBFMap->topLevelItemCount() > 0);
  btnDBFAutoFill->setEnabled(true);
}

void TDbfMapPage::bDBFAddClick() {
  QTreeWidgetItem* field = Selected(lstDBFDataSet);
  QTreeWidgetItem* dbfField = Selected(lstDBF);
  if (!field || !dbfField) return;
  // The table field stays in lstDBF, so several destination fields can be paired with the same
  // table field; only the destination field leaves its list.
  AddPair(Caption(field), Caption(dbfField));
  delete field;
  SelectFirst(lstDBFDataSet);
  SelectFirst(lstDBFMap);
  StoreMap();
  UpdateButtons();
}

void TDbfMapPage::bDBFRemoveClick() {
  QTreeWidgetItem* pair = Selected(lstDBFMap);
  if (!pair) return;
  // The destination field goes back at the end of the unpaired list, not at its former place.
  AddItem(lstDBFDataSet, {pair->text(0)});
  delete pair;
  SelectFirst(lstDBFMap);
  SelectFirst(lstDBFDataSet);
  StoreMap();
  UpdateButtons();
}

void TDbfMapPage::btnDBFClearClick() {
  // Taken from the last pair to the first, so pairs A, B go back to the unpaired list as B, then
  // A.
  for (int i = lstDBFMap->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* pair = lstDBFMap->takeTopLevelItem(i);
    AddItem(lstDBFDataSet, {pair->text(0)});
    delete pair;
  }
  StoreMap();
  UpdateButtons();
}

// Pairs by position: the i-th destination field still unpaired with the i-th field of the table,
// counting every table field, also those already paired.
void TDbfMapPage::btnDBFAutoFillClick() {
  // Both lists are first rebuilt from the item's map before anything is paired.
  FillPairs();
  const int n = std::min(lstDBF->topLevelItemCount(), lstDBFDataSet->topLevelItemCount());
  std::vector<std::pair<std::string, std::string>> pairs(static_cast<size_t>(n));
  // Walks backwards so taking item i leaves the indices below it unchanged; pairs keeps the
  // forward order, so for unpaired A, B and table fields X, Y, Z the pairs are A = X then B = Y,
  // and Z stays unused.
  for (int i = n - 1; i >= 0; --i) {
    pairs[static_cast<size_t>(i)] = {Caption(lstDBFDataSet->topLevelItem(i)), Caption(lstDBF->topLevelItem(i))};
    delete lstDBFDataSet->takeTopLevelItem(i);
  }
  for (const auto& [field, dbfField] : pairs) AddPair(field, dbfField);
  SelectFirst(lstDBFMap);
  StoreMap();
  UpdateButtons();
}

bool TDbfMapPage::WriteMap(TStringList& map) const {
  // Appends to map without clearing it; the result says whether there was at least one pair.
  for (int i = 0; i < lstDBFMap->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* pair = lstDBFMap->topLevelItem(i);
    map.Add(Caption(pair, 0) + "=" + Caption(pair, 2));
  }
  return lstDBFMap->topLevelItemCount() > 0;
}

void TDbfMapPage::chDBFSkipDeletedClick() { SetSkipDeleted(chDBFSkipDeleted->isChecked()); }

void TDbfMapPage::SetSkipDeleted(bool value) {
  // An unchanged value returns at once, so neither the check box nor the importer is touched.
  if (skipDeleted_ == value) return;
  skipDeleted_ = value;
  chDBFSkipDeleted->setChecked(value);
  if (TQImportDBF* importer = Importer()) importer->SkipDeleted = value;
}

// The DBF page: the table's fields, the pairs and their buttons, auto fill by position, deleted-row
// skipping, and loading (preview reuse, a failing reader, no map rewritten).
#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>
#include <vector>

#include "import/readers/import_dbf.h"
#include "tests/wizard/options/frame_page_fixture.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/dbf_map_page.h"
#include "wizard/options/import_options_frame.h"

namespace {

QStringList Captions(const QTreeWidget* list, int column = 0) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

QStringList Pairs(const QTreeWidget* map) {
  QStringList texts;
  for (int i = 0; i < map->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = map->topLevelItem(i);
    texts << row->text(0) + row->text(1) + row->text(2);
  }
  return texts;
}

void Select(QTreeWidget* list, int row) {
  list->clearSelection();
  list->setCurrentItem(list->topLevelItem(row));
  list->topLevelItem(row)->setSelected(true);
}

int SelectedRow(const QTreeWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
}

const TStringList FiveFields = {"ID", "NAME", "CITY", "ZIP", "PHONE"};

}  // namespace

class DbfMapPageTest : public QObject, TFramePageFixture {
  Q_OBJECT

  TDbfMapPage* page = nullptr;

 private slots:
  void init() {
    OpenFrame(true);
    page = static_cast<TDbfMapPage*>(frame->tsDBFOptions);
  }
  void cleanup() { CloseFrame(); }

  void controls() {
    for (const char* name : {"lstDBFDataSet", "lstDBF", "lstDBFMap", "bDBFAdd", "bDBFRemove", "btnDBFAutoFill",
                             "btnDBFClear", "chDBFSkipDeleted"})
      QVERIFY2(page->findChild<QWidget*>(name), name);
    QCOMPARE(page->lstDBFMap->columnWidth(0), 165);
    QCOMPARE(page->lstDBFMap->columnWidth(1), 20);
    QCOMPARE(page->lstDBFMap->columnWidth(2), 165);
    QCOMPARE(page->lstDBFMap->headerItem()->text(0), QString("DataSet"));
    QCOMPARE(page->lstDBFMap->headerItem()->text(2), QString("DBF"));
    QVERIFY(!page->lstDBFMap->rootIsDecorated());
    QCOMPARE(page->lstDBFMap->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(page->lstDBFMap->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(page->chDBFSkipDeleted->isChecked());
    QCOMPARE(page->chDBFSkipDeleted->text(), QString("Skip Deleted Rows"));
  }

  // Loading lists the table's fields under its name, the unpaired fields and the stored pairs, and
  // neither rewrites the map nor reports a change.
  void loading() {
    TkvImportFile& item = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields, {"city=NAME"});
    Load(item);
    QCOMPARE(frame->pgMap->currentWidget(), page);
    QCOMPARE(Captions(page->lstDBF), QStringList({"ID", "NAME", "CITY"}));
    QCOMPARE(page->lstDBF->headerItem()->text(0), QString("people.dbf"));
    QCOMPARE(Captions(page->lstDBFDataSet), QStringList({"ID", "NAME", "ZIP", "PHONE"}));
    QCOMPARE(Pairs(page->lstDBFMap), QStringList({"city=NAME"}));
    QCOMPARE(SelectedRow(page->lstDBFDataSet), 0);
    QCOMPARE(SelectedRow(page->lstDBF), 0);
    QVERIFY(page->bDBFAdd->isEnabled());
    QVERIFY(!page->bDBFRemove->isEnabled());
    QVERIFY(page->btnDBFClear->isEnabled());
    QCOMPARE(MapOf(item), QStringList({"city=NAME"}));
    QVERIFY(mapChanges.empty());
    QVERIFY(codes.empty());
  }

  void buttons() {
    TkvImportFile& item = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields);
    Load(item);
    QVERIFY(!page->btnDBFClear->isEnabled());

    // Add pairs the selected fields; the first pair is then the selected one, whatever was added.
    Select(page->lstDBFDataSet, 2);
    Select(page->lstDBF, 1);
    page->bDBFAdd->click();
    Select(page->lstDBF, 0);
    page->bDBFAdd->click();
    QCOMPARE(Pairs(page->lstDBFMap), QStringList({"CITY=NAME", "ID=ID"}));
    QCOMPARE(SelectedRow(page->lstDBFMap), 0);
    QCOMPARE(Captions(page->lstDBFDataSet), QStringList({"NAME", "ZIP", "PHONE"}));
    QCOMPARE(MapOf(item), QStringList({"CITY=NAME", "ID=ID"}));
    QCOMPARE(mapChanges, std::vector<bool>({true, true}));

    // Remove puts the field back at the end of the list, not where it was.
    Select(page->lstDBFMap, 1);
    page->bDBFRemove->click();
    QCOMPARE(Captions(page->lstDBFDataSet), QStringList({"NAME", "ZIP", "PHONE", "ID"}));
    QCOMPARE(MapOf(item), QStringList({"CITY=NAME"}));

    // Clear returns the pairs from the last to the first.
    Select(page->lstDBFDataSet, 0);
    page->bDBFAdd->click();
    page->btnDBFClear->click();
    QCOMPARE(Captions(page->lstDBFDataSet), QStringList({"ZIP", "PHONE", "ID", "NAME", "CITY"}));
    QVERIFY(MapOf(item).isEmpty());
    QCOMPARE(mapChanges.back(), false);
    QVERIFY(!page->btnDBFClear->isEnabled());
    QVERIFY(!page->bDBFRemove->isEnabled());
  }

  // Button state follows Qt's selection, not the current item.
  void buttonsFollowSelection() {
    TkvImportFile& item = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields, {"ID=ID"});
    Load(item);
    page->lstDBF->clearSelection();
    QVERIFY(page->lstDBF->currentItem());
    QVERIFY(!page->bDBFAdd->isEnabled());
    Select(page->lstDBFMap, 0);
    QVERIFY(page->bDBFRemove->isEnabled());
    page->lstDBFMap->clearSelection();
    QVERIFY(!page->bDBFRemove->isEnabled());
  }

  void autoFill_data() {
    QTest::addColumn<QStringList>("map");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QStringList>("unpaired");
    // Three table fields, five destination fields: the first three pair, two stay.
    QTest::newRow("empty map") << QStringList() << QStringList({"ID=ID", "NAME=NAME", "CITY=CITY"})
                               << QStringList({"ZIP", "PHONE"});
    // After a manual pair the remaining fields pair by position with every table field, so NAME
    // feeds two fields.
    QTest::newRow("one pair") << QStringList({"CITY=NAME"})
                              << QStringList({"CITY=NAME", "ID=ID", "NAME=NAME", "ZIP=CITY"}) << QStringList({"PHONE"});
  }
  void autoFill() {
    QFETCH(QStringList, map);
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, unpaired);
    TStringList stored;
    for (const QString& line : map) stored.Add(line.toStdString());
    TkvImportFile& item = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields, stored);
    Load(item);
    frame->AutoFill();
    QCOMPARE(Pairs(page->lstDBFMap), pairs);
    QCOMPARE(MapOf(item), pairs);
    QCOMPARE(Captions(page->lstDBFDataSet), unpaired);
    QCOMPARE(SelectedRow(page->lstDBFMap), 0);
    QCOMPARE(mapChanges, std::vector<bool>{true});
  }

  // The check box writes into the current item only; loading takes each item's value.
  void skipDeleted() {
    TkvImportFile& first = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields);
    TkvImportFile& second = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields);
    auto& firstImporter = static_cast<TQImportDBF&>(first.Importer());
    auto& secondImporter = static_cast<TQImportDBF&>(second.Importer());
    Load(first);
    page->chDBFSkipDeleted->click();
    QVERIFY(!firstImporter.SkipDeleted);
    QVERIFY(secondImporter.SkipDeleted);
    Load(second);
    QVERIFY(page->chDBFSkipDeleted->isChecked());
    Load(first);
    QVERIFY(!page->chDBFSkipDeleted->isChecked());
    QVERIFY(secondImporter.SkipDeleted);
    QVERIFY(codes.empty());
  }

  // The preview is reused only for the same file name byte for byte; another letter case names
  // another file on this system.
  void previewReuse() {
    TkvImportFile& first = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields);
    TkvImportFile& same = job.Add(iftDBF, WizardFixture("people.dbf"), {"A"});
    TkvImportFile& otherCase = job.Add(iftDBF, WizardFixture("People.dbf"), {"B"});
    Load(first);
    Select(page->lstDBF, 2);
    Load(same);
    QCOMPARE(SelectedRow(page->lstDBF), 2);  // not read again
    QCOMPARE(Captions(page->lstDBFDataSet), QStringList({"A"}));
    QVERIFY_THROWS_EXCEPTION(std::exception, Load(otherCase));
    QVERIFY(page->lstDBF->topLevelItemCount() == 0);
  }

  // A reader that fails still refills the pairs from the new item and lets the rest load; the file
  // is not remembered, so the next selection reads again.
  void failingReader() {
    const QString copy = QDir::temp().filePath("kv_dbf_page_%1.dbf").arg(QCoreApplication::applicationPid());
    QFile::remove(copy);
    TkvImportFile& good = job.Add(iftDBF, WizardFixture("people.dbf"), FiveFields);
    TkvImportFile& broken = job.Add(iftDBF, copy.toStdString(), {"X", "Y"}, {"Y=ID"});
    Load(good);
    page->chDBFSkipDeleted->click();
    static_cast<TQImportDBF&>(broken.Importer()).SkipDeleted = true;
    QVERIFY_THROWS_EXCEPTION(std::exception, Load(broken));
    QVERIFY(!frame->Loading());
    QCOMPARE(Captions(page->lstDBFDataSet), QStringList({"X"}));
    QCOMPARE(Pairs(page->lstDBFMap), QStringList({"Y=ID"}));
    QCOMPARE(page->lstDBF->topLevelItemCount(), 0);
    QVERIFY(page->chDBFSkipDeleted->isChecked());
    QCOMPARE(MapOf(broken), QStringList({"Y=ID"}));
    QVERIFY(page->PreviewFileName().empty());

    QVERIFY(QFile::copy(QString::fromStdString(WizardFixture("people.dbf")), copy));
    Load(broken);
    QCOMPARE(Captions(page->lstDBF), QStringList({"ID", "NAME", "CITY"}));
    QFile::remove(copy);
  }
};

KV_WIZARD_TEST_MAIN(DbfMapPageTest)
#include "dbf_map_page_test.moc"

// The Options pages of the options frame: commit options and import mode through the frame's option
// setters and codes, the enabling by import-all flag, SQL log and import kind, and the key columns.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <vector>

#include "tests/wizard/options/frame_page_fixture.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/dialogs/file_dialog_filter.h"
#include "wizard/options/commit_options_page.h"
#include "wizard/options/import_mode_page.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/key_columns_page.h"
#include "wizard/widgets/combo_edits.h"

namespace {

// Three destination fields for the items the tests add by default.
const TStringList ThreeFields = {"ID", "NAME", "CITY"};
// ZIP is the fourth field, so with CITY and ID as key columns two fields, NAME and ZIP, stay on
// the left.
const TStringList FourFields = {"ID", "NAME", "CITY", "ZIP"};

// The item texts of a list in list order, whatever is selected.
QStringList Captions(const QListWidget* list) {
  QStringList captions;
  for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
  return captions;
}

// The texts of the selected items in list order, not in the order they were selected.
QStringList Selected(const QListWidget* list) {
  QStringList captions;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) captions << list->item(i)->text();
  return captions;
}

// Selects the items of these captions, the first of them focused.
void Choose(QListWidget* list, const QStringList& captions) {
  // Clearing first drops the selection that loading made, so only the given captions end up
  // selected.
  list->clearSelection();
  for (const QString& caption : captions) {
    for (QListWidgetItem* item : list->findItems(caption, Qt::MatchExactly)) {
      // Making the first caption current with the Select flag keeps the other items selected. A
      // caption that matches no item, such as the "" of the "nothing selected" row, selects
      // nothing.
      if (caption == captions.first()) list->setCurrentItem(item, QItemSelectionModel::Select);
      item->setSelected(true);
    }
  }
}

// The item's stored key columns as QStrings, so they compare directly with a list's captions.
QStringList KeyColumns(const TkvImportFile& item) {
  QStringList keys;
  for (const std::string& key : item.Importer().KeyColumns()) keys << QString::fromStdString(key);
  return keys;
}

}  // namespace

// The fixture records the codes fired while loading too, because init opens the frame with
// skipLoadingCodes false. Tests that count codes therefore clear them after Load.
class RunOptionsPagesTest : public QObject, TFramePageFixture {
  Q_OBJECT

  TCommitOptionsPage* commit = nullptr;
  TImportModePage* mode = nullptr;
  TKeyColumnsPage* keys = nullptr;

  // Every item reads the same DBF fixture; only its destination fields differ.
  TkvImportFile& Add(const TStringList& fields = ThreeFields) {
    return job.Add(iftDBF, WizardFixture("people.dbf"), fields);
  }
  // isEnabledTo looks at the enabled state up to the frame, so it answers for controls on pages
  // that are not shown.
  bool Enabled(const QWidget* control) const { return control->isEnabledTo(frame); }

 private slots:
  void init() {
    OpenFrame(false);
    // The three pages are the frame's own tab pages, cast to their page classes to reach their
    // controls.
    commit = static_cast<TCommitOptionsPage*>(frame->tshCommitOptions);
    mode = static_cast<TImportModePage*>(frame->tshImportMode);
    keys = static_cast<TKeyColumnsPage*>(frame->tshKeyColumns);
  }
  void cleanup() { CloseFrame(); }

  void controls() {
    for (const char* name : {"chCommitAfterDone", "edtCommitRecCount", "chImportAllRecords", "edtImportRecCount",
                             "chEnableSQLLog", "edSQLLogFileName"})
      QVERIFY2(commit->findChild<QWidget*>(name), name);
    for (const char* name : {"lvAvailableColumns", "lvSelectedColumns", "bAllToRight", "bOneToRight", "bOneToLeft",
                             "bAllToLeft"})
      QVERIFY2(keys->findChild<QWidget*>(name), name);
    // The four captions, ">>", ">", "<" and "<<", concatenate to ">>><<<".
    QCOMPARE(keys->bAllToRight->text() + keys->bOneToRight->text() + keys->bOneToLeft->text() +
                 keys->bAllToLeft->text(),
             QString(">>><<<"));
    QCOMPARE(keys->lvSelectedColumns->dragDropMode(), QAbstractItemView::DragDrop);
    QCOMPARE(keys->lvAvailableColumns->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (const char* name : {"rbUniversalMode", "rbNativeMode", "rgImportMode", "rgImportAddType",
                             "rgDuplicateSolution", "edTempCSV", "chDeleteTempCSV"})
      QVERIFY2(mode->findChild<QWidget*>(name), name);
    QCOMPARE(commit->edtImportRecCount->text(), QString("0"));
    QCOMPARE(commit->grpSQLLog->title(), QString("SQL Log"));
    QCOMPARE(commit->chEnableSQLLog->parent(), commit->grpSQLLog);
    QCOMPARE(mode->rgImportMode->pos(), QPoint(22, 24));
    QCOMPARE(mode->rgImportAddType->pos(), QPoint(22, 107));
    QStringList modes;
    for (QAbstractButton* button : mode->rgImportModeGroup->buttons()) modes << button->text();
    QCOMPARE(modes, QStringList({"Insert All", "Insert New", "Update", "Update or Insert", "Delete",
                                 "Delete or Insert"}));
    // Three columns: the first row holds the first, third and fifth items.
    QCOMPARE(mode->rgImportModeGroup->button(2)->y(), mode->rgImportModeGroup->button(0)->y());
    QCOMPARE(mode->rgImportModeGroup->button(4)->y(), mode->rgImportModeGroup->button(0)->y());
    // Button 1 shares button 0's x, so the second item sits under the first in the same column.
    QCOMPARE(mode->rgImportModeGroup->button(1)->x(), mode->rgImportModeGroup->button(0)->x());
    QCOMPARE(mode->edTempCSV->Dialog()->windowTitle(), QString("Save As..."));
    QCOMPARE(mode->edTempCSV->Dialog()->defaultSuffix(), QString("csv"));
    // The dialog's filters must equal the helper's conversion of the pipe-separated filter text,
    // split at ";;".
    QCOMPARE(mode->edTempCSV->Dialog()->nameFilters(),
             QtFileDialogFilter("CSV Files (*.csv)|*.csv|All Files (*)|*").split(";;"));
    QCOMPARE(commit->edSQLLogFileName->Dialog()->windowTitle(), QString("Save As..."));
  }

  // Loading shows the item's run options; the record count edit and its labels are enabled by the
  // import-all flag, the SQL log file name by the SQL log, also when the item before set them.
  void loading_data() {
    QTest::addColumn<int>("recCount");
    QTest::addColumn<bool>("sqlLog");
    QTest::newRow("all records") << 0 << false;
    QTest::newRow("50 records") << 50 << true;
  }
  void loading() {
    QFETCH(int, recCount);
    QFETCH(bool, sqlLog);
    TkvImportFile& other = Add();
    // The item loaded first has the opposite record count and SQL log state, so the enabling
    // checked below must come from loading this item, not from what came before.
    other.Importer().ImportRecCount = recCount == 0 ? 7 : 0;
    other.EnableSQLLog = !sqlLog;
    TkvImportFile& item = Add();
    TQImport& importer = item.Importer();
    importer.ImportRecCount = recCount;
    importer.CommitAfterDone = false;
    importer.CommitRecCount = 250;
    importer.ImportMode = qimUpdateOrInsert;
    importer.AddType = qatAppend;
    item.EnableSQLLog = sqlLog;
    item.SQLLogFileName = "/tmp/run.sql";
    item.ImportKind = ikNative;
    item.DuplicateSolution = dsReplace;
    item.TempCSV = "/tmp/t.csv";
    item.DeleteTempCSV = false;
    Load(other);
    Load(item);
    QCOMPARE(commit->chImportAllRecords->isChecked(), recCount == 0);
    QCOMPARE(commit->edtImportRecCount->text(), QString::number(recCount));
    // The casts give the initializer list one element type.
    for (QWidget* control : {static_cast<QWidget*>(commit->edtImportRecCount),
                             static_cast<QWidget*>(commit->laImportOnly), static_cast<QWidget*>(commit->laImportRecords)})
      QCOMPARE(Enabled(control), recCount != 0);
    QCOMPARE(commit->chEnableSQLLog->isChecked(), sqlLog);
    QCOMPARE(Enabled(commit->edSQLLogFileName), sqlLog);
    QCOMPARE(commit->edSQLLogFileName->Text(), std::string("/tmp/run.sql"));
    QVERIFY(!commit->chCommitAfterDone->isChecked());
    QCOMPARE(commit->edtCommitRecCount->text(), QString("250"));
    QVERIFY(mode->rbNativeMode->isChecked());
    QVERIFY(!mode->rbUniversalMode->isChecked());
    // checkedId is compared with the enum values, so the button ids of each group are those
    // values.
    QCOMPARE(mode->rgImportModeGroup->checkedId(), int(qimUpdateOrInsert));
    QCOMPARE(mode->rgImportAddTypeGroup->checkedId(), int(qatAppend));
    QCOMPARE(mode->rgDuplicateSolutionGroup->checkedId(), int(dsReplace));
    QCOMPARE(mode->edTempCSV->Text(), std::string("/tmp/t.csv"));
    QVERIFY(!mode->chDeleteTempCSV->isChecked());
    // The record count and the import-all flag are read back from the frame: all records exactly
    // when the count is 0.
    QCOMPARE(frame->ImportRecCount(), recCount);
    QCOMPARE(frame->ImportAllRecords(), recCount == 0);
  }

  // Every control fires its code once when the value changes, and nothing when it stays.
  void optionCodes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("commit after done") << "chCommitAfterDone" << "0" << int(ocCommitAfterDone);
    QTest::newRow("commit count") << "edtCommitRecCount" << "25" << int(ocCommitRecCount);
    QTest::newRow("import all") << "chImportAllRecords" << "1" << int(ocImportRecCount);
    QTest::newRow("import count") << "edtImportRecCount" << "12" << int(ocImportRecCount);
    QTest::newRow("import count, letters") << "edtImportRecCount" << "abc" << int(ocImportRecCount);
    QTest::newRow("sql log") << "chEnableSQLLog" << "1" << int(ocEnableSQLLog);
    QTest::newRow("sql log name") << "edSQLLogFileName" << "/tmp/x.sql" << int(ocSQLLogFileName);
    QTest::newRow("native") << "rbNativeMode" << "" << int(ocImportKind);
    QTest::newRow("universal") << "rbUniversalMode" << "" << int(ocImportKind);
    QTest::newRow("import mode") << "rgImportMode" << "4" << int(ocImportMode);
    QTest::newRow("add type") << "rgImportAddType" << "0" << int(ocAddType);
    QTest::newRow("duplicates") << "rgDuplicateSolution" << "1" << int(ocDuplicateSolution);
    QTest::newRow("temp csv") << "edTempCSV" << "/tmp/y.csv" << int(ocTempCSV);
    QTest::newRow("delete temp csv") << "chDeleteTempCSV" << "0" << int(ocDeleteTempCSV);
  }
  void optionCodes() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(int, code);
    TkvImportFile& item = Add();
    // A count of 7 leaves the import-all box unchecked. With this add type, each row's value is a
    // change from the loaded state.
    item.Importer().ImportRecCount = 7;
    item.Importer().AddType = qatInsert;
    // The bulk controls are enabled by the native kind, mode and add type by the universal one.
    const QStringList bulk = {"rbUniversalMode", "rgDuplicateSolution", "edTempCSV", "chDeleteTempCSV"};
    // The kind is loaded so that the row's control is enabled and its value is a change. The
    // rbNativeMode row loads the universal kind and clicks native. The rbUniversalMode row, being
    // in the bulk list, loads native and clicks universal.
    item.ImportKind = bulk.contains(control) ? ikNative : ikUniversal;
    Load(item);
    // The codes fired while the item loaded are dropped, so only the change is counted.
    codes.clear();
    QWidget* widget = frame->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Applies the row's value by widget type: a check box takes "1" as checked, a radio button is
    // clicked, the two edit kinds take the text, and a group box clicks its radio button at the
    // index the value gives.
    const auto change = [&] {
      if (auto* check = qobject_cast<QCheckBox*>(widget)) check->setChecked(value == "1");
      else if (auto* radio = qobject_cast<QRadioButton*>(widget)) radio->click();
      else if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(value);
      else if (auto* browse = qobject_cast<TtavCustomComboEdit*>(widget)) browse->SetText(value.toStdString());
      else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->findChildren<QRadioButton*>().at(value.toInt())->click();
    };
    change();
    QCOMPARE(codes, std::vector<int>{code});
    // The second, identical change must fire nothing, since the value stays the same.
    change();
    QCOMPARE(codes, std::vector<int>{code});
  }

  // What the controls set: numbers read from the edits, letters in the commit count ignored and in
  // the record count read as 0; the import-all and SQL log boxes enable their edits.
  void values() {
    TkvImportFile& item = Add();
    item.Importer().CommitRecCount = 100;
    item.Importer().ImportRecCount = 7;
    Load(item);
    codes.clear();
    // "1x" is not a number: the commit count keeps 100 and no code fires.
    commit->edtCommitRecCount->setText("1x");
    QCOMPARE(frame->CommitRecCount(), 100);
    QVERIFY(codes.empty());
    commit->edtCommitRecCount->setText("25");
    QCOMPARE(frame->CommitRecCount(), 25);
    // Letters in the record count read as 0, while the edit keeps showing them.
    commit->edtImportRecCount->setText("x");
    QCOMPARE(frame->ImportRecCount(), 0);
    QCOMPARE(commit->edtImportRecCount->text(), QString("x"));
    commit->chImportAllRecords->setChecked(true);
    QVERIFY(frame->ImportAllRecords());
    QVERIFY(!Enabled(commit->edtImportRecCount));
    QVERIFY(!Enabled(commit->laImportRecords));
    commit->chImportAllRecords->setChecked(false);
    QVERIFY(Enabled(commit->edtImportRecCount));
    commit->chEnableSQLLog->setChecked(true);
    QVERIFY(Enabled(commit->edSQLLogFileName));
    commit->chEnableSQLLog->setChecked(false);
    QVERIFY(!Enabled(commit->edSQLLogFileName));
    // The group's button ids are the enum values, so the button for qimDeleteOrInsert is fetched
    // by that value.
    mode->rgImportModeGroup->button(qimDeleteOrInsert)->click();
    QCOMPARE(frame->ImportMode(), qimDeleteOrInsert);
    mode->rgImportAddTypeGroup->button(qatAppend)->click();
    QCOMPARE(frame->AddType(), qatAppend);
  }

  // The kind enables mode and add type (universal) or the bulk controls (native), also while the
  // Import Mode tab is not shown; a hidden bulk control stays disabled.
  void importKindEnabling_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hideDelete");
    QTest::newRow("universal") << int(ikUniversal) << false;
    QTest::newRow("native") << int(ikNative) << false;
    QTest::newRow("native, delete box hidden") << int(ikNative) << true;
  }
  void importKindEnabling() {
    QFETCH(int, kind);
    QFETCH(bool, hideDelete);
    // The frame is shown with the Commit Options tab current, so the Import Mode page exists but
    // is not visible while its enabling changes.
    frame->resize(470, 440);
    frame->show();
    frame->pgOptions->setCurrentWidget(frame->tsOptions);
    frame->pcCommitOptions->setCurrentWidget(frame->tshCommitOptions);
    QVERIFY(!mode->isVisible());
    mode->chDeleteTempCSV->setHidden(hideDelete);
    // Setting the other kind first makes the second call a real change, so the enabling for the
    // wanted kind runs whatever kind the frame started with.
    frame->SetImportKind(static_cast<unsigned char>(kind == ikUniversal ? ikNative : ikUniversal));
    frame->SetImportKind(static_cast<unsigned char>(kind));
    const bool native = kind == ikNative;
    QCOMPARE(mode->rbNativeMode->isChecked(), native);
    QCOMPARE(mode->rbUniversalMode->isChecked(), !native);
    QCOMPARE(Enabled(mode->rgImportMode), !native);
    QCOMPARE(Enabled(mode->rgImportAddType), !native);
    QCOMPARE(Enabled(mode->rgDuplicateSolution), native);
    QCOMPARE(Enabled(mode->laTempCSV), native);
    QCOMPARE(Enabled(mode->edTempCSV), native);
    // A hidden delete box stays disabled even under the native kind.
    QCOMPARE(Enabled(mode->chDeleteTempCSV), native && !hideDelete);
  }

  // The host's handler replaces the page's on the import mode group and calls it first.
  void importModeClickRebound() {
    Load(Add());
    codes.clear();
    std::vector<TQImportMode> seen;
    // The bound handler calls the page's own click handler first, so the frame already holds the
    // clicked mode when the handler reads it.
    mode->BindImportModeClick([&] {
      mode->rgImportModeClick();
      seen.push_back(frame->ImportMode());
    });
    mode->rgImportModeGroup->button(qimUpdate)->click();
    // One click gives one entry, so the bound handler runs once per click.
    QCOMPARE(seen, std::vector<TQImportMode>{qimUpdate});
    QCOMPARE(codes, std::vector<int>{ocImportMode});
  }

  // Key columns that are destination fields on the right in their order, the other fields on the
  // left; a key column that is no field is not shown and is dropped at the next move.
  void keyColumnsLoading() {
    TkvImportFile& item = Add(FourFields);
    // "id" matches the field ID in any case and is shown in its own spelling. GONE matches no
    // field.
    item.Importer().KeyColumns() = {"CITY", "GONE", "id"};
    Load(item);
    QCOMPARE(Captions(keys->lvSelectedColumns), QStringList({"CITY", "id"}));
    QCOMPARE(Captions(keys->lvAvailableColumns), QStringList({"NAME", "ZIP"}));
    // Loading selects the first item of each list.
    QCOMPARE(Selected(keys->lvSelectedColumns), QStringList({"CITY"}));
    QCOMPARE(Selected(keys->lvAvailableColumns), QStringList({"NAME"}));
    QVERIFY(!keys->lvSelectedColumns->item(1)->icon().isNull());
    // Loading leaves the stored list as it was, GONE included.
    QCOMPARE(item.Importer().KeyColumns(), TStringList({"CITY", "GONE", "id"}));
    // Moving the selected CITY rewrites KeyColumns from the right-hand list, which drops GONE and
    // keeps "id".
    keys->bOneToLeft->click();
    QCOMPARE(item.Importer().KeyColumns(), TStringList({"id"}));
  }

  // Buttons and double clicks move the selected (or all) columns in their order, make the last one
  // moved the target's only selection and rewrite KeyColumns from the right-hand list.
  void keyColumnMoves_data() {
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QString>("newSelection");
    // Left: NAME, ZIP; right: CITY, ID.
    QTest::newRow("two to the right") << QStringList({"ZIP", "NAME"}) << "bOneToRight" << QStringList()
                                      << QStringList({"CITY", "ID", "NAME", "ZIP"}) << "ZIP";
    QTest::newRow("all to the right") << QStringList() << "bAllToRight" << QStringList()
                                      << QStringList({"CITY", "ID", "NAME", "ZIP"}) << "ZIP";
    QTest::newRow("one to the left") << QStringList({"CITY"}) << "bOneToLeft" << QStringList({"NAME", "ZIP", "CITY"})
                                     << QStringList({"ID"}) << "CITY";
    // All to the left appends CITY and ID after NAME and ZIP, and ID, the last moved, is selected.
    QTest::newRow("all to the left") << QStringList() << "bAllToLeft"
                                     << QStringList({"NAME", "ZIP", "CITY", "ID"}) << QStringList() << "ID";
    QTest::newRow("double click left") << QStringList({"ZIP"}) << "lvAvailableColumns" << QStringList({"NAME"})
                                       << QStringList({"CITY", "ID", "ZIP"}) << "ZIP";
    QTest::newRow("double click right") << QStringList({"ID"}) << "lvSelectedColumns"
                                        << QStringList({"NAME", "ZIP", "ID"}) << QStringList({"CITY"}) << "ID";
    // Choose selects nothing for "", so the button moves nothing, and the right list keeps CITY,
    // the selection loading made.
    QTest::newRow("nothing selected") << QStringList({""}) << "bOneToRight" << QStringList({"NAME", "ZIP"})
                                      << QStringList({"CITY", "ID"}) << "CITY";
  }
  void keyColumnMoves() {
    QFETCH(QStringList, selection);
    QFETCH(QString, action);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(QString, newSelection);
    TkvImportFile& item = Add(FourFields);
    item.Importer().KeyColumns() = {"CITY", "ID"};
    Load(item);
    // The two right-hand buttons and a double click on the left list move columns to the right;
    // everything else moves them left.
    const bool toRight = action.endsWith("ToRight") || action == "lvAvailableColumns";
    QListWidget* source = toRight ? keys->lvAvailableColumns : keys->lvSelectedColumns;
    QListWidget* target = toRight ? keys->lvSelectedColumns : keys->lvAvailableColumns;
    // Rows with no selection, those of the "all" buttons, keep the selection loading made.
    if (!selection.isEmpty()) Choose(source, selection);
    // The action names either a button or a list. For a list, the double click goes to the item of
    // the first chosen caption.
    if (auto* button = keys->findChild<QPushButton*>(action)) {
      button->click();
    } else {
      QListWidgetItem* clicked = source->findItems(selection.first(), Qt::MatchExactly).first();
      emit source->itemDoubleClicked(clicked);
    }
    QCOMPARE(Captions(keys->lvAvailableColumns), left);
    QCOMPARE(Captions(keys->lvSelectedColumns), right);
    QCOMPARE(Selected(target), newSelection.isEmpty() ? QStringList() : QStringList({newSelection}));
    // After a move the source list keeps at most one selected item.
    QVERIFY(Selected(source).size() <= 1);
    // The stored key columns equal the right-hand list after every move between the lists.
    QCOMPARE(KeyColumns(item), right);
  }

  // A drop from the other list inserts a single column just after the item under the mouse (appends
  // it below the items); within one list the selected item moves after that item, and KeyColumns
  // keeps its order until the next move between the lists.
  void keyColumnDrops_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("over");  // the item under the mouse; -1 below the items
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QStringList>("stored");
    // Left: NAME, ZIP; right: CITY, ID, STREET.
    QTest::newRow("onto the first item") << "lvAvailableColumns" << QStringList({"ZIP"}) << "lvSelectedColumns" << 0
                                         << QStringList({"NAME"}) << QStringList({"CITY", "ZIP", "ID", "STREET"})
                                         << QStringList({"CITY", "ZIP", "ID", "STREET"});
    QTest::newRow("below the items") << "lvAvailableColumns" << QStringList({"NAME"}) << "lvSelectedColumns" << -1
                                     << QStringList({"ZIP"}) << QStringList({"CITY", "ID", "STREET", "NAME"})
                                     << QStringList({"CITY", "ID", "STREET", "NAME"});
    // With two columns dragged, NAME and ZIP are appended after STREET even though the mouse is
    // over CITY.
    QTest::newRow("two items") << "lvAvailableColumns" << QStringList({"NAME", "ZIP"}) << "lvSelectedColumns" << 0
                               << QStringList() << QStringList({"CITY", "ID", "STREET", "NAME", "ZIP"})
                               << QStringList({"CITY", "ID", "STREET", "NAME", "ZIP"});
    QTest::newRow("to the left") << "lvSelectedColumns" << QStringList({"ID"}) << "lvAvailableColumns" << 0
                                 << QStringList({"NAME", "ID", "ZIP"}) << QStringList({"CITY", "STREET"})
                                 << QStringList({"CITY", "STREET"});
    // Reordering within the right list changes its captions but not KeyColumns, which stays CITY,
    // ID, STREET.
    QTest::newRow("reorder down") << "lvSelectedColumns" << QStringList({"CITY"}) << "lvSelectedColumns" << 2
                                  << QStringList({"NAME", "ZIP"}) << QStringList({"ID", "STREET", "CITY"})
                                  << QStringList({"CITY", "ID", "STREET"});
    QTest::newRow("reorder up") << "lvSelectedColumns" << QStringList({"STREET"}) << "lvSelectedColumns" << 0
                                << QStringList({"NAME", "ZIP"}) << QStringList({"CITY", "STREET", "ID"})
                                << QStringList({"CITY", "ID", "STREET"});
    QTest::newRow("reorder onto itself") << "lvSelectedColumns" << QStringList({"ID"}) << "lvSelectedColumns" << 1
                                         << QStringList({"NAME", "ZIP"}) << QStringList({"CITY", "ID", "STREET"})
                                         << QStringList({"CITY", "ID", "STREET"});
    // lvOther is no list of the page, so the drag's entering is refused and neither list changes.
    QTest::newRow("from elsewhere") << "lvOther" << QStringList({"NAME"}) << "lvSelectedColumns" << 0
                                    << QStringList({"NAME", "ZIP"}) << QStringList({"CITY", "ID", "STREET"})
                                    << QStringList({"CITY", "ID", "STREET"});
  }
  void keyColumnDrops() {
    QFETCH(QString, from);
    QFETCH(QStringList, dragged);
    QFETCH(QString, to);
    QFETCH(int, over);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(QStringList, stored);
    TkvImportFile& item = Add({"ID", "NAME", "CITY", "ZIP", "STREET"});
    item.Importer().KeyColumns() = {"CITY", "ID", "STREET"};
    Load(item);
    // The frame is shown on the Key Columns tab and exposed, so the viewport geometry and item
    // rectangles used for the mouse position are real.
    frame->resize(470, 440);
    frame->show();
    frame->pgOptions->setCurrentWidget(frame->tsOptions);
    frame->pcCommitOptions->setCurrentWidget(keys);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    auto* source = keys->findChild<QListWidget*>(from);
    auto* target = keys->findChild<QListWidget*>(to);
    // With no source list, as in the "from elsewhere" row, the left list is chosen so the
    // selection is the same as for a real drag.
    Choose(source ? source : keys->lvAvailableColumns, dragged);
    // A point 4 pixels in from the viewport's bottom-left corner lies below the last item; the
    // check after it confirms that no item is there.
    QPoint position = target->viewport()->rect().bottomLeft() + QPoint(4, -4);
    if (over >= 0) position = target->visualItemRect(target->item(over)).center();
    QVERIFY(over >= 0 || !target->itemAt(position));
    QMimeData mime;
    // The payload is the source list's object name under the page's drag format, and the target
    // accepts the drag by that name.
    mime.setData(KeyColumnsDragFormat, from.toUtf8());
    // Qt delivers a drop to the widget that accepted the drag's entering, as a real drag does.
    QDragEnterEvent enter(position, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QCOMPARE(enter.isAccepted(), source != nullptr);
    if (enter.isAccepted()) {
      QDropEvent drop(position, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(target->viewport(), &drop);
      QVERIFY(drop.isAccepted());
      QCOMPARE(drop.dropAction(), Qt::IgnoreAction);  // the source list removes nothing more
    }
    QCOMPARE(Captions(keys->lvAvailableColumns), left);
    QCOMPARE(Captions(keys->lvSelectedColumns), right);
    QCOMPARE(KeyColumns(item), stored);
    // The selection is checked only when one column came from a known list; the single moved
    // column must be the target's selection.
    if (source && dragged.size() == 1) QCOMPARE(Selected(target), dragged);
  }
};

KV_WIZARD_TEST_MAIN(RunOptionsPagesTest)
#include "run_options_pages_test.moc"

// The fixed-width page: stored map values, the edits, the column-break editor's clicks and drags,
// switching fields, the skip count, the hidden view settings, and what loading leaves alone.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/wizard/options/frame_page_fixture.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/txt_map_page.h"
#include "wizard/widgets/ascii_view.h"

namespace {

QStringList Marks(const TFieldListCombo* combo) {
  QStringList marks;
  for (int i = 0; i < combo->count(); ++i) marks << (combo->Mapped(i) ? "x" : "-");
  return marks;
}

const TStringList ThreeFields = {"ID", "NAME", "CITY"};

}  // namespace

class TxtMapPageTest : public QObject, TFramePageFixture {
  Q_OBJECT

  TTxtMapPage* page = nullptr;
  TASCIIView* view = nullptr;

  TkvImportFile& Add(const TStringList& map = {}, const std::string& file = "fixed_width.txt") {
    return job.Add(iftTXT, WizardFixture(file), ThreeFields, map);
  }
  TkvImportFile& Loaded(const TStringList& map = {}) {
    TkvImportFile& item = Add(map);
    Load(item);
    mapChanges.clear();
    return item;
  }
  QPoint AtColumn(int column) const { return QPoint(column * view->CharWidth(), 120); }
  QString Edits() const { return page->edTxtPos->text() + "," + page->edTxtSize->text(); }

 private slots:
  void init() {
    OpenFrame(true);
    frame->resize(460, 430);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    page = static_cast<TTxtMapPage*>(frame->tsTxtOptions);
    view = page->findChild<TASCIIView*>("ASCIIView");
    QVERIFY(view);
    mapChanges.clear();
  }
  void cleanup() { CloseFrame(); }

  void pageAndEditorAsPlaced() {
    Loaded();
    QCOMPARE(frame->pgMap->currentWidget(), page);
    // The editor as wide as the page, below the hint, down to the page's foot.
    QCOMPARE(view->x(), 2);
    QCOMPARE(view->geometry().right(), page->width() - 3);
    QVERIFY(view->y() >= page->laTxtHint->geometry().bottom());
    QVERIFY(view->geometry().bottom() < page->height());
    QVERIFY(view->height() > 200);
    QCOMPARE(view->Lines().size(), size_t(4));
    for (const char* name : {"cmbTxtFields", "edTxtPos", "edTxtSize", "edTxtSkipLines", "laTxtHint"})
      QVERIFY2(page->findChild<QWidget*>(name), name);
    QVERIFY(page->laTxtHint->text().startsWith("Click to add an arrow-like field separator"));
    QVERIFY(page->chAutoSetValues->isHidden());
    QVERIFY(page->chAutoScroll->isHidden());
  }

  // Loading shows the first field and places its breaks, reports no map change and leaves the
  // stored map as it was, also in forms the page would not write.
  void storedMapValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<int>("breaks");
    QTest::addColumn<bool>("mapped");
    QTest::newRow("closing semicolon") << "10;5;" << "10,5" << 2 << true;
    QTest::newRow("plain") << "10;5" << "10,5" << 2 << true;
    QTest::newRow("no semicolon") << "7" << "0,0" << 0 << false;
    QTest::newRow("size 0") << "10;0" << "10,0" << 1 << false;
    QTest::newRow("position not a number") << "x;5" << "0,0" << 0 << false;
    QTest::newRow("size not a number") << "3;x" << "3,0" << 1 << false;
  }
  void storedMapValues() {
    QFETCH(QString, value);
    QFETCH(QString, edits);
    QFETCH(int, breaks);
    QFETCH(bool, mapped);
    TkvImportFile& item = Add({"id=" + value.toStdString(), "CITY=14;10;", "OTHER=1;2"});
    Load(item);
    QCOMPARE(Edits(), edits);
    QCOMPARE(view->Arrows().Count(), breaks);
    QCOMPARE(Marks(page->cmbTxtFields), QStringList({mapped ? "x" : "-", "-", "x"}));
    QCOMPARE(MapOf(item), QStringList({"id=" + value, "CITY=14;10;", "OTHER=1;2"}));
    QVERIFY(mapChanges.empty());
  }

  void typedPositionAndSize() {
    TkvImportFile& item = Loaded({"ID=10;5;"});
    // A new position moves the left break; the right one stays where the field ends.
    page->edTxtPos->setText("12");
    QCOMPARE(Edits(), QString("12,3"));
    QCOMPARE(MapOf(item), QStringList({"ID=12;3"}));
    QCOMPARE(view->Position(), 12);
    QCOMPARE(view->Size(), 3);
    page->edTxtSize->setText("0");
    QCOMPARE(MapOf(item), QStringList());
    QCOMPARE(mapChanges.back(), false);
    QCOMPARE(Marks(page->cmbTxtFields), QStringList({"-", "-", "-"}));
    page->edTxtSize->setText("abc");  // reads as 0
    QCOMPARE(MapOf(item), QStringList());
    page->edTxtSize->setText("7");
    QCOMPARE(MapOf(item), QStringList({"ID=12;7"}));
    QCOMPARE(mapChanges.back(), true);
    QCOMPARE(Marks(page->cmbTxtFields), QStringList({"x", "-", "-"}));
  }

  void editorClicksAndDrags() {
    TkvImportFile& item = Loaded();
    QTest::mouseClick(view, Qt::LeftButton, {}, AtColumn(4) + QPoint(2, 0));
    QCOMPARE(Edits(), QString("4,0"));
    QCOMPARE(MapOf(item), QStringList());
    QTest::mouseClick(view, Qt::LeftButton, {}, AtColumn(14));
    QCOMPARE(Edits(), QString("4,10"));
    QCOMPARE(MapOf(item), QStringList({"ID=4;10"}));

    // Dragging the right break two columns left: the size and the map follow at once.
    QTest::mousePress(view, Qt::LeftButton, {}, AtColumn(14));
    QMouseEvent move(QEvent::MouseMove, AtColumn(12), view->mapToGlobal(AtColumn(12)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QCOMPARE(Edits(), QString("4,8"));
    QCOMPARE(MapOf(item), QStringList({"ID=4;8"}));
    QTest::mouseRelease(view, Qt::LeftButton, {}, AtColumn(12));

    // Dropping the left break onto the right one leaves one break: the field is unmapped.
    QTest::mousePress(view, Qt::LeftButton, {}, AtColumn(4));
    QMouseEvent onto(QEvent::MouseMove, AtColumn(12), view->mapToGlobal(AtColumn(12)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &onto);
    QTest::mouseRelease(view, Qt::LeftButton, {}, AtColumn(12));
    QCOMPARE(view->Arrows().Count(), 1);
    QCOMPARE(Edits(), QString("12,0"));
    QCOMPARE(MapOf(item), QStringList());

    // A double click beside the last break removes it.
    QTest::mouseDClick(view, Qt::LeftButton, {}, AtColumn(12) + QPoint(2, 0));
    QCOMPARE(view->Arrows().Count(), 0);
    QCOMPARE(Edits(), QString("0,0"));
  }

  // The field left keeps its breaks, the new one shows its own (none for size 0) and never takes
  // the old field's values.
  void switchingFields() {
    TkvImportFile& item = Loaded({"ID=0;4", "NAME=4;10"});
    page->cmbTxtFields->setCurrentIndex(1);
    QCOMPARE(Edits(), QString("4,10"));
    QCOMPARE(view->Position(), 4);
    QCOMPARE(view->Size(), 10);
    QTest::mouseClick(view, Qt::LeftButton, {}, AtColumn(16));  // NAME becomes 4;12
    page->cmbTxtFields->setCurrentIndex(2);
    QCOMPARE(Edits(), QString("0,0"));
    QCOMPARE(view->Arrows().Count(), 0);
    QCOMPARE(MapOf(item), QStringList({"ID=0;4", "NAME=4;12"}));
    page->cmbTxtFields->setCurrentIndex(0);
    QCOMPARE(Edits(), QString("0,4"));
    QCOMPARE(MapOf(item), QStringList({"ID=0;4", "NAME=4;12"}));
    QCOMPARE(Marks(page->cmbTxtFields), QStringList({"x", "x", "-"}));
  }

  void autoSetValuesProposesTheNextField() {
    TkvImportFile& item = Loaded({"ID=0;4", "NAME=4;10"});
    page->chAutoSetValues->click();
    QVERIFY(item.AutoSetValues);
    page->cmbTxtFields->setCurrentIndex(1);
    page->cmbTxtFields->setCurrentIndex(2);
    QCOMPARE(Edits(), QString("14,10"));
    QCOMPARE(MapOf(item), QStringList({"ID=0;4", "NAME=4;10", "CITY=14;10"}));
  }

  void viewSettingsRoundTrip() {
    TkvImportFile& first = Add();
    first.AutoScroll = true;
    TkvImportFile& second = Add();
    Load(first);
    QVERIFY(page->chAutoScroll->isChecked());
    QVERIFY(!page->chAutoSetValues->isChecked());
    Load(second);
    QVERIFY(!page->chAutoScroll->isChecked());
    page->chAutoScroll->click();
    QVERIFY(second.AutoScroll);
    QVERIFY(!second.AutoSetValues);
  }

  void autoScrollBringsTheFieldIntoSight() {
    TkvImportFile& item = Add({"ID=0;4", "NAME=100;20"}, "wide_line.txt");
    item.AutoScroll = true;
    Load(item);
    QCOMPARE(view->ScrollBar()->value(), 0);
    page->cmbTxtFields->setCurrentIndex(1);
    QCOMPARE(view->ScrollBar()->value(), std::min(100, view->ScrollBar()->maximum()));
    QCOMPARE(view->Position(), 100);
    QCOMPARE(Edits(), QString("100,20"));
  }

  // Letters are ignored; the count goes into the import component.
  void skipLines() {
    TkvImportFile& item = Add();
    item.Importer().SkipFirstRows = 2;
    Load(item);
    QCOMPARE(page->edTxtSkipLines->text(), QString("2"));
    page->edTxtSkipLines->setText("3");
    QCOMPARE(item.Importer().SkipFirstRows, 3);
    page->edTxtSkipLines->setText("abc");
    QCOMPARE(item.Importer().SkipFirstRows, 3);
    QCOMPARE(page->SkipLines(), 3);
    QVERIFY(mapChanges.empty());
  }

  // Two files whose names differ only in letter case are two files: each shows its own lines.
  void previewPerFileNameByteForByte() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv_txt_page_case";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.txt") << "lower\n";
    std::ofstream(folder / "A.txt") << "UPPER\n";
    Load(job.Add(iftTXT, folder / "a.txt", ThreeFields));
    QVERIFY(view->Lines().at(0) == U"lower");
    Load(job.Add(iftTXT, folder / "A.txt", ThreeFields));
    QVERIFY(view->Lines().at(0) == U"UPPER");
    std::filesystem::remove_all(folder);
  }
};

KV_WIZARD_TEST_MAIN(TxtMapPageTest)

#include "txt_map_page_test.moc"

// The column-break editor as a widget (offscreen): reading the lines that fit between the rulers,
// decoded and counted in characters as the import counts them, the mouse, and scrolling.
#include <QScrollBar>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/wizard/wizard_test_main.h"
#include "wizard/widgets/ascii_view.h"
#include "wizard/widgets/view_ruler.h"

namespace {

const std::string Fixtures = KV_FIXTURES "/wizard/";

struct TEvents {
  QString Text;  // "P" position, "S" size, "C" cleared
  void Bind(TASCIIView& view) {
    view.OnChangePos = [this](TASCIIView*) { Text += "P"; };
    view.OnChangeSize = [this](TASCIIView*) { Text += "S"; };
    view.OnClearArrows = [this](TASCIIView*) { Text += "C"; };
  }
};

// The editor as the fixed-width page holds it.
std::unique_ptr<TASCIIView> NewView(bool shown = true) {
  auto view = std::make_unique<TASCIIView>();
  view->resize(432, 295);
  if (shown) {
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  }
  return view;
}

int LinesThatFit(const TASCIIView& view) {
  const int barHeight = QScrollBar(Qt::Horizontal).sizeHint().height();
  return (view.height() - barHeight - 32) / view.CharHeight();
}

}  // namespace

class AsciiViewTest : public QObject {
  Q_OBJECT

 private slots:
  void readsTheLinesThatFitEvenWhileHidden() {
    auto view = NewView(false);
    QVERIFY(view->CharWidth() > 0);
    QVERIFY(view->CharHeight() > 0);
    const std::string name = std::filesystem::temp_directory_path() / "kv_ascii_view_lines.txt";
    {
      std::ofstream file(name);
      for (int i = 0; i < 200; ++i) file << "line " << i << "\n";
    }
    view->LoadFile(name);
    std::remove(name.c_str());
    QVERIFY(LinesThatFit(*view) > 5);
    QCOMPARE(static_cast<int>(view->Lines().size()), LinesThatFit(*view));
    QVERIFY(view->Lines()[3] == U"line 3");
  }

  // Column 14 is CITY's first character in both encodings, whatever bytes come before it.
  void countsCharactersAsTheImportDoes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("city");
    QTest::newRow("UTF-8") << "fixed_width.txt" << QString::fromUtf8("Αθήνα");
    QTest::newRow("Windows-1252") << "fixed_width_cp1252.txt" << "Lyon ";
  }
  void countsCharactersAsTheImportDoes() {
    QFETCH(QString, file);
    QFETCH(QString, city);
    auto view = NewView(false);
    view->LoadFile(Fixtures + file.toStdString());
    QCOMPARE(static_cast<int>(view->Lines().size()), 4);
    QVERIFY(view->Lines()[1] == U"1   Müller    Zürich");
    QCOMPARE(QString::fromStdU32String(view->Lines()[2].substr(14, 5)), city);
  }

  void aMissingFileChangesNothing() {
    auto view = NewView(false);
    view->LoadFile(Fixtures + "fixed_width.txt");
    view->SetPosition(4);
    view->SetSize(10);
    TEvents events;
    events.Bind(*view);
    QVERIFY(!view->LoadFile(Fixtures + "no_such_file.txt"));
    QVERIFY(!view->LoadFile(Fixtures));  // a folder
    QCOMPARE(static_cast<int>(view->Lines().size()), 4);
    QCOMPARE(view->Arrows().Count(), 2);
    QCOMPARE(events.Text, QString());
    // Loading a file clears the breaks, telling whoever shows them.
    QVERIFY(view->LoadFile(Fixtures + "wide_line.txt"));
    QCOMPARE(view->Arrows().Count(), 0);
    QCOMPARE(events.Text, QString("PSC"));
  }

  void mouseClicksDragsAndDoubleClicks() {
    auto view = NewView();
    QVERIFY(view);
    view->LoadFile(Fixtures + "fixed_width.txt");
    TEvents events;
    events.Bind(*view);
    const int w = view->CharWidth();
    const int y = 100;

    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(14 * w + 2, y));
    QCOMPARE(view->Position(), 14);
    QCOMPARE(events.Text, QString("PP"));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(24 * w - 2, y));
    QCOMPARE(view->Size(), 10);
    QCOMPARE(events.Text, QString("PPSS"));

    // Over a break the cursor is the horizontal split; beside it the default one.
    QTest::mouseMove(view.get(), QPoint(24 * w, y));
    QTRY_COMPARE(view->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(view.get(), QPoint(24 * w + 1, y));
    QTRY_COMPARE(view->cursor().shape(), Qt::ArrowCursor);

    // Dragging the right break two columns to the left.
    events.Text.clear();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(24 * w, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(22 * w + 1, y), view->mapToGlobal(QPointF(22 * w + 1, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    QCOMPARE(view->Size(), 8);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(22 * w + 1, y));
    QCOMPARE(view->Size(), 8);
    QVERIFY(!events.Text.isEmpty() && events.Text.count('S') == events.Text.size());

    // A double click 4 pixels beside the left break removes nothing; 3 pixels beside it removes it.
    events.Text.clear();
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(14 * w + 4, y));
    QCOMPARE(view->Arrows().Count(), 2);
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(14 * w - 3, y));
    QCOMPARE(view->Arrows().Count(), 1);
    QCOMPARE(view->Position(), 22);
    QVERIFY(events.Text.endsWith("PS"));
  }

  void scrollingKeepsPositionsInTheText() {
    auto view = NewView();
    QVERIFY(view);
    view->LoadFile(Fixtures + "wide_line.txt");
    const int w = view->CharWidth();
    const int page = view->width() / w;
    QCOMPARE(view->ScrollBar()->maximum(), 130 - page);
    QCOMPARE(view->ScrollBar()->pageStep(), page);

    view->SetPosition(10);
    view->SetSize(5);
    TEvents events;
    events.Bind(*view);
    view->ScrollBar()->setValue(3);
    QCOMPARE(view->TextOrigin(), -3 * w);
    QCOMPARE(view->Arrows()[0].PixelPos, 7 * w);
    QCOMPARE(view->Position(), 10);
    QCOMPARE(view->Size(), 5);
    QCOMPARE(events.Text, QString());
    for (TViewRuler* ruler : view->findChildren<TViewRuler*>()) QCOMPARE(ruler->TickPhase(), -3 * w);

    // A click on the screen's column 2 is the text's column 5.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(2 * w, 100));
    QCOMPARE(view->Position(), 5);
    QCOMPARE(view->Size(), 10);
  }
};

KV_WIZARD_TEST_MAIN(AsciiViewTest)

#include "ascii_view_test.moc"

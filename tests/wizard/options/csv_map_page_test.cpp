// The delimited page: the preview as the import reads the file, the delimiter and quote lists, the
// columns of the fields and their map, auto fill, clicks on the preview, and loading.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <fstream>
#include <vector>

#include "import/readers/import_ascii.h"
#include "tests/wizard/options/frame_page_fixture.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/csv_map_page.h"
#include "wizard/options/csv_preview.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/widgets/string_grid.h"

namespace {

TQImportASCII& Ascii(TkvImportFile& item) { return static_cast<TQImportASCII&>(item.Importer()); }

QStringList Row(const TCsvPreview& preview, int row) {
  QStringList values;
  for (const std::string& value : preview.Rows.at(static_cast<size_t>(row))) values << QString::fromStdString(value);
  return values;
}

const TStringList ThreeFields = {"ID", "NAME", "CITY"};

}  // namespace

class CsvMapPageTest : public QObject, TFramePageFixture {
  Q_OBJECT

  TCsvMapPage* page = nullptr;

  TkvImportFile& Add(const std::string& file, char delimiter, const TStringList& fields = ThreeFields,
                     const TStringList& map = {}) {
    TkvImportFile& item = job.Add(iftCSV, WizardFixture(file), fields, map);
    Ascii(item).Delimiter = delimiter;
    return item;
  }
  // Types into an editable list and leaves it.
  void Enter(QComboBox* combo, const QString& text) {
    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(combo->lineEdit(), &leave);
  }

 private slots:
  void init() {
    OpenFrame(true);
    page = static_cast<TCsvMapPage*>(frame->tsCsvOptions);
  }
  void cleanup() { CloseFrame(); }

  void controls() {
    for (const char* name : {"cmbDelimiter", "cmbQuote", "cmbCSVFields", "edtCSVCol", "edtCSVSkipLines",
                             "btnCSVAutoFill", "btnCSVClear", "sgrCSV"})
      QVERIFY2(page->findChild<QWidget*>(name), name);
    QStringList delimiters;
    for (int i = 0; i < page->cmbDelimiter->count(); ++i) delimiters << page->cmbDelimiter->itemText(i);
    QCOMPARE(delimiters, QStringList({";", ",", "TAB", "SPACE"}));
    QCOMPARE(page->cmbQuote->count(), 2);
    QVERIFY(page->cmbDelimiter->isEditable());
    QCOMPARE(page->sgrCSV->RowCount(), 21);
    QCOMPARE(page->sgrCSV->FixedRows(), 1);
    QCOMPARE(page->sgrCSV->FixedCols(), 0);
    QCOMPARE(page->sgrCSV->RowHeight(0), 18);
    QCOMPARE(page->sgrCSV->DefaultRowHeight(), 16);
    QCOMPARE(page->sgrCSV->RowHeight(5), 16);
    QVERIFY(page->sgrCSV->VerticalLines());
    QVERIFY(!page->sgrCSV->HorizontalLines());
    QCOMPARE(page->edtCSVSkipLines->text(), QString("0"));
    QCOMPARE(page->btnCSVAutoFill->text(), QString("Auto fill"));
  }

  // The preview reads as the import does: decoded, a quoted value with line ends one cell, rows of
  // different lengths in as many columns as the widest has values.
  void preview_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("7 columns") << "semicolon.csv" << ';' << 7 << 1
                               << QStringList({"1", "Ann", "Oslo", "x", "y", "z", "the seventh"});
    QTest::newRow("short row") << "semicolon.csv" << ';' << 7 << 2 << QStringList({"2", "Zoë", "Kraków"});
    QTest::newRow("quoted line end") << "comma.csv" << ',' << 3 << 1 << QStringList({"1", "Ann", "two\r\nlines"});
    QTest::newRow("windows-1252") << "comma.csv" << ',' << 3 << 2 << QStringList({"2", "Müller, Jo", "plain"});
    QTest::newRow("tabs") << "tabs.txt" << '\t' << 3 << 1 << QStringList({"1", "Ann", "Oslo"});
    QTest::newRow("other delimiter") << "tabs.txt" << ',' << 1 << 0 << QStringList({"id\tname\tcity"});
    QTest::newRow("missing file") << "missing.csv" << ',' << 1 << -1 << QStringList();
  }
  void preview() {
    QFETCH(QString, file);
    QFETCH(char, delimiter);
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(QStringList, values);
    TkvImportFile& item = Add(file.toStdString(), delimiter);
    Load(item);
    QCOMPARE(frame->pgMap->currentWidget(), page);
    const TCsvPreview& preview = page->Preview();
    QCOMPARE(preview.ColumnCount(), columns);
    QCOMPARE(page->sgrCSV->ColCount(), columns);
    for (int j = 0; j < columns; ++j) QCOMPARE(page->sgrCSV->CellText(j, 0), QString("Column_%1").arg(j + 1));
    if (row < 0) {
      QVERIFY(preview.Rows.empty());
      return;
    }
    QCOMPARE(Row(preview, row), values);
    for (int j = 0; j < columns; ++j)
      QCOMPARE(page->sgrCSV->CellText(j, row + 1), j < values.size() ? values[j] : QString());
  }

  // Files of the text source's fixtures: UTF-16 is decoded; a quote that never closes takes the rest
  // of the file into its value, as the import reads it.
  void previewOfTextFixtures() {
    const TCsvPreview utf16 = ReadCsvPreview(KV_FIXTURES "/text/utf16le_bom.csv", ',', '"');
    QCOMPARE(Row(utf16, 1), QStringList({"1", "Zürich"}));
    QCOMPARE(utf16.Widths, std::vector<int>({9, 9}));
    const TCsvPreview unclosed = ReadCsvPreview(KV_FIXTURES "/text/unclosed_quote.csv", ',', '"');
    QCOMPARE(unclosed.Rows.size(), size_t(3));
    QCOMPARE(Row(unclosed, 2), QStringList({"2", "never closed\n3,lost"}));
  }

  // Column widths in characters: at least 9, else the longest value ("the seventh" is 11).
  void columnWidths() {
    Load(Add("semicolon.csv", ';'));
    const int x = page->sgrCSV->fontMetrics().horizontalAdvance('X');
    QCOMPARE(page->Preview().Widths, std::vector<int>({9, 9, 9, 9, 9, 9, 11}));
    QCOMPARE(page->sgrCSV->ColWidth(0), 9 * x + 1);
    QCOMPARE(page->sgrCSV->ColWidth(6), 11 * x + 1);
  }

  // A delimiter entered in any letter case sets the character, resets every column and the map at
  // once, splits the preview anew, and shows the delimiter's text; text that is no character keeps
  // the delimiter and shows it again.
  void delimiterEntered_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<char32_t>("delimiter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("columns");
    QTest::newRow("tab") << "tab" << U'\t' << "TAB" << 3;
    QTest::newRow("TAB") << "TAB" << U'\t' << "TAB" << 3;
    QTest::newRow("Tab") << "Tab" << U'\t' << "TAB" << 3;
    QTest::newRow("#9") << "#9" << U'\t' << "TAB" << 3;
    QTest::newRow("space") << "space" << U' ' << "SPACE" << 1;
    QTest::newRow("semicolon") << ";" << U';' << ";" << 1;
    // A character beyond ASCII, typed or in its text form, is shown (and saved) in that form.
    QTest::newRow("section sign") << "\u00a7" << U'\u00a7' << "#167" << 1;
    QTest::newRow("#167") << "#167" << U'\u00a7' << "#167" << 1;
    QTest::newRow("#8364") << "#8364" << U'\u20ac' << "#8364" << 1;
    QTest::newRow("no character") << "xy" << U',' << "," << 1;
    QTest::newRow("no code of a character") << "#1114112" << U',' << "," << 1;
    QTest::newRow("none") << "#0" << U',' << "," << 1;
  }
  void delimiterEntered() {
    QFETCH(QString, typed);
    QFETCH(char32_t, delimiter);
    QFETCH(QString, shown);
    QFETCH(int, columns);
    TkvImportFile& item = Add("tabs.txt", ',', ThreeFields, {"ID=1", "CITY=3"});
    Load(item);
    QCOMPARE(page->Column(0), 1);
    Enter(page->cmbDelimiter, typed);
    QCOMPARE(page->Delimiter(), delimiter);
    QCOMPARE(Ascii(item).Delimiter, delimiter);
    QCOMPARE(page->cmbDelimiter->currentText(), shown);
    QCOMPARE(page->Preview().ColumnCount(), columns);
    if (delimiter == ',') {
      QCOMPARE(MapOf(item), QStringList({"ID=1", "CITY=3"}));
      QCOMPARE(mapChanges, std::vector<bool>{true});
    } else {
      QCOMPARE(page->Column(0), 0);
      QCOMPARE(page->Column(2), 0);
      QCOMPARE(page->edtCSVCol->text(), QString("0"));
      QVERIFY(MapOf(item).isEmpty());
      QCOMPARE(mapChanges.back(), false);
    }
    QVERIFY(codes.empty());
  }

  // Return and a choice from the list act as leaving the list does.
  void delimiterSelectAndReturn() {
    TkvImportFile& item = Add("semicolon.csv", ',');
    Load(item);
    page->cmbDelimiter->setCurrentIndex(0);
    emit page->cmbDelimiter->activated(0);
    QCOMPARE(page->Delimiter(), U';');
    QCOMPARE(page->Preview().ColumnCount(), 7);
    page->cmbDelimiter->lineEdit()->setText("TAB");
    QTest::keyClick(page->cmbDelimiter->lineEdit(), Qt::Key_Return);
    QCOMPARE(page->Delimiter(), U'\t');
  }

  // A new quote splits the preview anew and keeps the columns.
  void quoteKeepsColumns() {
    TkvImportFile& item = Add("comma.csv", ',', ThreeFields, {"NAME=2", "CITY=3"});
    Load(item);
    QCOMPARE(Row(page->Preview(), 2), QStringList({"2", "Müller, Jo", "plain"}));
    Enter(page->cmbQuote, "'");
    QCOMPARE(page->Quote(), U'\'');
    QCOMPARE(Ascii(item).Quote, U'\'');
    QCOMPARE(Row(page->Preview(), 3), QStringList({"2", "\"Müller", " Jo\"", "plain"}));
    QCOMPARE(page->Column(1), 2);
    QCOMPARE(page->Column(2), 3);
    QCOMPARE(MapOf(item), QStringList({"NAME=2", "CITY=3"}));
    Enter(page->cmbQuote, "#0");
    QCOMPARE(page->Quote(), U'\0');
    QCOMPARE(page->cmbQuote->currentText(), QString("#0"));
  }

  // Field i gets column i + 1 while the preview has it; the map follows also when the current
  // field's column stays.
  void autoFillAndClear() {
    TkvImportFile& item = Add("comma.csv", ',', {"A", "B", "C", "D", "E"}, {"A=1"});
    Load(item);
    frame->AutoFill();
    QCOMPARE(MapOf(item), QStringList({"A=1", "B=2", "C=3"}));
    QCOMPARE(page->edtCSVCol->text(), QString("1"));
    QVERIFY(page->cmbCSVFields->Mapped(2));
    QVERIFY(!page->cmbCSVFields->Mapped(3));
    QCOMPARE(mapChanges, std::vector<bool>{true});
    page->btnCSVClear->click();
    QVERIFY(MapOf(item).isEmpty());
    QCOMPARE(page->edtCSVCol->text(), QString("0"));
    QVERIFY(!page->cmbCSVFields->Mapped(0));
    QCOMPARE(mapChanges.back(), false);
  }

  // A click on the third column assigns it to the current field; typed columns read non-numbers as 0.
  void columnsOfFields() {
    TkvImportFile& item = Add("semicolon.csv", ';');
    Load(item);
    page->cmbCSVFields->setCurrentIndex(1);
    const QRect cell = page->sgrCSV->visualRect(page->sgrCSV->model()->index(1, 2));
    QTest::mouseClick(page->sgrCSV->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(page->edtCSVCol->text(), QString("3"));
    QCOMPARE(MapOf(item), QStringList({"NAME=3"}));
    QCOMPARE(page->sgrCSV->ColumnHeader()->BoldSection(), 2);
    QVERIFY(page->cmbCSVFields->Mapped(1));

    page->cmbCSVFields->setCurrentIndex(0);
    QCOMPARE(page->edtCSVCol->text(), QString("0"));
    page->edtCSVCol->setText("7");
    QCOMPARE(MapOf(item), QStringList({"ID=7", "NAME=3"}));
    page->edtCSVCol->setText("x");
    QCOMPARE(MapOf(item), QStringList({"NAME=3"}));
    page->cmbCSVFields->setCurrentIndex(1);
    QCOMPARE(page->edtCSVCol->text(), QString("3"));
    QCOMPARE(page->sgrCSV->ColumnHeader()->BoldSection(), 2);
    QVERIFY(codes.empty());
  }

  void skipLines() {
    TkvImportFile& item = Add("semicolon.csv", ';');
    Ascii(item).SkipFirstRows = 2;
    Load(item);
    QCOMPARE(page->edtCSVSkipLines->text(), QString("2"));
    page->edtCSVSkipLines->setText("5");
    QCOMPARE(Ascii(item).SkipFirstRows, 5);
    page->edtCSVSkipLines->setText("abc");
    QCOMPARE(Ascii(item).SkipFirstRows, 0);
    QCOMPARE(page->Preview().Rows.size(), size_t(3));  // the preview skips nothing
  }

  // Loading shows the stored columns without rewriting the map or reporting a change; a column
  // that is no number stays unassigned, the others load, and the conversion error comes last.
  void loadingKeepsTheMap() {
    TkvImportFile& item = Add("semicolon.csv", ';', ThreeFields, {"NAME=2", "city=x", "OTHER=4"});
    QVERIFY_EXCEPTION_THROWN(Load(item), std::exception);
    QCOMPARE(page->Column(0), 0);
    QCOMPARE(page->Column(1), 2);
    QCOMPARE(page->Column(2), 0);
    QCOMPARE(page->cmbCSVFields->currentIndex(), 0);
    QVERIFY(page->cmbCSVFields->Mapped(1));
    QCOMPARE(page->Preview().ColumnCount(), 7);
    QCOMPARE(MapOf(item), QStringList({"NAME=2", "city=x", "OTHER=4"}));
    QVERIFY(mapChanges.empty());
    try {
      Load(item);
    } catch (const std::exception& error) {
      QCOMPARE(QString(error.what()), QString("'x' is not a valid integer value"));
    }
  }

  // The preview is read again for another file name (byte for byte) or another delimiter or quote,
  // and kept otherwise.
  void previewReuse() {
    const std::string file = QDir::temp().filePath("kv_csv_page_%1.csv").arg(QCoreApplication::applicationPid()).toStdString();
    std::ofstream(file) << "a;b\n";
    TTestJob local;
    TkvImportFile& first = local.Add(iftCSV, file, ThreeFields);
    TkvImportFile& same = local.Add(iftCSV, file, ThreeFields);
    TkvImportFile& comma = local.Add(iftCSV, file, ThreeFields);
    Ascii(first).Delimiter = Ascii(same).Delimiter = ';';
    Load(first);
    QCOMPARE(page->Preview().ColumnCount(), 2);
    std::ofstream(file) << "a;b;c\n";
    Load(same);
    QCOMPARE(page->Preview().ColumnCount(), 2);
    Load(comma);
    QCOMPARE(page->Preview().ColumnCount(), 1);
    Load(same);
    QCOMPARE(page->Preview().ColumnCount(), 3);
    std::remove(file.c_str());
  }
};

KV_WIZARD_TEST_MAIN(CsvMapPageTest)
#include "csv_map_page_test.moc"

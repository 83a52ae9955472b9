// The wizard's real window on an X server (run by screenshots.sh): step 0, step 1, the
// preferences dialog, the options frame's pages and a window of the three on-screen import
// destinations are grabbed from the X server into PNGs and compared with Qt's own rendering. On the
// files step no caption of the options frame may be cut short, no control may reach past its parent
// and every file name of the list is shortened to the list's width.
#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "import/engine/import_ascii.h"
#include "import/jobs/server_operations.h"
#include "tests/import/engine/temp_text_file.h"
#include "tests/support/memory_dataset.h"
#include "tests/wizard/job_items.h"
#include "tests/wizard/main_form/files_step_fixture.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/widget_geometry.h"
#include "wizard/common/help_viewer.h"
#include "wizard/destinations/list_view_destination.h"
#include "wizard/destinations/string_grid_destination.h"
#include "wizard/dialogs/preferences_dialog.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/options/csv_map_page.h"
#include "wizard/options/dbf_map_page.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/xls_map_page.h"
#include "wizard/progress/import_progress.h"
#include "wizard/widgets/ascii_view.h"
#include "wizard/widgets/db_grid.h"
#include "wizard/widgets/string_grid.h"
#include "wizard/wizard_fonts.h"

namespace {

int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// The share of pixels whose channels differ by at most 8 between the two pictures.
double Likeness(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  qint64 same = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) <= 8 && std::abs(qGreen(p) - qGreen(q)) <= 8 && std::abs(qBlue(p) - qBlue(q)) <= 8)
        ++same;
    }
  }
  return double(same) / (double(a.width()) * a.height());
}

QImage FromXServer(QWidget* window) {
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage FromQt(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Whether some pixel of the picture is close to `colour`: the log's coloured lines.
bool HasColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - colour.red()) <= 24 && std::abs(qGreen(p) - colour.green()) <= 24 &&
          std::abs(qBlue(p) - colour.blue()) <= 24)
        return true;
    }
  return false;
}

// The captions shown under `page` narrower than their text needs: labels that do not wrap, group
// titles, check boxes, radio buttons and the texts of push buttons.
QStringList ClippedCaptions(QWidget* page) {
  QStringList clipped;
  const auto check = [&](QWidget* widget, const QString& text, int needed) {
    if (widget->isVisible() && !text.isEmpty() && widget->width() < needed)
      clipped << QString("%1 \"%2\" %3 < %4").arg(widget->objectName(), text).arg(widget->width()).arg(needed);
  };
  for (QLabel* label : page->findChildren<QLabel*>())
    if (!label->wordWrap()) check(label, label->text(), label->sizeHint().width());
  for (QGroupBox* group : page->findChildren<QGroupBox*>())
    check(group, group->title(), group->minimumSizeHint().width());
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
    const bool push = qobject_cast<QPushButton*>(button) != nullptr;
    check(button, button->text(),
          push ? button->fontMetrics().horizontalAdvance(button->text()) + 8 : button->sizeHint().width());
  }
  return clipped;
}

}  // namespace

class WizardScreenshots : public QObject {
  Q_OBJECT

  // Grabs `window`, saves the picture as <name>.png and checks it.
  void Check(QWidget* window, const QString& name, const QString& expectedPage, const QString& page) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(Likeness(shot = FromXServer(window), FromQt(window)) > 0.995, 5000);
    QVERIFY(shot.save(QDir(qEnvironmentVariable("KV_SCREENSHOTS")).filePath(name + ".png")));
    QVERIFY2(DistinctColours(shot) > 8, qPrintable(name + " is blank"));
    QCOMPARE(page, expectedPage);
  }

  void ExpectCaptionsWhole(QWidget* page) {
    QStringList clipped;
    QTRY_VERIFY2((clipped = ClippedCaptions(page)).isEmpty(), qPrintable(page->objectName() + ": " + clipped.join("; ")));
  }

 private slots:
  void initTestCase() {
    QVERIFY(!qEnvironmentVariable("KV_SCREENSHOTS").isEmpty());
    QApplication::setFont(LucidaFont());
    QApplication::setCursorFlashTime(0);
  }

  void stepsAndPreferences() {
    TfmImportWizard form;
    form.Prefs().ConfirmQuit = false;
    form.show();
    Check(&form, "step0", "tsStart", form.pgMain->currentWidget()->objectName());

    form.frBottombtnNextClick();
    Check(&form, "step1", "tsStep1", form.pgMain->currentWidget()->objectName());

    bool checked = false;
    WhenModal([&](QWidget* dialog) {
      Check(dialog, "preferences", "fmPreferences", dialog->objectName());
      checked = true;
      static_cast<QDialog*>(dialog)->reject();
    });
    form.actPreferences->trigger();
    QVERIFY(checked);
  }

  // The options frame on the fixed-width page, a field mapped: the editor's two breaks are red
  // between its rulers, the text beside them is not.
  void fixedWidthPage() {
    TTestJob job;
    TkvImportFile& item = job.Add(iftTXT, WizardFixture("fixed_width.txt"), {"ID", "NAME", "CITY"}, {"ID=4;10"});
    TfrImportOptions frame;
    frame.SetCaptions();
    frame.resize(460, 430);
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(item);
    }
    frame.show();
    Check(&frame, "fixed_width_page", "tsTxtOptions", frame.pgMap->currentWidget()->objectName());
    auto* view = frame.findChild<TASCIIView*>("ASCIIView");
    QVERIFY(view);
    QCOMPARE(view->Arrows().Count(), 2);
    const QImage shot = FromXServer(&frame);
    const auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    const auto at = [&](int x, int y) { return shot.pixel(view->mapTo(&frame, QPoint(x, y))); };
    for (int y : {20, 150, view->height() - 40}) {
      for (int i = 0; i < 2; ++i)
        QVERIFY2(isRed(at(view->Arrows()[i].PixelPos, y)), qPrintable(QString("break %1 at y %2").arg(i).arg(y)));
      QVERIFY(!isRed(at(view->Arrows()[0].PixelPos + 3, y)));
    }
    QVERIFY(!isRed(at(view->Arrows()[0].PixelPos, 8)));  // the upper ruler
  }

  // The files step in the 663x531 window, without a server: the files of a loaded template in deep
  // folders, each caption shortened to the list's width, and the fixed-width page of the first with
  // every control inside the frame, the column-break editor as wide as its page and its breaks red.
  void filesStepFixedWidthPage() {
    const std::string folder =
        qEnvironmentVariable("HOME").toStdString() + "/a folder with a rather long name/and another level/and one more/";
    std::filesystem::create_directories(folder);
    std::string text;
    for (int i = 0; i < 3; ++i) {
      const std::string source = folder + "fixed_" + std::to_string(i) + ".txt";
      std::filesystem::copy_file(WizardFixture("fixed_width.txt"), source, std::filesystem::copy_options::overwrite_existing);
      const std::string section = "FILE_0" + std::to_string(i);
      text += "[" + section + "]\nDatabase=shop\nTable=items\nFileName=" + source + "\nImportType=2\n\n[" + section +
              "_MAP]\nID=4;10\n\n";
    }
    const std::string file = folder + "fixed.itm";
    std::ofstream(file) << text;
    TfmImportWizard form;
    form.Prefs().ConfirmQuit = false;
    form.show();
    form.LoadTemplateFile(file);
    for (int i = 0; i < form.Files().Count(); ++i) form.Files().GetItem(i).FieldNames = {"ID", "NAME", "CITY"};
    form.FillFileList();  // as entering the step does, before the page shows
    form.SetStep(2);
    form.lstFiles->setCurrentRow(0);
    TfrImportOptions* frame = form.frImportOptions;
    Check(&form, "step2_fixed_width", "tsTxtOptions", frame->pgMap->currentWidget()->objectName());

    QStringList outside;
    QTRY_VERIFY2((outside = OutsideTheirParent(form.tsMap)).isEmpty(), qPrintable(outside.join("; ")));
    QCOMPARE(form.lstFiles->count(), 3);
    const QStringList problems = FileCaptionsNotFitting(form, "fixed_%1.txt");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));

    auto* view = frame->findChild<TASCIIView*>("ASCIIView");
    QVERIFY(view);
    QWidget* page = frame->tsTxtOptions;
    QVERIFY(view->width() >= page->width() - 8);
    QCOMPARE(view->Arrows().Count(), 2);
    const QImage shot = FromXServer(&form);
    const auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    for (int i = 0; i < 2; ++i) {
      const QPoint at = view->mapTo(&form, QPoint(view->Arrows()[i].PixelPos, 60));
      QVERIFY2(isRed(shot.pixel(at)), qPrintable(QString("break %1").arg(i)));
    }
  }

  // The options frame on its DBF page with two pairs, then on its delimited page, where the column of
  // the current field shows inverted: in the highlight colour, its neighbour in the base colour.
  void optionsFrameMapPages() {
    TTestJob job;
    TfrImportOptions frame;
    frame.setObjectName("frImportOptions");
    frame.SetCaptions();
    frame.resize(470, 440);
    TkvImportFile& dbf = job.Add(iftDBF, WizardFixture("people.dbf"), {"ID", "NAME", "CITY", "ZIP"}, {"ID=ID", "NAME=NAME"});
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(dbf);
    }
    frame.show();
    Check(&frame, "frame_dbf", "tsDBFOptions", frame.pgMap->currentWidget()->objectName());
    QCOMPARE(static_cast<TDbfMapPage*>(frame.tsDBFOptions)->lstDBFMap->topLevelItemCount(), 2);

    TkvImportFile& csv = job.Add(iftCSV, WizardFixture("semicolon.csv"), {"ID", "NAME", "CITY"}, {"ID=1", "NAME=2"});
    static_cast<TQImportASCII&>(csv.Importer()).Delimiter = ';';
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(csv);
    }
    auto* page = static_cast<TCsvMapPage*>(frame.tsCsvOptions);
    page->cmbCSVFields->setCurrentIndex(1);
    Check(&frame, "frame_csv", "tsCsvOptions", frame.pgMap->currentWidget()->objectName());
    const QImage shot = FromXServer(&frame);
    const auto cellPixel = [&](int row, int column) {
      const QRect cell = page->sgrCSV->visualRect(page->sgrCSV->model()->index(row, column));
      const QPoint inside = page->sgrCSV->viewport()->mapTo(&frame, cell.topLeft() + QPoint(cell.width() - 6, 2));
      return QColor(shot.pixel(inside));
    };
    const auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
    };
    const QPalette palette = page->sgrCSV->palette();
    for (int row : {0, 1, 5}) {
      QVERIFY2(near(cellPixel(row, 1), palette.color(QPalette::Highlight)), qPrintable(QString("row %1").arg(row)));
      QVERIFY2(near(cellPixel(row, 0), palette.color(QPalette::Base)), qPrintable(QString("row %1").arg(row)));
    }
  }
  // The MS Excel page: the field's range B2-B6 in the highlight colour below the skipped rows 1 to 3.
  void optionsFrameExcelPage() {
    TTestJob job;
    TfrImportOptions frame;
    frame.setObjectName("frImportOptions");
    frame.SetCaptions();
    frame.resize(560, 440);
    TkvImportFile& xls = job.Add(iftXLS, WizardFixture("used_b2_d6.xls"), {"ID", "NAME", "CITY"}, {"ID=B2-B6;", "CITY=D2"});
    xls.Importer().SkipFirstRows = 3;
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(xls);
    }
    frame.show();
    Check(&frame, "frame_xls", "tsExcelOptions", frame.pgMap->currentWidget()->objectName());
    auto* page = static_cast<TXlsMapPage*>(frame.tsExcelOptions);
    TStringGrid* grid = page->xlsGrid;
    const QImage shot = FromXServer(&frame);
    const auto cellPixel = [&](int col, int row) {
      const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
      return QColor(shot.pixel(grid->viewport()->mapTo(&frame, cell.topLeft() + QPoint(cell.width() - 6, 2))));
    };
    const auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
    };
    const QPalette palette = grid->palette();
    for (int row : {4, 5, 6}) QVERIFY2(near(cellPixel(2, row), palette.color(QPalette::Highlight)), qPrintable(QString::number(row)));
    for (int row : {2, 3}) QVERIFY2(near(cellPixel(2, row), palette.color(QPalette::Base)), qPrintable(QString::number(row)));
    QVERIFY(near(cellPixel(3, 5), palette.color(QPalette::Base)));
  }

  // The options frame's Formats and Options pages, each tab in turn, on a DBF item with a field format
  // and key columns.
  void optionsFrameFormatsAndOptions() {
    TTestJob job;
    TfrImportOptions frame;
    frame.SetCaptions();
    frame.resize(470, 440);
    TkvImportFile& item = job.Add(iftDBF, WizardFixture("people.dbf"), {"ID", "NAME", "CITY", "ZIP"});
    TQImportFieldFormat& idFormat = item.Importer().FieldFormats().Add();
    idFormat.FieldName = "ID";
    idFormat.GeneratorValue = 1;
    idFormat.GeneratorStep = 1;
    item.Importer().KeyColumns() = {"ID"};
    item.Importer().ImportRecCount = 50;
    item.EnableSQLLog = true;
    item.SQLLogFileName = "/tmp/import.sql";
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(item);
    }
    frame.show();
    const struct {
      QTabWidget* Tabs;
      QWidget* Page;
      const char* Name;
    } shots[] = {
        {frame.pgFormats, frame.tshBaseFormats, "frame_base_formats"},
        {frame.pgFormats, frame.tshDataFormats, "frame_data_formats"},
        {frame.pcCommitOptions, frame.tshCommitOptions, "frame_commit_options"},
        {frame.pcCommitOptions, frame.tshImportMode, "frame_import_mode"},
        {frame.pcCommitOptions, frame.tshKeyColumns, "frame_key_columns"},
    };
    for (const auto& shot : shots) {
      frame.pgOptions->setCurrentWidget(shot.Tabs == frame.pgFormats ? frame.tsFormats : frame.tsOptions);
      shot.Tabs->setCurrentWidget(shot.Page);
      Check(&frame, shot.Name, shot.Page->objectName(), shot.Tabs->currentWidget()->objectName());
    }
  }

  // A run with a failing row against the test server (skipped without one): at its end the progress
  // window on its log page (bold, navy, red and green lines) and the wizard window disabled behind it.
  void progressWindowAfterARun() {
    KV_NEED_TEST_SERVER();
    const std::string database = "kv_wizard_shots";
    // The first file has a failing row (red lines), the second none (a green line).
    const TempTextFile failingFile("1,one\n1,again\n2,two\n", ".csv"), cleanFile("3,three\n", ".csv");
    const std::string& failing = failingFile.Path();
    const std::string& clean = cleanFile.Path();
    TfmImportWizard form;
    form.Prefs().ConfirmQuit = false;
    form.Prefs().ViewLog = true;
    ConnectToServer("localhost", TestEnvText("KV_TEST_SOCKET"), TestEnvText("KV_TEST_USER"), TestEnvText("KV_TEST_PASSWORD"));
    ExecuteCommand("mysql", "DROP DATABASE IF EXISTS " + database);
    ExecuteCommand("mysql", "CREATE DATABASE " + database);
    ExecuteCommand(database, "CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(10))");
    form.Databases().Add().Name = database;
    for (const std::string& source : {failing, clean}) {
      TkvImportFile& file = form.Files().AddFile(iftCSV, 0, source, "t");
      file.Importer().SetMap(TStringList{"a=1", "b=2"});
      form.BindRunHandlers(file);
    }
    form.SetStep(4);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    bool shot = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      TfmImportProgress* progress = form.ProgressForm();
      if (shot || !progress || progress->RunStatus() != 9 || progress->pcProgress->currentWidget() != progress->tshLog)
        return;
      shot = true;
      struct TPressAtEnd {  // ends the run's wait also when a check fails
        QPushButton* Button;
        ~TPressAtEnd() { Button->click(); }
      } press{progress->bButton};
      Check(progress, "progress_log", "tshLog", progress->pcProgress->currentWidget()->objectName());
      const QImage log = FromXServer(progress);
      QVERIFY(HasColour(log, QColor(0, 0, 128)));
      QVERIFY(HasColour(log, QColor(255, 0, 0)));
      // Wrapped whole, the lines reach below the window: the last one, green, at the log's end.
      progress->lbLog->scrollToBottom();
      Check(progress, "progress_log_end", "tshLog", progress->pcProgress->currentWidget()->objectName());
      QVERIFY(HasColour(FromXServer(progress), QColor(0, 128, 0)));
      QVERIFY(progress->lbLog->item(0)->font().bold());
      QVERIFY(!form.isEnabled());
      progress->hide();  // it lies over the wizard, which the X server's picture would show
      Check(&form, "wizard_during_run", "tsFinish", form.pgMain->currentWidget()->objectName());
    });
    watch.start(0);
    form.RunImport();
    QVERIFY(shot);
    ExecuteCommand("mysql", "DROP DATABASE " + database);
  }

  // Step 2 with files of three types (their icons, shortened paths), the last one selected with its
  // frame, then the first with the MS Excel page, and step 3 with two databases; against the test
  // server (skipped without one).
  void filesAndScriptsSteps() {
    KV_NEED_TEST_SERVER();
    TFreshHome home;
    TSourceFiles sources(home.Path);
    const char* const shop = "kv_wizard_shots_shop";
    const char* const stock = "kv_wizard_shots_stock";
    auto form = WizardOnStep2();
    for (const char* database : {shop, stock}) {
      ExecuteCommand("mysql", std::string("DROP DATABASE IF EXISTS ") + database);
      ExecuteCommand("mysql", std::string("CREATE DATABASE ") + database);
      ExecuteCommand(database, "CREATE TABLE items (id INT, name VARCHAR(20), city VARCHAR(20))");
    }
    form->chAutoFill->click();
    Answer({ChooseFiles(sources.Folder, {"sheet.xls", "second.csv", "people.dbf"}), ChooseTable(shop, "items"),
            ChooseTable(shop, "items"), ChooseTable(stock, "items")});
    form->actAddFile->trigger();
    QCOMPARE(form->lstFiles->count(), 3);
    for (int i = 0; i < 3; ++i) {
      QVERIFY(!form->lstFiles->item(i)->icon().isNull());
      QVERIFY2(form->lstFiles->item(i)->text().contains("/.../"), qPrintable(form->lstFiles->item(i)->text()));
    }
    QVERIFY(!form->frImportOptions->isHidden());
    Check(form.get(), "step2_files", "tsMap", form->pgMain->currentWidget()->objectName());
    // Beside the file column every caption of the options frame shows whole, on each file's map page
    // (the MS Excel page also with the widest used area a sheet can have) and on each other tab.
    TfrImportOptions* frame = form->frImportOptions;
    ExpectCaptionsWhole(frame->tsDBFOptions);
    form->lstFiles->setCurrentRow(1);
    QCOMPARE(frame->pgMap->currentWidget(), static_cast<QWidget*>(frame->tsCsvOptions));
    ExpectCaptionsWhole(frame->tsCsvOptions);
    form->lstFiles->setCurrentRow(0);
    QCOMPARE(form->lstFiles->selectedItems().size(), 1);
    Check(form.get(), "step2_xls", "tsExcelOptions", frame->pgMap->currentWidget()->objectName());
    auto* xlsPage = static_cast<TXlsMapPage*>(frame->tsExcelOptions);
    ExpectCaptionsWhole(xlsPage);
    xlsPage->laLastColValue->setText("IV");
    xlsPage->laLastRowValue->setText("65536");
    ExpectCaptionsWhole(xlsPage);
    ForEachOptionsTabPage(frame, [&](QWidget* page) { ExpectCaptionsWhole(page); });
    frame->pgOptions->setCurrentWidget(frame->tsMap);
    form->frBottombtnNextClick();
    QCOMPARE(form->lstDatabases->count(), 2);
    form->mmBeforeScript->setPlainText("DELETE FROM items;");
    Check(form.get(), "step3_scripts", "TabSheet1", form->pgMain->currentWidget()->objectName());
    for (const char* database : {shop, stock}) ExecuteCommand("mysql", std::string("DROP DATABASE ") + database);
  }

  // A window with a data-aware grid, a list view and a string grid after one import into each.
  void screenDestinations() {
    TMemoryDataSet table;
    table.FieldDefs.Add("id", ftInteger);
    table.FieldDefs.Add("name", ftString, 20);
    table.Open();
    QWidget window;
    window.setObjectName("fmScreenDestinations");
    window.resize(420, 460);
    auto* layout = new QVBoxLayout(&window);
    auto* dbGrid = new TDBGrid(&window, "DBGrid1");
    dbGrid->AddColumn("id", "Id");
    dbGrid->AddColumn("name", "Name");
    dbGrid->SetDataSet(&table);
    auto* listView = new QTreeWidget(&window);
    listView->setObjectName("ListView1");
    listView->setHeaderLabels({"Id", "Name"});
    listView->setRootIsDecorated(false);
    auto* stringGrid = new TStringGrid(&window, "StringGrid1");
    stringGrid->SetColCount(3);
    stringGrid->SetRowCount(1);
    stringGrid->SetCell(1, 0, "Id");
    stringGrid->SetCell(2, 0, "Name");
    layout->addWidget(dbGrid);
    layout->addWidget(listView);
    layout->addWidget(stringGrid);

    TempTextFile source("1,Ann\n2,Bob\n3,Cy\n");
    const auto import = [&](TQImportDestination destination, auto link) {
      TQImportASCII importer;
      importer.ImportDestination = destination;
      link(importer);
      importer.GridCaptionRow = 0;
      importer.GridStartRow = 1;
      importer.AddType = qatAppend;
      importer.SetFileName(source.Path());
      importer.SetMap(TStringList{"Id=1", "Name=2"});
      importer.Execute();
    };
    import(qidDBGrid, [&](TQImport& importer) { importer.SetDBGrid(dbGrid); });
    import(qidListView, [&](TQImport& importer) { importer.SetListView(new TListViewAdapter(listView)); });
    import(qidStringGrid, [&](TQImport& importer) { importer.SetStringGrid(new TStringGridAdapter(stringGrid)); });
    QCOMPARE(dbGrid->model()->rowCount(), 3);
    QCOMPARE(listView->topLevelItemCount(), 3);
    QCOMPARE(stringGrid->RowCount(), 4);
    QCOMPARE(stringGrid->Cell(2, 3), std::string("Cy"));
    window.show();
    Check(&window, "screen_destinations", "fmScreenDestinations", window.objectName());
  }
};

int main(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication application(argc, argv);
  WizardScreenshots test;
  return QTest::qExec(&test, argc, argv);
}

#include "wizard_screenshots.moc"

// The options frame itself: its pages and tabs, the map page shown per file type, the option setters
// and their codes, the Loading guard and StoreMap.
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <vector>

#include "import/readers/import_ascii.h"
#include "import/readers/import_dbf.h"
#include "import/readers/import_xls.h"
#include "platform/ini_file.h"
#include "tests/wizard/job_items.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/options_page.h"

namespace {

// Each tab comes out as "objectName:caption" in tab order, so one comparison checks both the page
// widget behind a tab and its caption.
QStringList TabTexts(const QTabWidget* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->widget(i)->objectName() + ":" + tabs->tabText(i);
  return texts;
}

// Records every option code the frame fires.
// Every file of the job as a template writes it.
std::string TemplateText(const TTestJob& job) {
  // Writing every file of the job into one ini text gives a single string that changes if any
  // setting of any item changes; loadingChangesNoItem compares two such snapshots.
  TIniFile ini("");
  job.Files.WriteTemplate(ini);
  return ini.Text();
}

// Settings off their defaults on every page: map, skip counts, delimiter and quote, deleted rows,
// formats, a field format, run options and key columns.
void Customize(TkvImportFile& item) {
  // Every value set here must differ from a freshly added item's, so that a page writing its own
  // state back during a load would show up in the template text.
  TQImport& importer = item.Importer();
  importer.SkipFirstRows = 1;
  importer.Formats().DecimalSeparator = ',';
  importer.Formats().ShortDateFormat = "dd.mm.yyyy";
  importer.Formats().QuotationAction = qaAdd;
  importer.Formats().BooleanTrue.SetText("ja\nyes\n");
  TQImportFieldFormat& format = importer.FieldFormats().Add();
  format.FieldName = "NAME";
  format.ConstantValue = "x";
  importer.KeyColumns().SetText("CITY\nID\n");
  importer.CommitAfterDone = false;
  importer.ImportRecCount = 50;
  importer.ImportMode = qimUpdate;
  item.ImportKind = ikNative;
  item.EnableSQLLog = true;
  item.DuplicateSolution = dsReplace;
  item.DeleteTempCSV = false;
  // Delimiter and quote are changed only for a text importer whose delimiter is not '\0'; a text
  // importer with '\0' keeps both.
  if (auto* text = dynamic_cast<TQImportASCII*>(&importer); text && text->Delimiter != '\0') {
    text->Delimiter = ';';
    text->Quote = '\'';
  }
  // Only a DBF importer has the deleted-rows flag and only an XLS importer the skipped columns, so
  // each is set after its own cast succeeds.
  if (auto* dbf = dynamic_cast<TQImportDBF*>(&importer)) dbf->SkipDeleted = false;
  if (auto* xls = dynamic_cast<TQImportXLS*>(&importer)) xls->SkipFirstCols = 2;
}

// Replaces the frame's OnOptionChanged with a handler that records every code, with no Loading
// filter, unlike the fixture's. The handler captures this, so the log has to stay in scope for as
// long as the frame may fire codes.
struct TCodeLog {
  std::vector<int> Codes;
  explicit TCodeLog(TfrImportOptions& frame) {
    frame.OnOptionChanged = [this](TfrImportOptions*, TOptionCode code) { Codes.push_back(code); };
  }
};

}  // namespace

class ImportOptionsFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // No item is loaded here: SetCaptions alone fills the tab captions compared below.
  void pagesAndTabs() {
    TfrImportOptions frame;
    frame.SetCaptions();
    QCOMPARE(TabTexts(frame.pgOptions), QStringList({"tsMap:Map", "tsFormats:Formats", "tsOptions:Options"}));
    QCOMPARE(TabTexts(frame.pgFormats), QStringList({"tshBaseFormats:Base formats", "tshDataFormats:Data formats"}));
    QCOMPARE(TabTexts(frame.pcCommitOptions),
             QStringList({"tshCommitOptions:Commit Options", "tshImportMode:Import Mode", "tshKeyColumns:Key Columns"}));
    QStringList mapPages;
    for (int i = 0; i < frame.pgMap->count(); ++i) mapPages << frame.pgMap->widget(i)->objectName();
    QCOMPARE(mapPages, QStringList({"tsTxtOptions", "tsDBFOptions", "tsExcelOptions", "tsCsvOptions"}));
    for (const char* name : {"pgOptions", "pgMap", "pgFormats", "pcCommitOptions", "tsMap", "tsFormats", "tsOptions"})
      QVERIFY2(frame.findChild<QWidget*>(name), name);
    QCOMPARE(frame.font().family(), QString("DejaVu Sans"));
    QCOMPARE(frame.font().pixelSize(), 12);
  }

  void mapPageShownPerType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    QTest::newRow("xls") << int(iftXLS) << "used_b2_d6.xls" << "tsExcelOptions";
    QTest::newRow("dbf") << int(iftDBF) << "people.dbf" << "tsDBFOptions";
    QTest::newRow("txt") << int(iftTXT) << "fixed_width.txt" << "tsTxtOptions";
    QTest::newRow("csv") << int(iftCSV) << "semicolon.csv" << "tsCsvOptions";
  }
  void mapPageShownPerType() {
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(QString, page);
    TTestJob job;
    TfrImportOptions frame;
    // The stack starts on a page other than the expected one, so the check proves that
    // SetImportFile switched it: a TXT file starts on mpCsv and expects tsTxtOptions, while the
    // other types start on mpTxt.
    frame.pgMap->setCurrentIndex(type == iftTXT ? mpCsv : mpTxt);
    // The type travels through the data table as an int and is narrowed back here for job.Add.
    TkvImportFile& item = job.Add(static_cast<unsigned char>(type), WizardFixture(file.toStdString()), {"ID"});
    {
      // The braces end the guard before the checks, as the host does after each load.
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(item);
    }
    QCOMPARE(frame.ImportFile(), &item);
    QCOMPARE(frame.pgMap->currentWidget()->objectName(), page);
    // MapPage must map a file type to the very widget that loading made current.
    QCOMPARE(frame.MapPage(type), frame.pgMap->currentWidget());
  }

  // Every setter fires its code once when the value changes and nothing when it stays.
  void optionSetters() {
    TfrImportOptions frame;
    TCodeLog log(frame);
    struct Case {
      const char* Name;
      TOptionCode Code;
      std::function<void()> Change;
    };
    // All cases run in order on one frame, so each value has to differ from the state left by the
    // cases before it. The "import all" and "import count" cases both expect ocImportRecCount.
    const std::vector<Case> cases = {
        {"decimal separator", ocDecimalSeparator, [&] { frame.SetDecimalSeparator(','); }},
        {"thousand separator", ocThousandSeparator, [&] { frame.SetThousandSeparator('.'); }},
        {"short date", ocShortDateFormat, [&] { frame.SetShortDateFormat("dd.mm.yyyy"); }},
        {"long date", ocLongDateFormat, [&] { frame.SetLongDateFormat("d mmmm yyyy"); }},
        {"date separator", ocDateSeparator, [&] { frame.SetDateSeparator('.'); }},
        {"short time", ocShortTimeFormat, [&] { frame.SetShortTimeFormat("hh:nn"); }},
        {"long time", ocLongTimeFormat, [&] { frame.SetLongTimeFormat("hh:nn:ss"); }},
        {"time separator", ocTimeSeparator, [&] { frame.SetTimeSeparator(':'); }},
        {"left quotation", ocLeftQuotation, [&] { frame.SetLeftQuotation("<"); }},
        {"right quotation", ocRightQuotation, [&] { frame.SetRightQuotation(">"); }},
        {"quotation action", ocQuotationAction, [&] { frame.SetQuotationAction(qaRemove); }},
        {"boolean true", ocBooleanTrue, [&] { frame.SetBooleanTrue({"yes", "on"}); }},
        {"boolean false", ocBooleanFalse, [&] { frame.SetBooleanFalse({"no"}); }},
        {"commit after done", ocCommitAfterDone, [&] { frame.SetCommitAfterDone(true); }},
        {"commit count", ocCommitRecCount, [&] { frame.SetCommitRecCount(50); }},
        {"import all", ocImportRecCount, [&] { frame.SetImportAllRecords(true); }},
        {"import count", ocImportRecCount, [&] { frame.SetImportRecCount(7); }},
        {"sql log", ocEnableSQLLog, [&] { frame.SetEnableSQLLog(true); }},
        {"sql log name", ocSQLLogFileName, [&] { frame.SetSQLLogFileName("a.sql"); }},
        {"import kind", ocImportKind, [&] { frame.SetImportKind(ikNative); }},
        {"import mode", ocImportMode, [&] { frame.SetImportMode(qimUpdate); }},
        {"add type", ocAddType, [&] { frame.SetAddType(qatInsert); }},
        {"duplicates", ocDuplicateSolution, [&] { frame.SetDuplicateSolution(dsReplace); }},
        {"temp csv", ocTempCSV, [&] { frame.SetTempCSV("t.csv"); }},
        {"delete temp csv", ocDeleteTempCSV, [&] { frame.SetDeleteTempCSV(true); }},
    };
    for (const Case& c : cases) {
      log.Codes.clear();
      c.Change();
      QVERIFY2(log.Codes == std::vector<int>{c.Code}, c.Name);
      // Repeating the same change must add no code, because the setter fires only on a real
      // change.
      c.Change();
      QVERIFY2(log.Codes == std::vector<int>{c.Code}, c.Name);
    }
  }

  // The guard is cleared when loading throws, and nests.
  void loadingGuard() {
    TTestJob job;
    TfrImportOptions frame;
    TkvImportFile& broken = job.Add(iftDBF, WizardFixture("missing.dbf"), {"ID"});
    bool thrown = false;
    try {
      // The guards nest: the inner guard's end must not clear the state the outer guard still
      // holds, as the Loading check after it shows.
      TfrImportOptions::TLoading loading(frame);
      QVERIFY(frame.Loading());
      {
        TfrImportOptions::TLoading inner(frame);
      }
      QVERIFY(frame.Loading());
      // missing.dbf makes SetImportFile throw "File open error". The outer guard's destructor runs
      // during unwinding, which is why Loading is false afterwards.
      frame.SetImportFile(broken);
    } catch (const std::exception& error) {
      thrown = true;
      QCOMPARE(QString(error.what()), QString("File open error"));
    }
    QVERIFY(thrown);
    QVERIFY(!frame.Loading());
    // The frame keeps the item it was given even though loading it failed, so it takes the item
    // before the step that throws.
    QCOMPARE(frame.ImportFile(), &broken);
  }

  // Loading items, each after another and each twice, changes none of them: no page writes its state
  // into an item while it loads, and no map is rebuilt.
  void loadingChangesNoItem() {
    TTestJob job;
    const TStringList fields = {"ID", "NAME", "CITY"};
    // Each item gets map lines in its own type's syntax, and the last CSV item has other fields,
    // so the loads switch pages, fields and maps between items.
    Customize(job.Add(iftXLS, WizardFixture("used_b2_d6.xls"), fields, {"ID=b2-b6;", "CITY=d2;d4"}));
    Customize(job.Add(iftDBF, WizardFixture("people.dbf"), fields, {"NAME=CITY", "ID=ID"}));
    Customize(job.Add(iftTXT, WizardFixture("fixed_width.txt"), fields, {"ID=0;4", "CITY=14;10;"}));
    Customize(job.Add(iftCSV, WizardFixture("semicolon.csv"), fields, {"CITY=3", "ID=7"}));
    Customize(job.Add(iftCSV, WizardFixture("comma.csv"), {"A", "B"}, {"B=1"}));
    const std::string before = TemplateText(job);
    TfrImportOptions frame;
    std::vector<bool> mapChanges;
    frame.OnMapChanged = [&](TfrImportOptions*, bool hasMap) { mapChanges.push_back(hasMap); };
    // Two rounds load each item once after the last item of the round before, then again after its
    // predecessor, so state left by another item is exercised.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < job.Files.Count(); ++i) {
        // A fresh guard for each load, ended before the next one, mirrors how the host loads one
        // item at a time.
        TfrImportOptions::TLoading loading(frame);
        frame.SetImportFile(job.Files.GetItem(i));
      }
    }
    QCOMPARE(QString::fromStdString(TemplateText(job)), QString::fromStdString(before));
    QVERIFY(mapChanges.empty());
  }

  // StoreMap does nothing while loading; otherwise it replaces the map and fires OnMapChanged once.
  void storeMap() {
    TTestJob job;
    TfrImportOptions frame;
    std::vector<bool> changes;
    frame.OnMapChanged = [&](TfrImportOptions*, bool hasMap) { changes.push_back(hasMap); };
    // STALE=CITY names no field of the item, and the frame must still not drop it while loading.
    TkvImportFile& item = job.Add(iftDBF, WizardFixture("people.dbf"), {"ID", "NAME"}, {"ID=ID", "STALE=CITY"});
    {
      TfrImportOptions::TLoading loading(frame);
      frame.SetImportFile(item);
      // This StoreMap runs inside the guard, so it must neither touch the map nor fire
      // OnMapChanged.
      frame.StoreMap(item.Importer());
    }
    QVERIFY(changes.empty());
    QCOMPARE(item.Importer().Map(), TStringList({"ID=ID", "STALE=CITY"}));
    // Outside the guard the map is rewritten from the page, and here the page holds the same
    // lines, STALE=CITY included. The single change it reports carries hasMap true.
    frame.StoreMap(item.Importer());
    QCOMPARE(item.Importer().Map(), TStringList({"ID=ID", "STALE=CITY"}));
    QCOMPARE(changes, std::vector<bool>{true});
  }

  // The field lists: mapped mark or an empty picture, items 17 pixels high.
  void fieldListCombo() {
    TFieldListCombo combo(nullptr, "cmbTest");
    // Filling leaves no current item, so the list opens with nothing chosen.
    combo.Fill({"ID", "NAME"});
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.FieldName(1), std::string("NAME"));
    QVERIFY(!combo.Mapped(0));
    combo.SetMapped(0, true);
    QVERIFY(combo.Mapped(0));
    QVERIFY(!combo.Mapped(1));
    QVERIFY(!combo.itemIcon(0).isNull());
    QVERIFY(!combo.itemIcon(1).isNull());
    // Both items have a non-null icon, but the mapped item's icon must render differently from the
    // unmapped one's at 16 by 16.
    QVERIFY(combo.itemIcon(0).pixmap(16, 16).toImage() != combo.itemIcon(1).pixmap(16, 16).toImage());
    QStyleOptionViewItem option;
    option.initFrom(&combo);
    // The height is measured through the combo's own delegate and model, which is the size its
    // popup rows get.
    QCOMPARE(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(), TFieldListCombo::ItemHeight);
  }
};

KV_WIZARD_TEST_MAIN(ImportOptionsFrameTest)
#include "import_options_frame_test.moc"

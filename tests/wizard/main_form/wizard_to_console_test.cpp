// A job built in the wizard, saved as a template and run by the built kelvadoc: a file of each type,
// an update-or-insert mode with a key column, a field format, a bulk load, skipped lines and scripts
// of two databases give the expected table contents; what kelvadoc refuses the wizard neither saves
// nor runs, with kelvadoc's message.
#include <QProcess>
#include <QTreeWidget>

#include "mysql/dataset/mysql_dataset.h"
#include "platform/field.h"
#include "tests/wizard/main_form/files_step_test_base.h"
#include "tests/wizard/wizard_test_main.h"
#include "platform/ini_file.h"
#include "wizard/options/base_formats_page.h"
#include "wizard/options/csv_map_page.h"
#include "wizard/options/data_formats_page.h"
#include "wizard/options/import_mode_page.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/key_columns_page.h"
#include "wizard/options/txt_map_page.h"

#ifndef KV_KELVADOC
#error "KV_KELVADOC must name the built kelvadoc"
#endif

namespace {

// The rows of a query, one "a|b|c" text each, in order.
QStringList Rows(const std::string& database, const std::string& sql) {
  TZMySqlQuery* query = GetCommandQuery(database);
  query->Close();
  query->SetSql(sql);
  query->Open();
  QStringList rows;
  for (; !query->Eof(); query->Next()) {
    QStringList values;
    for (int i = 0; i < query->FieldCount(); ++i) values << QString::fromStdString(query->Fields(i)->AsString());
    rows << values.join('|');
  }
  query->Close();
  return rows;
}

}  // namespace

class WizardToConsoleTest : public TFilesStepTest {
  Q_OBJECT

 private slots:
  void savedTemplateRunsInTheConsole() {
    auto form = WizardOnStep2();
    ExecuteCommand(DatabaseB, "CREATE TABLE cells (a VARCHAR(10), b VARCHAR(10), c VARCHAR(10)) ENGINE=InnoDB");
    form->Prefs().RemindToDefineKeys = false;
    form->chAutoFill->click();
    Answer({ChooseFiles(case_.Sources->Folder, {"people.dbf", "second.csv", "fixed.txt", "sheet.xls"}),
            ChooseTable(DatabaseA, "people"), ChooseTable(DatabaseA, "items"), ChooseTable(DatabaseB, "other"),
            ChooseTable(DatabaseB, "cells")});
    form->actAddFile->trigger();
    QCOMPARE(form->Files().Count(), 4);
    TfrImportOptions* frame = form->frImportOptions;

    // The DBF file updates the row its key finds and inserts the others.
    form->lstFiles->setCurrentRow(0);
    static_cast<TImportModePage*>(frame->tshImportMode)->rgImportModeGroup->button(qimUpdateOrInsert)->click();
    auto* keys = static_cast<TKeyColumnsPage*>(frame->tshKeyColumns);
    keys->lvAvailableColumns->setCurrentRow(0);  // id
    keys->bOneToRight->click();
    form->Databases().GetItem(0).SetBeforeScript({"INSERT INTO people VALUES (1, 'Old', 'Nowhere');"});

    // The CSV file skips its header, and its note is a constant.
    form->lstFiles->setCurrentRow(1);
    static_cast<TCsvMapPage*>(frame->tsCsvOptions)->edtCSVSkipLines->setText("1");
    auto* data = static_cast<TDataFormatsPage*>(frame->tshDataFormats);
    data->lstFormatFields->setCurrentItem(data->lstFormatFields->topLevelItem(2));  // note
    data->edtConstantValue->setText("fixed");

    // The fixed-width file loads in bulk, its header skipped.
    form->lstFiles->setCurrentRow(2);
    form->Files().GetItem(2).Importer().SetMap({"id=0;4", "name=4;10", "city=14;10"});
    form->ShowFileOptions(form->Files().GetItem(2));
    form->HandleMapChanged(frame, true);  // as the page reports its breaks
    static_cast<TTxtMapPage*>(frame->tsTxtOptions)->edTxtSkipLines->setText("1");
    frame->SetImportKind(ikNative);
    form->Databases().GetItem(1).SetAfterScript({"UPDATE other SET city = UPPER(city);"});
    QVERIFY(form->frBottom->btnNext->isEnabled());

    const std::string file = case_.Home->Path + "/job.itm";
    form->SaveTemplateFile(file);
    QProcess console;
    console.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    console.start(KV_KELVADOC, {QString::fromStdString(file)});
    QVERIFY(console.waitForFinished(60000));
    const QString output = console.readAllStandardOutput();
    QCOMPARE(console.exitCode(), 0);
    QVERIFY2(!output.contains("failed"), qPrintable(output + console.readAllStandardError()));

    QCOMPARE(Rows(DatabaseA, "SELECT id, name, city FROM people ORDER BY id"),
             QStringList({"1|Ann|Oslo", "3|Zoë|Kraków"}));
    QCOMPARE(Rows(DatabaseA, "SELECT id, name, note FROM items ORDER BY id"),
             QStringList({"1|Ann|fixed", "2|Müller, Jo|fixed"}));
    QCOMPARE(Rows(DatabaseB, "SELECT id, name, city FROM other ORDER BY id"),
             QStringList({"1|Müller|ZÜRICH", "2|Øre|ΑΘΉΝΑ", "3|Jöns|TŌKYŌ"}));
    // Auto fill gives the fields the sheet's columns from A on; the sheet uses B2 to D6.
    QCOMPARE(Rows(DatabaseB, "SELECT a, b, c FROM cells"), QStringList({"|B2|C2", "|B3|C3", "|B4|C4", "|B5|C5", "|B6|C6"}));
  }

  // A format that kelvadoc refuses stops the wizard's save and run with kelvadoc's own message: no
  // template is written, no script runs. The formats that only write texts pass in both.
  void whatKelvadocRefusesIsNeitherSavedNorRun() {
    auto form = WizardOnStep2();
    form->Prefs().RemindToDefineKeys = false;
    Answer({ChooseFiles(case_.Sources->Folder, {"second.csv"}), ChooseTable(DatabaseA, "items")});
    form->actAddFile->trigger();
    form->lstFiles->setCurrentRow(0);
    auto* formats = static_cast<TBaseFormatsPage*>(form->frImportOptions->tshBaseFormats);
    formats->edtShortTimeFormat->setText("hh:mm");
    formats->edtLongTimeFormat->setText("h:mm:ss am/pm");
    formats->edtLongDateFormat->setText("mmmm yyyy");
    formats->edtShortDateFormat->setText("TT.MM.JJJJ");
    QCOMPARE(form->Files().GetItem(0).Importer().Formats().ShortDateFormat, std::string("TT.MM.JJJJ"));
    form->Databases().GetItem(0).SetBeforeScript({"CREATE TABLE refused_ran (i INT)"});

    // What kelvadoc says of the job as a template holds it.
    const std::string unchecked = case_.Home->Path + "/unchecked.itm";
    {
      TIniFile ini(unchecked);
      form->Files().WriteTemplate(ini);
      ini.UpdateFile();
    }
    QProcess console;
    console.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    console.start(KV_KELVADOC, {QString::fromStdString(unchecked)});
    QVERIFY(console.waitForFinished(60000));
    QCOMPARE(console.exitCode(), 1);
    const QString said = console.readAllStandardError();
    const QString expected =
        "Date format that lacks d, m or y \"TT.MM.JJJJ\" in section FILE_00_BASE_FORMATS, key ShortDate";
    QVERIFY2(said.contains(expected), qPrintable(said));

    QString message;
    Answer({ChooseFiles(case_.Home->Path, {"refused.itm"}), ReadMessage(message)});
    form->actSaveTemplate->trigger();
    QTRY_VERIFY(!message.isEmpty());
    QCOMPARE(message, expected);
    QVERIFY(!std::filesystem::exists(case_.Home->Path + "/refused.itm"));

    message.clear();
    Answer({ReadMessage(message)});
    form->SetStep(4);
    form->frBottom->btnNext->click();
    QTRY_VERIFY(!message.isEmpty());
    QCOMPARE(message, expected);
    QVERIFY(Rows(DatabaseA, "SHOW TABLES LIKE 'refused_ran'").isEmpty());

    formats->edtShortDateFormat->setText("dd.mm.yyyy");
    form->SaveTemplateFile(case_.Home->Path + "/accepted.itm");
    QVERIFY(std::filesystem::exists(case_.Home->Path + "/accepted.itm"));
  }
};

KV_WIZARD_TEST_MAIN(WizardToConsoleTest)
#include "wizard_to_console_test.moc"

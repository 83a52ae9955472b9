// The Formats pages of the options frame: the base formats through the frame's option setters and
// codes, the separator edits acting when left, and the data formats' working field formats.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>
#include <vector>

#include "platform/ini_file.h"
#include "tests/wizard/options/frame_page_fixture.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/options/base_formats_page.h"
#include "wizard/options/data_formats_page.h"
#include "wizard/options/import_options_frame.h"

namespace {

const TStringList ThreeFields = {"ID", "NAME", "CITY"};

// The job's files as their template writes them.
QString Template(const TTestJob& job) {
  TIniFile ini("");
  job.Files.WriteTemplate(ini);
  return QString::fromStdString(ini.Text());
}

// Sets a control's value as the user would: an edit's or memo's text, a list's index.
void SetControl(QWidget* widget, const QString& value) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(value);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) memo->setPlainText(value);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setCurrentIndex(value.toInt());
}

// A group's title as it is painted: "&&" shows one "&", a single "&" marks the shortcut and is not shown.
QString ShownTitle(const QGroupBox* group) {
  const QString title = group->title();
  QString shown;
  for (int i = 0; i < title.size(); ++i) {
    if (title[i] == '&' && ++i == title.size()) break;
    shown += title[i];
  }
  return shown;
}

void Leave(QWidget* edit) {
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &leave);
}

}  // namespace

class FormatPagesTest : public QObject, TFramePageFixture {
  Q_OBJECT

  TBaseFormatsPage* base = nullptr;
  TDataFormatsPage* data = nullptr;

  TkvImportFile& Add(const TStringList& fields = ThreeFields) {
    return job.Add(iftDBF, WizardFixture("people.dbf"), fields);
  }
  void Select(int field) { data->lstFormatFields->setCurrentItem(data->lstFormatFields->topLevelItem(field)); }
  // An item whose formats differ from the defaults, loaded; the codes of loading are forgotten.
  TkvImportFile& LoadCustom() {
    TkvImportFile& item = Add();
    TQImportFormats& formats = item.Importer().Formats();
    formats.DecimalSeparator = '.';
    formats.ThousandSeparator = '\t';
    formats.DateSeparator = '/';
    formats.TimeSeparator = ':';
    formats.ShortDateFormat = "dd.mm.yyyy";
    formats.LongTimeFormat = "hh:nn:ss";
    formats.LeftQuotation = "<";
    formats.QuotationAction = qaRemove;
    formats.BooleanTrue = {"ja", "yes"};
    formats.BooleanFalse = {};
    Load(item);
    codes.clear();
    return item;
  }

 private slots:
  void init() {
    OpenFrame(false);
    base = static_cast<TBaseFormatsPage*>(frame->tshBaseFormats);
    data = static_cast<TDataFormatsPage*>(frame->tshDataFormats);
  }
  void cleanup() { CloseFrame(); }

  void baseControls() {
    for (const char* name : {"edtShortDateFormat", "edtLongDateFormat", "edtShortTimeFormat", "edtLongTimeFormat",
                             "edtDecimalSeparator", "edtThousandSeparator", "edtDateSeparator", "edtTimeSeparator",
                             "edtLeftQuotation", "edtRightQuotation", "cmbQuotationAction", "memBooleanTrue",
                             "memBooleanFalse"})
      QVERIFY2(base->findChild<QWidget*>(name), name);
    QCOMPARE(ShownTitle(base->grpDateTimeFormats), QString("Date & Time Formats"));
    QCOMPARE(base->grpSeparators->title(), QString("Separators"));
    QCOMPARE(base->grpFormats->title(), QString("Formats"));
    QCOMPARE(base->edtShortDateFormat->parent(), base->grpDateTimeFormats);
    QCOMPARE(base->edtTimeSeparator->parent(), base->grpSeparators);
    QCOMPARE(base->memBooleanFalse->parent(), base->grpFormats);
    QStringList actions;
    for (int i = 0; i < base->cmbQuotationAction->count(); ++i) actions << base->cmbQuotationAction->itemText(i);
    QCOMPARE(actions, QStringList({"As Is", "Add", "Remove"}));
    QCOMPARE(base->memBooleanTrue->toPlainText(), QString("True"));
    QCOMPARE(base->memBooleanFalse->toPlainText(), QString("False"));
  }

  // Loading shows the item's formats: separators in their text form, the action by index, the words
  // one per line (an empty list empties the memo's form default).
  void baseLoading() {
    LoadCustom();
    QCOMPARE(base->edtDecimalSeparator->text(), QString("."));
    QCOMPARE(base->edtThousandSeparator->text(), QString("#9"));
    QCOMPARE(base->edtDateSeparator->text(), QString("/"));
    QCOMPARE(base->edtShortDateFormat->text(), QString("dd.mm.yyyy"));
    QCOMPARE(base->edtLongTimeFormat->text(), QString("hh:nn:ss"));
    QCOMPARE(base->edtLeftQuotation->text(), QString("<"));
    QCOMPARE(base->edtRightQuotation->text(), QString("\""));
    QCOMPARE(base->cmbQuotationAction->currentIndex(), int(qaRemove));
    QCOMPARE(base->memBooleanTrue->toPlainText(), QString("ja\nyes"));
    QCOMPARE(base->memBooleanFalse->toPlainText(), QString());
    QCOMPARE(frame->BooleanTrue(), TStringList({"ja", "yes"}));
    QCOMPARE(frame->ThousandSeparator(), '\t');
  }

  // Every control fires its code once when its value changes; an edit or list fires nothing when it
  // stays the same.
  void baseCodes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("short date") << "edtShortDateFormat" << "yyyy-mm-dd" << int(ocShortDateFormat);
    QTest::newRow("long date") << "edtLongDateFormat" << "d mmmm yyyy" << int(ocLongDateFormat);
    QTest::newRow("short time") << "edtShortTimeFormat" << "h:nn" << int(ocShortTimeFormat);
    QTest::newRow("long time") << "edtLongTimeFormat" << "h:nn:ss" << int(ocLongTimeFormat);
    QTest::newRow("left quote") << "edtLeftQuotation" << "«" << int(ocLeftQuotation);
    QTest::newRow("right quote") << "edtRightQuotation" << "»" << int(ocRightQuotation);
    QTest::newRow("quote action") << "cmbQuotationAction" << "1" << int(ocQuotationAction);
    QTest::newRow("boolean true") << "memBooleanTrue" << "on\nyes" << int(ocBooleanTrue);
    QTest::newRow("boolean false") << "memBooleanFalse" << "off" << int(ocBooleanFalse);
  }
  void baseCodes() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(int, code);
    LoadCustom();
    QWidget* widget = base->findChild<QWidget*>(control);
    const auto set = [&](const QString& text) { SetControl(widget, text); };
    set(value);
    QCOMPARE(codes, std::vector<int>{code});
    if (qobject_cast<QPlainTextEdit*>(widget)) {
      // A memo fires on every change of its text, also one that leaves its lines as they were (a
      // trailing line end is no new line).
      set(value + "\n");
      QCOMPARE(codes, (std::vector<int>{code, code}));
    } else {
      set(value);
      QCOMPARE(codes, std::vector<int>{code});
    }
  }

  void baseValues() {
    LoadCustom();
    base->edtLeftQuotation->setText("«");
    base->memBooleanTrue->setPlainText("on\r\nyes\n");
    base->cmbQuotationAction->setCurrentIndex(1);
    QCOMPARE(frame->LeftQuotation(), std::string("«"));
    QCOMPARE(frame->BooleanTrue(), TStringList({"on", "yes"}));
    QCOMPARE(frame->QuotationAction(), qaAdd);
  }

  // A separator edit acts when left or on Return: its text as a character, the current separator by
  // default; it always shows the separator again.
  void separatorExit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("fired");
    QTest::newRow("code") << "#44" << false << ',' << "," << true;
    QTest::newRow("code, Return") << "#44" << true << ',' << "," << true;
    QTest::newRow("one character") << ";" << false << ';' << ";" << true;
    QTest::newRow("tab by code") << "#9" << true << '\t' << "#9" << true;
    QTest::newRow("current") << "." << false << '.' << "." << false;
    QTest::newRow("current as code") << "#46" << false << '.' << "." << false;
    QTest::newRow("empty") << "" << false << '.' << "." << false;
    QTest::newRow("empty, Return") << "" << true << '.' << "." << false;
    QTest::newRow("two characters") << "ab" << false << '.' << "." << false;
    QTest::newRow("no code after #") << "#abc" << false << '.' << "." << false;
    QTest::newRow("beyond ASCII") << QString::fromUtf8("\u00a7") << false << '.' << "." << false;
  }
  void separatorExit() {
    QFETCH(QString, text);
    QFETCH(bool, byReturn);
    QFETCH(char, separator);
    QFETCH(QString, shown);
    QFETCH(bool, fired);
    LoadCustom();
    for (QLineEdit* edit : {base->edtDecimalSeparator, base->edtDateSeparator}) {
      const bool decimal = edit == base->edtDecimalSeparator;
      if (!decimal) frame->SetDateSeparator('.');
      codes.clear();
      edit->setText(text);
      QVERIFY(codes.empty());
      if (byReturn) QTest::keyClick(edit, Qt::Key_Return);
      else Leave(edit);
      QCOMPARE(decimal ? frame->DecimalSeparator() : frame->DateSeparator(), separator);
      QCOMPARE(edit->text(), shown);
      QCOMPARE(codes, fired ? std::vector<int>{decimal ? ocDecimalSeparator : ocDateSeparator} : std::vector<int>{});
    }
  }

  // The other two separator edits reach their own options.
  void separatorCodes() {
    LoadCustom();
    base->edtThousandSeparator->setText(" ");
    Leave(base->edtThousandSeparator);
    base->edtTimeSeparator->setText("#46");
    Leave(base->edtTimeSeparator);
    QCOMPARE(codes, std::vector<int>({ocThousandSeparator, ocTimeSeparator}));
    QCOMPARE(frame->ThousandSeparator(), ' ');
    QCOMPARE(frame->TimeSeparator(), '.');
    QCOMPARE(base->edtThousandSeparator->text(), QString("#32"));
  }

  void dataControls() {
    for (const char* name : {"lstFormatFields", "pcDataFormats", "tshDataTuning", "tshReplacements",
                             "edtGeneratorValue", "edtGeneratorStep", "edtConstantValue", "edtNullValue",
                             "edtDefaultValue", "edtLeftQuotation_01", "edtRightQuotation_01", "cmbQuotationAction_01",
                             "cmbCharCase", "cmbCharSet", "mmReplacements"})
      QVERIFY2(data->findChild<QWidget*>(name), name);
    QCOMPARE(data->lstFormatFields->headerItem()->text(0), QString("Field name"));
    QCOMPARE(data->pcDataFormats->tabText(0), QString("Tuning"));
    QCOMPARE(data->pcDataFormats->tabText(1), QString("Replacements"));
    QStringList cases;
    for (int i = 0; i < data->cmbCharCase->count(); ++i) cases << data->cmbCharCase->itemText(i);
    QCOMPARE(cases, QStringList({"As Is", "Upper", "Lower", "Upper first", "Upper first word"}));
    QCOMPARE(data->cmbCharSet->count(), 3);
    QCOMPARE(data->cmbQuotationAction_01->itemText(2), QString("Remove"));
  }

  // One item per field with its working format copied from the field format of its name (any case);
  // the first is selected and shown; loading leaves the item's field formats as they are.
  void dataLoading() {
    TkvImportFile& item = Add();
    TQImportFieldFormat& stored = item.Importer().FieldFormats().Add();
    stored.FieldName = "name";
    stored.ConstantValue = "x";
    stored.Replacements = {"a=b", "c=d"};
    stored.CharCase = iccUpperFirst;
    const QString before = Template(job);
    Load(item);
    QCOMPARE(data->lstFormatFields->topLevelItemCount(), 3);
    QCOMPARE(data->lstFormatFields->topLevelItem(1)->text(0), QString("NAME"));
    QVERIFY(!data->lstFormatFields->topLevelItem(1)->icon(0).isNull());
    QVERIFY(data->lstFormatFields->topLevelItem(0)->isSelected());
    QCOMPARE(data->edtConstantValue->text(), QString());
    QCOMPARE(data->edtGeneratorStep->text(), QString("0"));
    QCOMPARE(data->WorkingFormat(1).FieldName, std::string("NAME"));
    QCOMPARE(data->WorkingFormat(1).ConstantValue, std::string("x"));
    QCOMPARE(data->WorkingFormat(1).Replacements, TStringList({"a=b", "c=d"}));
    Select(1);
    QCOMPARE(data->edtConstantValue->text(), QString("x"));
    QCOMPARE(data->cmbCharCase->currentIndex(), int(iccUpperFirst));
    QCOMPARE(data->mmReplacements->toPlainText(), QString("a=b\nc=d"));
    Select(2);
    QCOMPARE(data->edtConstantValue->text(), QString());
    QCOMPARE(Template(job), before);
  }

  // The enable rules, each label following its control: a generator step excludes every other
  // setting; any other setting excludes the generator; a constant excludes null and default values.
  void dataEnableRules_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("disabled");
    const QStringList notGenerator = {"edtConstantValue", "edtNullValue", "edtDefaultValue", "edtLeftQuotation_01",
                                      "edtRightQuotation_01", "cmbQuotationAction_01", "cmbCharCase", "cmbCharSet"};
    const QStringList generator = {"edtGeneratorValue", "edtGeneratorStep"};
    QTest::newRow("nothing") << "edtConstantValue" << "" << QStringList();
    QTest::newRow("step 5") << "edtGeneratorStep" << "5" << notGenerator;
    QTest::newRow("step not a number") << "edtGeneratorStep" << "5x" << QStringList();
    QTest::newRow("generator value only") << "edtGeneratorValue" << "10" << QStringList();
    QTest::newRow("constant") << "edtConstantValue" << "c"
                              << generator + QStringList({"edtNullValue", "edtDefaultValue"});
    QTest::newRow("null") << "edtNullValue" << "n" << generator + QStringList({"edtConstantValue"});
    QTest::newRow("default") << "edtDefaultValue" << "d" << generator + QStringList({"edtConstantValue"});
    QTest::newRow("left quote") << "edtLeftQuotation_01" << "<" << generator;
    QTest::newRow("right quote") << "edtRightQuotation_01" << ">" << generator;
    QTest::newRow("quote action") << "cmbQuotationAction_01" << "1" << generator;
    QTest::newRow("char case") << "cmbCharCase" << "2" << generator;
    QTest::newRow("char set") << "cmbCharSet" << "1" << generator;
    QTest::newRow("replacements") << "mmReplacements" << "a=b" << QStringList();
  }
  void dataEnableRules() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QStringList, disabled);
    Load(Add());
    SetControl(data->findChild<QWidget*>(control), value);
    for (QLineEdit* edit : data->tshDataTuning->findChildren<QLineEdit*>()) {
      const QString name = edit->objectName();
      QCOMPARE(name + (edit->isEnabledTo(data) ? " on" : " off"), name + (disabled.contains(name) ? " off" : " on"));
    }
    for (QComboBox* list : data->tshDataTuning->findChildren<QComboBox*>()) {
      const QString name = list->objectName();
      QCOMPARE(name + (list->isEnabledTo(data) ? " on" : " off"), name + (disabled.contains(name) ? " off" : " on"));
    }
    for (QLabel* label : data->tshDataTuning->findChildren<QLabel*>())
      QCOMPARE(label->isEnabledTo(data), label->buddy()->isEnabledTo(data));
    QVERIFY(data->mmReplacements->isEnabledTo(data));
  }

  // An edit reaches the selected field's working format and stores: fields that already have a format
  // are assigned, others added only when they say something; a field set back stays with default values.
  void dataStore() {
    TkvImportFile& item = Add();
    TQImportFieldFormat& stored = item.Importer().FieldFormats().Add();
    stored.FieldName = "city";
    stored.NullValue = "-";
    Load(item);
    const TQImportFieldFormats& formats = item.Importer().FieldFormats();
    Select(1);
    Select(0);
    QCOMPARE(formats.Count(), 1);  // showing a field stores nothing
    data->edtGeneratorStep->setText("2");
    QCOMPARE(formats.Count(), 2);
    QCOMPARE(formats[0].FieldName, std::string("CITY"));
    QCOMPARE(formats[0].NullValue, std::string("-"));
    QCOMPARE(formats[1].FieldName, std::string("ID"));
    QCOMPARE(formats[1].GeneratorStep, 2);
    data->edtGeneratorValue->setText("x");
    QCOMPARE(formats[1].GeneratorValue, 0);
    data->edtGeneratorValue->setText("100");
    QCOMPARE(formats[1].GeneratorValue, 100);
    data->edtGeneratorValue->setText("0");
    data->edtGeneratorStep->setText("0");
    QCOMPARE(formats.Count(), 2);
    QVERIFY(formats[1].IsDefault());
    QVERIFY(data->WorkingFormat(1).IsDefault());  // NAME untouched and not added
  }

  // The replacements memo: one pair per line into the working format and the stored field format.
  void dataReplacements() {
    TkvImportFile& item = Add();
    Load(item);
    Select(1);
    data->mmReplacements->setPlainText("Str.=Straße\nN/A=\n");
    const TQImportFieldFormats& formats = item.Importer().FieldFormats();
    QCOMPARE(formats.Count(), 1);
    QCOMPARE(formats[0].FieldName, std::string("NAME"));
    QCOMPARE(formats[0].Replacements, TStringList({"Str.=Straße", "N/A="}));
    Select(0);
    QCOMPARE(data->mmReplacements->toPlainText(), QString());
    Select(1);
    QCOMPARE(data->mmReplacements->toPlainText(), QString("Str.=Straße\nN/A="));
  }

  // Refilling the list forgets the item shown last: the next item's first field is shown, with its own
  // values; loading an item without fields shows empty controls and stores nothing.
  void dataRefillShowsFirstField() {
    TkvImportFile& first = Add();
    {
      TQImportFieldFormat& format = first.Importer().FieldFormats().Add();
      format.FieldName = "ID";
      format.ConstantValue = "a";
    }
    TkvImportFile& second = Add();
    {
      TQImportFieldFormat& format = second.Importer().FieldFormats().Add();
      format.FieldName = "ID";
      format.ConstantValue = "b";
    }
    TkvImportFile& empty = Add({});
    Load(first);
    QCOMPARE(data->edtConstantValue->text(), QString("a"));
    Load(second);
    QCOMPARE(data->edtConstantValue->text(), QString("b"));
    QVERIFY(!data->edtNullValue->isEnabledTo(data));
    Load(empty);
    QCOMPARE(data->lstFormatFields->topLevelItemCount(), 0);
    QCOMPARE(data->edtConstantValue->text(), QString());
    data->edtConstantValue->setText("z");
    QCOMPARE(empty.Importer().FieldFormats().Count(), 0);
    QCOMPARE(second.Importer().FieldFormats()[0].ConstantValue, std::string("b"));
  }

  // While the frame loads, the store does nothing.
  void dataStoreWhileLoading() {
    TkvImportFile& item = Add();
    Load(item);
    data->edtConstantValue->setText("c");
    QCOMPARE(item.Importer().FieldFormats().Count(), 1);
    item.Importer().FieldFormats().Clear();
    TfrImportOptions::TLoading loading(*frame);
    data->StoreFieldFormats(item.Importer());
    QCOMPARE(item.Importer().FieldFormats().Count(), 0);
  }
};

KV_WIZARD_TEST_MAIN(FormatPagesTest)
#include "format_pages_test.moc"

// The Formats pages of the options frame: the base formats through the frame's option setters and
// codes, the separator edits acting when left, and the data formats' working field formats.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>
#include <vector>

#include "tests/wizard/job_items.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/base_formats_page.h"
#include "wizard/import_options_frame.h"

namespace {

const TStringList ThreeFields = {"ID", "NAME", "CITY"};

// Sends the focus-out event straight to the widget, so the edit's leave handling runs without the
// frame being shown or the edit ever holding focus.
void Leave(QWidget* edit) {
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &leave);
}

}  // namespace

// Each test function gets a new frame from init, which cleanup deletes, so no state carries over
// between functions. Every option code the frame reports through OnOptionChanged is appended to
// codes in firing order, and tests compare the whole vector to check both count and order.
class FormatPagesTest : public QObject {
  Q_OBJECT

  TTestJob job;
  TfrImportOptions* frame = nullptr;
  // The frame's base formats page, reached by a static cast of tshBaseFormats in init.
  TBaseFormatsPage* base = nullptr;
  std::vector<int> codes;

  // The TLoading object lives only for the SetImportFile call, so whatever it does to the frame
  // ends when Load returns.
  void Load(TkvImportFile& item) {
    TfrImportOptions::TLoading loading(*frame);
    frame->SetImportFile(item);
  }
  // The returned item belongs to job.Files, which cleanup empties.
  TkvImportFile& Add(const TStringList& fields = ThreeFields) {
    return job.Add(iftDBF, WizardFixture("people.dbf"), fields);
  }
  // An item whose formats differ from the defaults, loaded; the codes of loading are forgotten.
  TkvImportFile& LoadCustom() {
    TkvImportFile& item = Add();
    TQImportFormats& formats = item.Importer().Formats();
    formats.DecimalSeparator = '.';
    // A tab has no printable form, so it shows in the edit as "#9" (checked in baseLoading).
    formats.ThousandSeparator = '\t';
    formats.DateSeparator = '/';
    formats.TimeSeparator = ':';
    formats.ShortDateFormat = "dd.mm.yyyy";
    formats.LongTimeFormat = "hh:nn:ss";
    formats.LeftQuotation = "<";
    formats.QuotationAction = qaRemove;
    formats.BooleanTrue = {"ja", "yes"};
    // An empty list checks that loading empties the memo instead of keeping its form text "False".
    formats.BooleanFalse = {};
    Load(item);
    // Drops any codes fired while loading, so each test sees only the codes caused by its own
    // changes.
    codes.clear();
    return item;
  }

 private slots:
  // SetCaptions fills the titles and texts that baseControls compares. The handler is installed
  // after codes is cleared, so codes holds only what the frame reports from then on.
  void init() {
    frame = new TfrImportOptions;
    frame->SetCaptions();
    base = static_cast<TBaseFormatsPage*>(frame->tshBaseFormats);
    codes.clear();
    frame->OnOptionChanged = [this](TfrImportOptions*, TOptionCode code) { codes.push_back(code); };
  }
  void cleanup() {
    // The frame is deleted and the job emptied, so the next test starts with no items.
    delete frame;
    job.Files.Clear();
  }

  // Checks the page before any item is loaded: the controls by object name, which group holds
  // which control, the combo's items and the memos' form defaults.
  void baseControls() {
    for (const char* name : {"edtShortDateFormat", "edtLongDateFormat", "edtShortTimeFormat", "edtLongTimeFormat",
                             "edtDecimalSeparator", "edtThousandSeparator", "edtDateSeparator", "edtTimeSeparator",
                             "edtLeftQuotation", "edtRightQuotation", "cmbQuotationAction", "memBooleanTrue",
                             "memBooleanFalse"})
      QVERIFY2(base->findChild<QWidget*>(name), name);
    QCOMPARE(base->grpDateTimeFormats->title(), QString("Date $ Time Formats"));
    QCOMPARE(base->grpSeparators->title(), QString("Separators"));
    QCOMPARE(base->grpFormats->title(), QString("Formats"));
    QCOMPARE(base->edtShortDateFormat->parent(), base->grpDateTimeFormats);
    QCOMPARE(base->edtTimeSeparator->parent(), base->grpSeparators);
    QCOMPARE(base->memBooleanFalse->parent(), base->grpFormats);
    QStringList actions;
    for (int i = 0; i < base->cmbQuotationAction->count(); ++i) actions << base->cmbQuotationAction->itemText(i);
    // The item order must follow the quotation action values, because loading selects by index
    // (baseLoading compares currentIndex with int(qaRemove)).
    QCOMPARE(actions, QStringList({"As Is", "Add", "Remove"}));
    QCOMPARE(base->memBooleanTrue->toPlainText(), QString("True"));
    QCOMPARE(base->memBooleanFalse->toPlainText(), QString("False"));
  }

  // Loading shows the item's formats: separators in their text form, the action by index, the words
  // one per line (an empty list empties the memo's form default).
  void baseLoading() {
    LoadCustom();
    QCOMPARE(base->edtDecimalSeparator->text(), QString("."));
    // The thousand separator was set to a tab in LoadCustom.
    QCOMPARE(base->edtThousandSeparator->text(), QString("#9"));
    QCOMPARE(base->edtDateSeparator->text(), QString("/"));
    QCOMPARE(base->edtShortDateFormat->text(), QString("dd.mm.yyyy"));
    QCOMPARE(base->edtLongTimeFormat->text(), QString("hh:nn:ss"));
    QCOMPARE(base->edtLeftQuotation->text(), QString("<"));
    // LoadCustom leaves the right quotation alone, so the edit shows the item's own value, a
    // double quote.
    QCOMPARE(base->edtRightQuotation->text(), QString("\""));
    QCOMPARE(base->cmbQuotationAction->currentIndex(), int(qaRemove));
    QCOMPARE(base->memBooleanTrue->toPlainText(), QString("ja\nyes"));
    QCOMPARE(base->memBooleanFalse->toPlainText(), QString());
    // The frame's getters read back what was loaded, including the tab as a plain character.
    QCOMPARE(frame->BooleanTrue(), TStringList({"ja", "yes"}));
    QCOMPARE(frame->ThousandSeparator(), '\t');
  }

  // Every control fires its code once when its value changes and nothing when it stays the same.
  void baseCodes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    // The value is text for every control. For the combo it is an index that set converts with
    // toInt.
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
  // Only one cast in set matches a given widget, so set writes the value in the way that widget
  // takes it.
  void baseCodes() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(int, code);
    LoadCustom();
    QWidget* widget = base->findChild<QWidget*>(control);
    const auto set = [&](const QString& text) {
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(text);
      if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) memo->setPlainText(text);
      if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setCurrentIndex(text.toInt());
    };
    set(value);
    // The first change fires exactly one code, the one named in the row.
    QCOMPARE(codes, std::vector<int>{code});
    set(value);
    if (qobject_cast<QPlainTextEdit*>(widget)) set(value + "\n");  // a trailing line end is no new line
    // Setting the same value again, and for memos that value with a trailing line end, adds
    // nothing, so the vector still holds one code.
    QCOMPARE(codes, std::vector<int>{code});
  }

  // The getters parse the controls: "on\r\nyes\n" gives two words, because neither the CR-LF nor
  // the trailing line end makes an extra line, and combo index 1 gives qaAdd.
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
    // "#" followed by a character code stands for that character. For example, "#44" gives ',' and
    // is then shown as the character itself.
    QTest::newRow("code") << "#44" << false << ',' << "," << true;
    QTest::newRow("code, Return") << "#44" << true << ',' << "," << true;
    QTest::newRow("one character") << ";" << false << ';' << ";" << true;
    // A tab, unlike a comma, is shown again in its "#9" code form.
    QTest::newRow("tab by code") << "#9" << true << '\t' << "#9" << true;
    // In this row and the ones below, the separator stays '.'. An unchanged value fires no code,
    // and text that is empty or longer than one character is dropped, so the edit shows the
    // current separator again.
    QTest::newRow("current") << "." << false << '.' << "." << false;
    QTest::newRow("current as code") << "#46" << false << '.' << "." << false;
    QTest::newRow("empty") << "" << false << '.' << "." << false;
    QTest::newRow("empty, Return") << "" << true << '.' << "." << false;
    QTest::newRow("two characters") << "ab" << false << '.' << "." << false;
  }
  // Each row runs against both the decimal and the date edit, so both share one rule.
  void separatorExit() {
    QFETCH(QString, text);
    QFETCH(bool, byReturn);
    QFETCH(char, separator);
    QFETCH(QString, shown);
    QFETCH(bool, fired);
    LoadCustom();
    for (QLineEdit* edit : {base->edtDecimalSeparator, base->edtDateSeparator}) {
      const bool decimal = edit == base->edtDecimalSeparator;
      // LoadCustom set the date separator to '/'. Moving it to '.' lets both edits start from the
      // same current value that the rows expect.
      if (!decimal) frame->SetDateSeparator('.');
      // Clears the code fired by SetDateSeparator just before.
      codes.clear();
      edit->setText(text);
      // Typing alone changes nothing. The edit acts only on Return or when it is left.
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
    // The two edits are left one after the other, so the codes arrive in that order. The space
    // comes back in its code form "#32", and "#46" sets the time separator to '.'.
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
};

KV_WIZARD_TEST_MAIN(FormatPagesTest)
#include "format_pages_test.moc"

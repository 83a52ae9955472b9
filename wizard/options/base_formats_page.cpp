/*
 * Builds the base formats page as three grouped grids of labelled edits, and keeps them in step
 * with the options frame in both directions. User edits travel from textChanged, returnPressed,
 * focus-out or index signals, each wrapped in Guarded, into a handler that calls the frame's
 * setter. ShowOption writes frame values back with the line edits' and the combo's signals
 * blocked, so showing a value does not run a change handler. Separator edits behave differently
 * from the other edits: they commit only when editing ends, and then redisplay the separator the
 * frame kept. LoadItem pushes one import file's formats into the frame.
 */
#include "wizard/options/base_formats_page.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "import/jobs/import_file.h"
#include "import/readers/import_common.h"
#include "wizard/failure_display.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/page_widgets.h"

namespace {

// Shows a text in an edit without running its change handler; an edit already showing it keeps its cursor.
void ShowText(QLineEdit* edit, const std::string& text) {
  const QString shown = ToQt(text);
  if (edit->text() == shown) return;
  // Blocking textChanged stops a displayed value from being sent back to the frame as if the user
  // had typed it.
  const QSignalBlocker blocker(edit);
  edit->setText(shown);
}

// The separator typed in an edit, as a template reads it; `current` for a text that is no ASCII
// character, which the edit then shows again.
char TypedSeparator(const QLineEdit* edit, char current) {
  char c = current;
  TextToChar(FromQt(edit->text()), current, c);
  return c;
}

// Label and control in the next row of a group's grid.
template <class Control>
Control* AddRow(QGroupBox* group, QLabel*& label, const char* labelName, const char* caption, Control* control,
                const char* name) {
  auto* grid = static_cast<QGridLayout*>(group->layout());
  // rowCount grows with each addWidget, so each call places its label and control below the
  // previous pair.
  const int row = grid->rowCount();
  label = Named(new QLabel(caption, group), labelName);
  Named(control, name)->setParent(group);
  label->setBuddy(control);
  // Labels are aligned to the top so they stay beside the first line of a tall control, such as
  // the boolean memos.
  grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(control, row, 1);
  return control;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const char* caption) {
  auto* group = Named(new QGroupBox(caption, parent), name);
  auto* grid = new QGridLayout(group);
  // Only the control column stretches, so the labels keep their width and the controls take the
  // spare space.
  grid->setColumnStretch(1, 1);
  return group;
}

}  // namespace

TBaseFormatsPage::TBaseFormatsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshBaseFormats") {
  // "&&": a single "&" in a group title marks a keyboard shortcut and is not shown.
  grpDateTimeFormats = NewGroup(this, "grpDateTimeFormats", "Date && Time Formats");
  edtShortDateFormat = AddRow(grpDateTimeFormats, laShortDateFormat, "laShortDateFormat", "Short Date",
                              new QLineEdit, "edtShortDateFormat");
  edtLongDateFormat = AddRow(grpDateTimeFormats, laLongDateFormat, "laLongDateFormat", "Long Date", new QLineEdit,
                             "edtLongDateFormat");
  edtShortTimeFormat = AddRow(grpDateTimeFormats, laShortTimeFormat, "laShortTimeFormat", "Short Time",
                              new QLineEdit, "edtShortTimeFormat");
  edtLongTimeFormat = AddRow(grpDateTimeFormats, laLongTimeFormat, "laLongTimeFormat", "Long Time", new QLineEdit,
                             "edtLongTimeFormat");

  grpSeparators = NewGroup(this, "grpSeparators", "Separators");
  edtDecimalSeparator = AddRow(grpSeparators, laDecimalSeparator, "laDecimalSeparator", "Decimal", new QLineEdit,
                               "edtDecimalSeparator");
  edtThousandSeparator = AddRow(grpSeparators, laThousandSeparator, "laThousandSeparator", "Thousand",
                                new QLineEdit, "edtThousandSeparator");
  edtDateSeparator =
      AddRow(grpSeparators, laDateSeparator, "laDateSeparator", "Date", new QLineEdit, "edtDateSeparator");
  edtTimeSeparator =
      AddRow(grpSeparators, laTimeSeparator, "laTimeSeparator", "Time", new QLineEdit, "edtTimeSeparator");

  grpFormats = NewGroup(this, "grpFormats", "Formats");
  edtLeftQuotation =
      AddRow(grpFormats, laLeftQuotation, "laLeftQuotation", "Left Quote", new QLineEdit, "edtLeftQuotation");
  edtRightQuotation =
      AddRow(grpFormats, laRightQuotation, "laRightQuotation", "Right Quote", new QLineEdit, "edtRightQuotation");
  cmbQuotationAction = AddRow(grpFormats, laQuotationAction, "laQuotationAction", "Quote Action", new QComboBox,
                              "cmbQuotationAction");
  // The item order matches the stored action value: ShowOption uses the action as the index, and
  // cmbQuotationActionChange casts the index back to the action.
  cmbQuotationAction->addItems({"As Is", "Add", "Remove"});
  memBooleanTrue =
      AddRow(grpFormats, laBooleanTrue, "laBooleanTrue", "Boolean True", new QPlainTextEdit, "memBooleanTrue");
  memBooleanFalse =
      AddRow(grpFormats, laBooleanFalse, "laBooleanFalse", "Boolean False", new QPlainTextEdit, "memBooleanFalse");
  // These texts are set before the memo handlers are connected further down, so they reach no
  // frame setter.
  memBooleanTrue->setPlainText("True");
  memBooleanFalse->setPlainText("False");

  // Date/time and separators sit side by side in row 0, and formats span both columns below. Row 1
  // takes the spare height, and the 3:2 column stretch gives the date/time group the larger share.
  auto* layout = new QGridLayout(this);
  layout->addWidget(grpDateTimeFormats, 0, 0);
  layout->addWidget(grpSeparators, 0, 1);
  layout->addWidget(grpFormats, 1, 0, 1, 2);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  layout->setRowStretch(1, 1);

  // The pointer to member lets one lambda route any of the six edits below to its own handler, so
  // every keystroke reaches the frame at once.
  const auto bind = [this](QLineEdit* edit, void (TBaseFormatsPage::*handler)()) {
    connect(edit, &QLineEdit::textChanged, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  bind(edtShortDateFormat, &TBaseFormatsPage::edtShortDateFormatChange);
  bind(edtLongDateFormat, &TBaseFormatsPage::edtLongDateFormatChange);
  bind(edtShortTimeFormat, &TBaseFormatsPage::edtShortTimeFormatChange);
  bind(edtLongTimeFormat, &TBaseFormatsPage::edtLongTimeFormatChange);
  bind(edtLeftQuotation, &TBaseFormatsPage::edtLeftQuotationChange);
  bind(edtRightQuotation, &TBaseFormatsPage::edtRightQuotationChange);
  // Separators get no textChanged handler. They are committed only when editing ends, through
  // Return here or through focus-out in eventFilter, so a half-typed text is not converted
  // mid-edit.
  for (QLineEdit* edit : {edtDecimalSeparator, edtThousandSeparator, edtDateSeparator, edtTimeSeparator}) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { Guarded([&] { SeparatorExit(edit); }); });
  }
  // currentIndexChanged also fires on programmatic index changes, which is why ShowOption blocks
  // the combo before setting it.
  connect(cmbQuotationAction, &QComboBox::currentIndexChanged, this,
          [this] { Guarded([this] { cmbQuotationActionChange(); }); });
  connect(memBooleanTrue, &QPlainTextEdit::textChanged, this, [this] { Guarded([this] { memBooleanTrueChange(); }); });
  connect(memBooleanFalse, &QPlainTextEdit::textChanged, this,
          [this] { Guarded([this] { memBooleanFalseChange(); }); });
}

// Leaving a separator edit is its "Exit".
bool TBaseFormatsPage::eventFilter(QObject* watched, QEvent* event) {
  // Every object this page filters reaches SeparatorExit, which ignores anything that is not a
  // separator edit. The event is not consumed here and still goes to the base class filter.
  if (event->type() == QEvent::FocusOut) Guarded([&] { SeparatorExit(watched); });
  return TOptionsPage::eventFilter(watched, event);
}

void TBaseFormatsPage::SeparatorExit(QObject* edit) {
  if (edit == edtDecimalSeparator) edtDecimalSeparatorExit();
  else if (edit == edtThousandSeparator) edtThousandSeparatorExit();
  else if (edit == edtDateSeparator) edtDateSeparatorExit();
  else if (edit == edtTimeSeparator) edtTimeSeparatorExit();
}

void TBaseFormatsPage::LoadItem(TkvImportFile& item) {
  const TQImportFormats& formats = item.Importer().Formats();
  TfrImportOptions& frame = Frame();
  frame.SetDecimalSeparator(formats.DecimalSeparator);
  frame.SetThousandSeparator(formats.ThousandSeparator);
  frame.SetShortDateFormat(formats.ShortDateFormat);
  frame.SetLongDateFormat(formats.LongDateFormat);
  frame.SetDateSeparator(formats.DateSeparator);
  frame.SetShortTimeFormat(formats.ShortTimeFormat);
  frame.SetLongTimeFormat(formats.LongTimeFormat);
  frame.SetTimeSeparator(formats.TimeSeparator);
  frame.SetLeftQuotation(formats.LeftQuotation);
  frame.SetRightQuotation(formats.RightQuotation);
  frame.SetQuotationAction(formats.QuotationAction);
  // The memos start with the form's words, which the frame does not hold: show the lines also when
  // the frame's value stays.
  frame.SetBooleanTrue(formats.BooleanTrue);
  ShowMemoLines(memBooleanTrue, formats.BooleanTrue);
  frame.SetBooleanFalse(formats.BooleanFalse);
  ShowMemoLines(memBooleanFalse, formats.BooleanFalse);
}

void TBaseFormatsPage::ShowOption(TOptionCode code) {
  const TfrImportOptions& frame = Frame();
  switch (code) {
    case ocDecimalSeparator: ShowText(edtDecimalSeparator, CharToText(frame.DecimalSeparator())); break;
    case ocThousandSeparator: ShowText(edtThousandSeparator, CharToText(frame.ThousandSeparator())); break;
    case ocShortDateFormat: ShowText(edtShortDateFormat, frame.ShortDateFormat()); break;
    case ocLongDateFormat: ShowText(edtLongDateFormat, frame.LongDateFormat()); break;
    case ocDateSeparator: ShowText(edtDateSeparator, CharToText(frame.DateSeparator())); break;
    case ocShortTimeFormat: ShowText(edtShortTimeFormat, frame.ShortTimeFormat()); break;
    case ocLongTimeFormat: ShowText(edtLongTimeFormat, frame.LongTimeFormat()); break;
    case ocTimeSeparator: ShowText(edtTimeSeparator, CharToText(frame.TimeSeparator())); break;
    case ocLeftQuotation: ShowText(edtLeftQuotation, frame.LeftQuotation()); break;
    case ocRightQuotation: ShowText(edtRightQuotation, frame.RightQuotation()); break;
    // The braces give the blocker a scope of its own; without them, an initialised declaration
    // could not be jumped over by the case labels that follow.
    case ocQuotationAction: {
      const QSignalBlocker blocker(cmbQuotationAction);
      // The blocker keeps the index change from running cmbQuotationActionChange and writing the
      // same action back.
      cmbQuotationAction->setCurrentIndex(frame.QuotationAction());
      break;
    }
    case ocBooleanTrue: ShowMemoLines(memBooleanTrue, frame.BooleanTrue()); break;
    case ocBooleanFalse: ShowMemoLines(memBooleanFalse, frame.BooleanFalse()); break;
    // Option codes this page has no control for are ignored.
    default: break;
  }
}

// Format and quotation edits pass their full text on every change, including an empty text.
void TBaseFormatsPage::edtShortDateFormatChange() { Frame().SetShortDateFormat(FromQt(edtShortDateFormat->text())); }
void TBaseFormatsPage::edtLongDateFormatChange() { Frame().SetLongDateFormat(FromQt(edtLongDateFormat->text())); }
void TBaseFormatsPage::edtShortTimeFormatChange() { Frame().SetShortTimeFormat(FromQt(edtShortTimeFormat->text())); }
void TBaseFormatsPage::edtLongTimeFormatChange() { Frame().SetLongTimeFormat(FromQt(edtLongTimeFormat->text())); }
void TBaseFormatsPage::edtLeftQuotationChange() { Frame().SetLeftQuotation(FromQt(edtLeftQuotation->text())); }
void TBaseFormatsPage::edtRightQuotationChange() { Frame().SetRightQuotation(FromQt(edtRightQuotation->text())); }

void TBaseFormatsPage::edtDecimalSeparatorExit() {
  Frame().SetDecimalSeparator(TypedSeparator(edtDecimalSeparator, Frame().DecimalSeparator()));
  // The edit is refreshed from the frame, not from the parsed character, so it shows whatever
  // value the setter actually kept.
  ShowText(edtDecimalSeparator, CharToText(Frame().DecimalSeparator()));
}

void TBaseFormatsPage::edtThousandSeparatorExit() {
  Frame().SetThousandSeparator(TypedSeparator(edtThousandSeparator, Frame().ThousandSeparator()));
  ShowText(edtThousandSeparator, CharToText(Frame().ThousandSeparator()));
}

void TBaseFormatsPage::edtDateSeparatorExit() {
  Frame().SetDateSeparator(TypedSeparator(edtDateSeparator, Frame().DateSeparator()));
  ShowText(edtDateSeparator, CharToText(Frame().DateSeparator()));
}

void TBaseFormatsPage::edtTimeSeparatorExit() {
  Frame().SetTimeSeparator(TypedSeparator(edtTimeSeparator, Frame().TimeSeparator()));
  ShowText(edtTimeSeparator, CharToText(Frame().TimeSeparator()));
}

void TBaseFormatsPage::cmbQuotationActionChange() {
  // QComboBox reports -1 when no item is current; std::max turns that into 0 ("As Is") before the
  // cast, so the enum never receives -1.
  Frame().SetQuotationAction(static_cast<TQuotationAction>(std::max(0, cmbQuotationAction->currentIndex())));
}

// Every change of a memo fires its code, also when its lines are the frame's already: the host then
// copies them into every selected file, whose words may differ from the file shown.
void TBaseFormatsPage::memBooleanTrueChange() {
  const TStringList lines = MemoLines(memBooleanTrue);
  // Equal lines skip the setter, and the option code is reported directly through OptionChanged.
  if (lines == Frame().BooleanTrue())
    Frame().OptionChanged(ocBooleanTrue);
  else
    Frame().SetBooleanTrue(lines);
}

void TBaseFormatsPage::memBooleanFalseChange() {
  const TStringList lines = MemoLines(memBooleanFalse);
  // Handled the same way as the true words, using the false words and ocBooleanFalse.
  if (lines == Frame().BooleanFalse())
    Frame().OptionChanged(ocBooleanFalse);
  else
    Frame().SetBooleanFalse(lines);
}

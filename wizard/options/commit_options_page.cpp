/*
 * Builds the commit options page (commit after done, a commit-every count, an import-all switch
 * with a record limit, and an SQL log file) and keeps it in step with the options frame. Control
 * signals go through Guarded into click or change handlers that call the frame's setters.
 * ShowOption writes frame values back with signals blocked, and skips writes that would not change
 * what a control reads. Two check boxes gate other controls through the Enable helpers, which the
 * constructor, the click handlers and LoadItem call after the box's state is settled.
 */
#include "wizard/options/commit_options_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "import/jobs/import_file.h"
#include "wizard/failure_display.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/page_widgets.h"
#include "wizard/widgets/combo_edits.h"

namespace {

void ShowChecked(QCheckBox* box, bool checked) {
  const QSignalBlocker blocker(box);
  // Blocked so that showing a value does not run the click handler and write the value back to the
  // frame.
  box->setChecked(checked);
}

// Shows a number unless the edit's text already reads as it (`read` gives the edit's reading).
template <class Read>
void ShowNumber(QLineEdit* edit, int value, Read read) {
  // The comparison uses the edit's reading rather than its raw text, so text that already reads as
  // the value keeps its spelling and the user's cursor.
  if (read(edit->text()) == value) return;
  const QSignalBlocker blocker(edit);
  edit->setText(QString::number(value));
}

QHBoxLayout* CountRow(QLabel* before, QLineEdit* edit, QLabel* after) {
  auto* row = new QHBoxLayout;
  // The left margin indents the count row beneath the check box it belongs to.
  row->setContentsMargins(20, 0, 0, 0);
  row->addWidget(before);
  row->addWidget(edit);
  row->addWidget(after);
  row->addStretch(1);
  edit->setFixedWidth(80);
  return row;
}

}  // namespace

TCommitOptionsPage::TCommitOptionsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshCommitOptions") {
  chCommitAfterDone = Named(new QCheckBox("Commit After Done", this), "chCommitAfterDone");
  laCommitAfterEach = Named(new QLabel("Commit after each", this), "laCommitAfterEach");
  // Both count edits start at "0" until a load or ShowOption replaces the text.
  edtCommitRecCount = Named(new QLineEdit("0", this), "edtCommitRecCount");
  laCommitRecords = Named(new QLabel("record(s)", this), "laCommitRecords");
  chImportAllRecords = Named(new QCheckBox("Import All Records", this), "chImportAllRecords");
  laImportOnly = Named(new QLabel("Import Only", this), "laImportOnly");
  edtImportRecCount = Named(new QLineEdit("0", this), "edtImportRecCount");
  laImportRecords = Named(new QLabel("record(s)", this), "laImportRecords");
  grpSQLLog = Named(new QGroupBox("SQL Log", this), "grpSQLLog");
  chEnableSQLLog = Named(new QCheckBox("Enable SQL Log", grpSQLLog), "chEnableSQLLog");
  laSQLLogFileName = Named(new QLabel("SQL Log File Name", grpSQLLog), "laSQLLogFileName");
  edSQLLogFileName = Named(new TtavFileSaveEdit(grpSQLLog), "edSQLLogFileName");
  edSQLLogFileName->SetDialogTitle("Save As...");
  // The buddy is the inner edit returned by Edit(), rather than the composite widget.
  laSQLLogFileName->setBuddy(edSQLLogFileName->Edit());
  // Check boxes start unchecked, so at this point the record count controls are enabled and the
  // file name edit is disabled.
  EnableImportRecCount();
  EnableSQLLogFileName();

  auto* log = new QVBoxLayout(grpSQLLog);
  log->addWidget(chEnableSQLLog);
  log->addWidget(laSQLLogFileName);
  log->addWidget(edSQLLogFileName);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chCommitAfterDone);
  layout->addLayout(CountRow(laCommitAfterEach, edtCommitRecCount, laCommitRecords));
  layout->addWidget(chImportAllRecords);
  layout->addLayout(CountRow(laImportOnly, edtImportRecCount, laImportRecords));
  layout->addWidget(grpSQLLog);
  layout->addStretch(1);

  connect(chCommitAfterDone, &QCheckBox::toggled, this, [this] { Guarded([this] { chCommitAfterDoneClick(); }); });
  connect(edtCommitRecCount, &QLineEdit::textChanged, this,
          [this] { Guarded([this] { edtCommitRecCountChange(); }); });
  connect(chImportAllRecords, &QCheckBox::toggled, this, [this] { Guarded([this] { chImportAllRecordsClick(); }); });
  connect(edtImportRecCount, &QLineEdit::textChanged, this,
          [this] { Guarded([this] { edtImportRecCountChange(); }); });
  connect(chEnableSQLLog, &QCheckBox::toggled, this, [this] { Guarded([this] { chEnableSQLLogClick(); }); });
  // The file edit reports its changes through the OnChange callback rather than a Qt signal.
  edSQLLogFileName->OnChange = [this](TtavCustomComboEdit*) { Guarded([this] { edSQLLogFileNameChange(); }); };
}

void TCommitOptionsPage::LoadItem(TkvImportFile& item) {
  const TQImport& importer = item.Importer();
  TfrImportOptions& frame = Frame();
  frame.SetCommitAfterDone(importer.CommitAfterDone);
  frame.SetCommitRecCount(importer.CommitRecCount);
  // An import count of 0 stands for all records. For example, ImportRecCount 0 checks Import All
  // Records, while 250 leaves it unchecked with the count at 250.
  frame.SetImportAllRecords(importer.ImportRecCount == 0);
  frame.SetImportRecCount(importer.ImportRecCount);
  // Enabling is refreshed from the check boxes once the frame has the item's values.
  EnableImportRecCount();
  frame.SetEnableSQLLog(item.EnableSQLLog);
  frame.SetSQLLogFileName(item.SQLLogFileName);
  EnableSQLLogFileName();
}

void TCommitOptionsPage::ShowOption(TOptionCode code) {
  const TfrImportOptions& frame = Frame();
  switch (code) {
    case ocCommitAfterDone: ShowChecked(chCommitAfterDone, frame.CommitAfterDone()); break;
    case ocCommitRecCount:
      // The reading stays optional here, so text that is no number never equals the count and is
      // replaced by the frame's count.
      ShowNumber(edtCommitRecCount, frame.CommitRecCount(), [](const QString& text) { return EditNumber(text); });
      break;
    case ocImportRecCount:
      // One code covers both controls: the check box shows whether all records are imported, and
      // the edit shows the count.
      ShowChecked(chImportAllRecords, frame.ImportAllRecords());
      // Here text that is no number reads as 0, as it does in edtImportRecCountChange. With a
      // count of 0, such text is therefore left as typed.
      ShowNumber(edtImportRecCount, frame.ImportRecCount(),
                 [](const QString& text) { return EditNumber(text).value_or(0); });
      break;
    case ocEnableSQLLog: ShowChecked(chEnableSQLLog, frame.EnableSQLLog()); break;
    case ocSQLLogFileName:
      // The name is written only when it differs, so a name that came from this edit is not set on
      // it again.
      if (edSQLLogFileName->Text() != frame.SQLLogFileName()) edSQLLogFileName->SetText(frame.SQLLogFileName());
      break;
    default: break;
  }
}

void TCommitOptionsPage::chCommitAfterDoneClick() { Frame().SetCommitAfterDone(chCommitAfterDone->isChecked()); }

void TCommitOptionsPage::edtCommitRecCountChange() {
  if (const std::optional<int> count = EditNumber(edtCommitRecCount->text())) Frame().SetCommitRecCount(*count);
}

void TCommitOptionsPage::chImportAllRecordsClick() {
  Frame().SetImportAllRecords(chImportAllRecords->isChecked());
  EnableImportRecCount();
}

void TCommitOptionsPage::edtImportRecCountChange() {
  // Clearing the edit, or typing letters into it, sets the frame's count to 0.
  Frame().SetImportRecCount(EditNumber(edtImportRecCount->text()).value_or(0));
}

void TCommitOptionsPage::chEnableSQLLogClick() {
  Frame().SetEnableSQLLog(chEnableSQLLog->isChecked());
  EnableSQLLogFileName();
}

void TCommitOptionsPage::edSQLLogFileNameChange() { Frame().SetSQLLogFileName(edSQLLogFileName->Text()); }

void TCommitOptionsPage::EnableImportRecCount() {
  const bool some = !chImportAllRecords->isChecked();
  // The casts give the initializer list a single element type; QLabel and QLineEdit pointers alone
  // would not deduce one.
  for (QWidget* control : {static_cast<QWidget*>(laImportOnly), static_cast<QWidget*>(edtImportRecCount),
                           static_cast<QWidget*>(laImportRecords)})
    control->setEnabled(some);
}

void TCommitOptionsPage::EnableSQLLogFileName() { edSQLLogFileName->setEnabled(chEnableSQLLog->isChecked()); }

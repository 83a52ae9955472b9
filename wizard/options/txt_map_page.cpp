#include "wizard/options/txt_map_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <climits>
#include <exception>

#include "import/jobs/import_file.h"
#include "platform/number_text.h"
#include "wizard/failure_display.h"
#include "wizard/options/field_list_combo.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/qt_text.h"
#include "wizard/scope_guards.h"
#include "wizard/widgets/ascii_view.h"

namespace {

bool ReadInteger(std::string_view text, int& value) {
  int64_t wide;
  if (!TryStrToInt64(text, wide) || wide < INT_MIN || wide > INT_MAX) return false;
  value = static_cast<int>(wide);
  return true;
}

// The number in an edit; text that is not a number reads as 0.
int NumberOrZero(const QLineEdit* edit) {
  int value = 0;
  return ReadInteger(FromQt(edit->text()), value) ? value : 0;
}

// A stored map value: the text before the first ";" is the position, the text after it the size
// (one ";" at its end ignored). Without ";" nothing is read; a part that is not a number ends the
// reading, the parts before it stand.
void ReadFieldMap(const std::string& value, int& pos, int& size) {
  const size_t semicolon = value.find(';');
  if (semicolon == std::string::npos) return;
  std::string rest = value.substr(semicolon + 1);
  if (!rest.empty() && rest.back() == ';') rest.pop_back();
  if (ReadInteger(value.substr(0, semicolon), pos)) ReadInteger(rest, size);
}

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit("0", parent);
  edit->setObjectName(name);
  edit->setFixedWidth(48);
  return edit;
}

}  // namespace

TTxtMapPage::TTxtMapPage(TfrImportOptions& frame) : TMapPage(frame, "tsTxtOptions") {
  auto* row = new QHBoxLayout;
  laTxtFields = NewLabel(this, "laTxtFields");
  cmbTxtFields = new TFieldListCombo(this, "cmbTxtFields");
  cmbTxtFields->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbTxtFields->setMinimumContentsLength(6);
  laTxtPos = NewLabel(this, "laTxtPos");
  edTxtPos = NewEdit(this, "edTxtPos");
  laTxtSize = NewLabel(this, "laTxtSize");
  edTxtSize = NewEdit(this, "edTxtSize");
  laTxtSkip = NewLabel(this, "laTxtSkip");
  edTxtSkipLines = NewEdit(this, "edTxtSkipLines");
  row->addWidget(laTxtFields);
  row->addWidget(cmbTxtFields, 1);
  for (QWidget* control : {static_cast<QWidget*>(laTxtPos), static_cast<QWidget*>(edTxtPos),
                           static_cast<QWidget*>(laTxtSize), static_cast<QWidget*>(edTxtSize),
                           static_cast<QWidget*>(laTxtSkip), static_cast<QWidget*>(edTxtSkipLines)})
    row->addWidget(control);

  laTxtHint = NewLabel(this, "laTxtHint");
  laTxtHint->setWordWrap(true);

  // The editor takes the page's whole width and the height left; its scroll bar reaches the rest
  // of a long line.
  ASCIIView = new TASCIIView(this);
  ASCIIView->setObjectName("ASCIIView");
  ASCIIView->OnChangePos = [this](TASCIIView*) { ASCIIViewChangePos(); };
  ASCIIView->OnChangeSize = [this](TASCIIView*) { ASCIIViewChangeSize(); };
  ASCIIView->OnClearArrows = [this](TASCIIView*) { ASCIIViewClearArrows(); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(row);
  layout->addWidget(laTxtHint);
  layout->addWidget(ASCIIView, 1);

  chAutoSetValues = new QCheckBox("AutoSet New Values", this);
  chAutoSetValues->setObjectName("chAutoSetValues");
  chAutoSetValues->hide();
  chAutoScroll = new QCheckBox("Auto Scroll", this);
  chAutoScroll->setObjectName("chAutoScroll");
  chAutoScroll->hide();

  connect(cmbTxtFields, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cmbTxtFieldsChange(); }); });
  connect(edTxtPos, &QLineEdit::textChanged, this, [this] { Guarded([this] { edTxtPosChange(); }); });
  connect(edTxtSize, &QLineEdit::textChanged, this, [this] { Guarded([this] { edTxtSizeChange(); }); });
  connect(edTxtSkipLines, &QLineEdit::textChanged, this, [this] { Guarded([this] { edTxtSkipLinesChange(); }); });
  connect(chAutoSetValues, &QCheckBox::clicked, this, [this] { chAutoSetValuesClick(); });
  connect(chAutoScroll, &QCheckBox::clicked, this, [this] { chAutoScrollClick(); });
  SetCaptions();
}

void TTxtMapPage::SetCaptions() {
  laTxtFields->setText("Fields");
  laTxtPos->setText("Pos");
  laTxtSize->setText("Size");
  laTxtSkip->setText("Skip");
  laTxtHint->setText(
      "Click to add an arrow-like field separator, double-click to delete one. Drag separator to change the "
      "column width.");
}

// The editor reads the file only when it is another one than it shows. A file that cannot be read
// leaves an empty preview and is tried again next time; the field list is filled all the same and
// the failure is raised at the end.
void TTxtMapPage::LoadItem(TkvImportFile& item) {
  TQImport& importer = item.Importer();
  currentField_ = -1;  // the breaks cleared below belong to no field of the new item
  ASCIIView->ClearArrows();
  SetSkipLines(importer.SkipFirstRows);

  std::exception_ptr readFailure;
  if (importer.FileName() != lastFileName_) {
    try {
      if (ASCIIView->LoadFile(importer.FileName())) lastFileName_ = importer.FileName();
    } catch (...) {
      readFailure = std::current_exception();
    }
  }

  fields_.assign(static_cast<size_t>(item.FieldNames.Count()), TFieldMap());
  cmbTxtFields->Fill(item.FieldNames);
  const TStringList& map = importer.Map();
  for (int i = 0; i < map.Count(); ++i) {
    const int index = item.FieldNames.IndexOf(map.Names(i));
    if (index >= 0) ReadFieldMap(map.ValueFromIndex(i), fields_[index].Pos, fields_[index].Size);
  }
  for (int i = 0; i < static_cast<int>(fields_.size()); ++i) MarkField(i);
  if (!fields_.empty()) {
    {
      const QSignalBlocker blocker(cmbTxtFields);
      cmbTxtFields->setCurrentIndex(0);
    }
    currentField_ = 0;
    // Through the edits' change handlers, which place the breaks.
    edTxtPos->setText(QString::number(fields_[0].Pos));
    edTxtSize->setText(QString::number(fields_[0].Size));
  }
  chAutoSetValues->setChecked(item.AutoSetValues);
  chAutoScroll->setChecked(item.AutoScroll);
  if (readFailure) std::rethrow_exception(readFailure);
}

bool TTxtMapPage::WriteMap(TStringList& map) const {
  bool hasMap = false;
  for (int i = 0; i < static_cast<int>(fields_.size()); ++i) {
    const TFieldMap& field = fields_[i];
    if (field.Size <= 0) continue;
    map.Add(cmbTxtFields->FieldName(i) + "=" + std::to_string(field.Pos) + ";" + std::to_string(field.Size));
    hasMap = true;
  }
  return hasMap;
}

void TTxtMapPage::SetSkipLines(int value) {
  if (value == skipLines_) return;
  skipLines_ = value;
  edTxtSkipLines->setText(QString::number(value));
  if (TkvImportFile* item = Frame().ImportFile()) item->Importer().SkipFirstRows = value;
}

void TTxtMapPage::MarkField(int index) {
  if (index >= 0 && index < static_cast<int>(fields_.size())) cmbTxtFields->SetMapped(index, fields_[index].Size > 0);
}

// The edits are held for the whole switch: clearing the breaks and placing the new field's ones
// report the breaks as they go, which must not reach the new field through the edits.
void TTxtMapPage::cmbTxtFieldsChange() {
  const int previous = currentField_;
  const int index = cmbTxtFields->currentIndex();
  bool proposed = false;
  {
    const TFlagScope hold(editsHeld_);
    if (previous >= 0) {
      fields_[previous].Pos = ASCIIView->Position();
      fields_[previous].Size = ASCIIView->Size();
    }
    currentField_ = index;
    ASCIIView->ClearArrows();
    if (index < 0) return;
    if (fields_[index].Size > 0) {
      ASCIIView->SetPosition(fields_[index].Pos);
      ASCIIView->SetSize(fields_[index].Size);
    } else if (chAutoSetValues->isChecked() && previous >= 0) {
      // The field after (or before) the previous one, as wide as it.
      const TFieldMap& before = fields_[previous];
      const int start = index > previous ? before.Pos + before.Size : before.Pos - before.Size;
      if (start > 0) ASCIIView->SetPosition(start);
      ASCIIView->SetSize(before.Size);
      proposed = true;
    }
  }
  if (proposed) {
    fields_[index].Pos = ASCIIView->Position();
    fields_[index].Size = ASCIIView->Size();
    StoreMap();
    MarkField(index);
  }
  if (chAutoScroll->isChecked() && ASCIIView->Size() > 0) {
    // Only when the field is not wholly in sight: its start goes to the left edge.
    QScrollBar* bar = ASCIIView->ScrollBar();
    const int pos = ASCIIView->Position(), end = pos + ASCIIView->Size();
    if (pos < bar->value() || end > bar->value() + bar->pageStep()) bar->setValue(pos);
  }
}

void TTxtMapPage::edTxtPosChange() {
  if (editsHeld_) return;
  const int value = NumberOrZero(edTxtPos);
  if (currentField_ >= 0) fields_[currentField_].Pos = value;
  if (ASCIIView->Position() != value) ASCIIView->SetPosition(value);
  StoreMap();
  MarkField(currentField_);
}

void TTxtMapPage::edTxtSizeChange() {
  if (editsHeld_) return;
  const int value = NumberOrZero(edTxtSize);
  if (currentField_ >= 0) fields_[currentField_].Size = value;
  if (ASCIIView->Size() != value) ASCIIView->SetSize(value);
  StoreMap();
  MarkField(currentField_);
}

// Text that is not a number is ignored.
void TTxtMapPage::edTxtSkipLinesChange() {
  int value;
  if (ReadInteger(FromQt(edTxtSkipLines->text()), value)) SetSkipLines(value);
}

void TTxtMapPage::chAutoSetValuesClick() {
  if (TkvImportFile* item = Frame().ImportFile()) item->AutoSetValues = chAutoSetValues->isChecked();
}

void TTxtMapPage::chAutoScrollClick() {
  if (TkvImportFile* item = Frame().ImportFile()) item->AutoScroll = chAutoScroll->isChecked();
}

bool TTxtMapPage::ActsOnEditor() const {
  const TkvImportFile* item = Frame().ImportFile();
  return item && item->ImportType() == iftTXT && currentField_ >= 0;
}

void TTxtMapPage::ASCIIViewChangePos() {
  if (!ActsOnEditor()) return;
  edTxtPos->setText(QString::number(ASCIIView->Position()));
  edTxtSize->setText(QString::number(ASCIIView->Size()));
}

void TTxtMapPage::ASCIIViewChangeSize() {
  if (!ActsOnEditor()) return;
  edTxtSize->setText(QString::number(ASCIIView->Size()));
  edTxtPos->setText(QString::number(ASCIIView->Position()));
}

// The fields keep their values: the edits show "0" without acting.
void TTxtMapPage::ASCIIViewClearArrows() {
  const TFlagScope hold(editsHeld_);
  edTxtPos->setText("0");
  edTxtSize->setText("0");
}

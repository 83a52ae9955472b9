/*
 * Builds the data formats page and keeps one working format per destination field in step with its
 * controls and the job item. LoadItem fills the field list and formats_ side by side, index for
 * index, then shows the first item. Selecting an item shows its working format through ShowFormat.
 * Each control's change signal runs an edit through EditFormat, which writes the selected working
 * format, redoes the enablement and stores every working format into the current item's importer.
 * The flags filling_ and showing_ stop the signals that the page's own refills emit from reaching
 * those handlers.
 */
#include "wizard/options/data_formats_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "import/engine/import.h"
#include "import/jobs/import_file.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/page_widgets.h"
#include "wizard/scope_guards.h"

namespace {

// Appends a label and its control on the grid's next row, names both and makes the label the
// control's buddy, so the label's shortcut focuses the control; the control is returned so the
// caller can keep it in its member.
template <class Control>
Control* AddRow(QGridLayout* grid, QLabel*& label, const char* labelName, const char* caption, Control* control,
                const char* name) {
  const int row = grid->rowCount();
  label = Named(new QLabel(caption), labelName);
  label->setBuddy(Named(control, name));
  grid->addWidget(label, row, 0);
  grid->addWidget(control, row, 1);
  return control;
}

QComboBox* NewList(const QStringList& items) {
  auto* list = new QComboBox;
  list->addItems(items);
  return list;
}

void EnableWithLabel(QWidget* control, QLabel* label, bool enabled) {
  control->setEnabled(enabled);
  label->setEnabled(enabled);
}

}  // namespace

TDataFormatsPage::TDataFormatsPage(TfrImportOptions& frame) : TOptionsPage(frame, "tshDataFormats") {
  lstFormatFields = Named(new QTreeWidget(this), "lstFormatFields");
  lstFormatFields->setHeaderLabels({"Field name"});
  lstFormatFields->setRootIsDecorated(false);
  lstFormatFields->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstFormatFields->setSelectionMode(QAbstractItemView::SingleSelection);
  lstFormatFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstFormatFields->setFixedWidth(150);

  pcDataFormats = Named(new QTabWidget(this), "pcDataFormats");
  tshDataTuning = Named(new QWidget, "tshDataTuning");
  tshReplacements = Named(new QWidget, "tshReplacements");
  pcDataFormats->addTab(tshDataTuning, "Tuning");
  pcDataFormats->addTab(tshReplacements, "Replacements");

  auto* tuning = new QGridLayout(tshDataTuning);
  edtGeneratorValue = AddRow(tuning, laGeneratorValue, "laGeneratorValue", "Generator value", new QLineEdit,
                             "edtGeneratorValue");
  edtGeneratorStep =
      AddRow(tuning, laGeneratorStep, "laGeneratorStep", "Generator step", new QLineEdit, "edtGeneratorStep");
  edtConstantValue =
      AddRow(tuning, laConstantValue, "laConstantValue", "Constant value", new QLineEdit, "edtConstantValue");
  edtNullValue = AddRow(tuning, laNullValue, "laNullValue", "Null value", new QLineEdit, "edtNullValue");
  edtDefaultValue = AddRow(tuning, laDefaultValue, "laDefaultValue", "Default value", new QLineEdit, "edtDefaultValue");
  edtLeftQuotation_01 =
      AddRow(tuning, laLeftQuotation_01, "laLeftQuotation_01", "Left Quote", new QLineEdit, "edtLeftQuotation_01");
  edtRightQuotation_01 = AddRow(tuning, laRightQuotation_01, "laRightQuotation_01", "Right Quote", new QLineEdit,
                                "edtRightQuotation_01");
  cmbQuotationAction_01 = AddRow(tuning, laQuotationAction_01, "laQuotationAction_01", "Quote Action",
                                 NewList({"As Is", "Add", "Remove"}), "cmbQuotationAction_01");
  cmbCharCase = AddRow(tuning, laCharCase, "laCharCase", "Char Case",
                       NewList({"As Is", "Upper", "Lower", "Upper first", "Upper first word"}), "cmbCharCase");
  cmbCharSet = AddRow(tuning, laCharSet, "laCharSet", "Char Set", NewList({"As Is", "Ansi", "Oem"}), "cmbCharSet");
  tuning->setColumnStretch(1, 1);
  tuning->setRowStretch(tuning->rowCount(), 1);
  mmReplacements = Named(new QPlainTextEdit(tshReplacements), "mmReplacements");
  (new QVBoxLayout(tshReplacements))->addWidget(mmReplacements);
  // Fills the controls with a default format and sets their enablement while no signal is
  // connected yet, so this first fill reaches no handler.
  ShowFormat(TQImportFieldFormat());

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lstFormatFields);
  layout->addWidget(pcDataFormats, 1);

  connect(lstFormatFields, &QTreeWidget::itemSelectionChanged, this,
          [this] { Guarded([this] { lstFormatFieldsChange(); }); });
  // Each line edit's textChanged runs its member handler; textChanged also fires on setText, so
  // these handlers rely on the showing_ and filling_ checks in EditFormat.
  const auto bind = [this](QLineEdit* edit, void (TDataFormatsPage::*handler)()) {
    connect(edit, &QLineEdit::textChanged, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  bind(edtGeneratorValue, &TDataFormatsPage::edtGeneratorValueChange);
  bind(edtGeneratorStep, &TDataFormatsPage::edtGeneratorStepChange);
  bind(edtConstantValue, &TDataFormatsPage::edtConstantValueChange);
  bind(edtNullValue, &TDataFormatsPage::edtNullValueChange);
  bind(edtDefaultValue, &TDataFormatsPage::edtDefaultValueChange);
  bind(edtLeftQuotation_01, &TDataFormatsPage::edtLeftQuotation_01Change);
  bind(edtRightQuotation_01, &TDataFormatsPage::edtRightQuotation_01Change);
  const auto bindList = [this](QComboBox* list, void (TDataFormatsPage::*handler)()) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  bindList(cmbQuotationAction_01, &TDataFormatsPage::cmbQuotationAction_01Change);
  bindList(cmbCharCase, &TDataFormatsPage::cmbCharCaseChange);
  bindList(cmbCharSet, &TDataFormatsPage::cmbCharSetChange);
  connect(mmReplacements, &QPlainTextEdit::textChanged, this, [this] { Guarded([this] { mmReplacementsChange(); }); });
}

// The list's items go with the widgets after this object: its selection must not reach the page then.
TDataFormatsPage::~TDataFormatsPage() { disconnect(lstFormatFields, nullptr, this, nullptr); }

// formats_ is rebuilt beside the list so that list index i and formats_[i] always name the same
// field.
void TDataFormatsPage::LoadItem(TkvImportFile& item) {
  const TQImportFieldFormats& stored = item.Importer().FieldFormats();
  {
    // While filling_ is set, selection signals from clearing and refilling the list make
    // lstFormatFieldsChange return at once; shownIndex_ is reset so the first item is shown afresh
    // even though index 0 was shown for the previous item.
    const TFlagScope filling(filling_);
    lstFormatFields->clear();
    formats_.clear();
    shownIndex_ = -1;
    for (const std::string& name : item.FieldNames) {
      auto* listItem = new QTreeWidgetItem(lstFormatFields, {ToQt(name)});
      listItem->setIcon(0, dmImportWizard().ImageList16.at(imField));
      TQImportFieldFormat& format = formats_.emplace_back();
      // A field without a stored format keeps the default one; FieldName is then set to the
      // destination field's own spelling, which StoreFieldFormats later matches by.
      if (const int index = stored.IndexByName(name); index >= 0) format = stored[index];
      format.FieldName = name;
    }
  }
  // With no fields, a default format replaces whatever the previous item left in the controls;
  // edits then stop in EditFormat because no item is selected.
  if (formats_.empty()) {
    ShowFormat(TQImportFieldFormat());
    return;
  }
  lstFormatFields->setCurrentItem(lstFormatFields->topLevelItem(0));
  // Called directly because the selection signal may not have shown the item; if it did,
  // shownIndex_ is already 0 and this call returns early.
  lstFormatFieldsChange();
}

int TDataFormatsPage::SelectedIndex() const {
  const QList<QTreeWidgetItem*> selected = lstFormatFields->selectedItems();
  return selected.isEmpty() ? -1 : lstFormatFields->indexOfTopLevelItem(selected.first());
}

void TDataFormatsPage::lstFormatFieldsChange() {
  const int index = SelectedIndex();
  // Showing the format already shown would only rewrite every control with the same values, so
  // index == shownIndex_ returns early.
  if (filling_ || index < 0 || index >= static_cast<int>(formats_.size()) || index == shownIndex_) return;
  ShowFormat(formats_[static_cast<size_t>(index)]);
  shownIndex_ = index;
}

void TDataFormatsPage::ShowFormat(const TQImportFieldFormat& format) {
  // showing_ stays set while the controls are rewritten, so the change signals these setters emit
  // stop in EditFormat instead of writing half-shown values back into the working format.
  const TFlagScope showing(showing_);
  edtGeneratorValue->setText(QString::number(format.GeneratorValue));
  edtGeneratorStep->setText(QString::number(format.GeneratorStep));
  edtConstantValue->setText(ToQt(format.ConstantValue));
  edtNullValue->setText(ToQt(format.NullValue));
  edtDefaultValue->setText(ToQt(format.DefaultValue));
  edtLeftQuotation_01->setText(ToQt(format.QuotationLeft));
  edtRightQuotation_01->setText(ToQt(format.QuotationRight));
  // The enum value is used as the list index and cmbQuotationAction_01Change casts the index back,
  // so the order of each list's items must match its enum; the same holds for the two lists below.
  cmbQuotationAction_01->setCurrentIndex(format.QuotationAction);
  cmbCharCase->setCurrentIndex(format.CharCase);
  cmbCharSet->setCurrentIndex(format.CharSet);
  ShowMemoLines(mmReplacements, format.Replacements);
  EnableControls();
}

template <class Edit>
void TDataFormatsPage::EditFormat(Edit edit) {
  const int index = SelectedIndex();
  // Nothing is edited while a format is being shown or the list refilled, or when no item is
  // selected.
  if (showing_ || filling_ || index < 0 || index >= static_cast<int>(formats_.size())) return;
  edit(formats_[static_cast<size_t>(index)]);
  EnableControls();
  // Every edit goes straight into the current item's FieldFormats; with no current item only the
  // working format changes.
  if (TkvImportFile* item = Frame().ImportFile()) StoreFieldFormats(item->Importer());
}

void TDataFormatsPage::edtGeneratorValueChange() {
  EditFormat([this](TQImportFieldFormat& f) {
    f.GeneratorValue = EditNumber<int64_t>(edtGeneratorValue->text()).value_or(0);
  });
}
void TDataFormatsPage::edtGeneratorStepChange() {
  EditFormat([this](TQImportFieldFormat& f) {
    f.GeneratorStep = EditNumber<int64_t>(edtGeneratorStep->text()).value_or(0);
  });
}
void TDataFormatsPage::edtConstantValueChange() {
  EditFormat([this](TQImportFieldFormat& f) { f.ConstantValue = FromQt(edtConstantValue->text()); });
}
void TDataFormatsPage::edtNullValueChange() {
  EditFormat([this](TQImportFieldFormat& f) { f.NullValue = FromQt(edtNullValue->text()); });
}
void TDataFormatsPage::edtDefaultValueChange() {
  EditFormat([this](TQImportFieldFormat& f) { f.DefaultValue = FromQt(edtDefaultValue->text()); });
}
void TDataFormatsPage::edtLeftQuotation_01Change() {
  EditFormat([this](TQImportFieldFormat& f) { f.QuotationLeft = FromQt(edtLeftQuotation_01->text()); });
}
void TDataFormatsPage::edtRightQuotation_01Change() {
  EditFormat([this](TQImportFieldFormat& f) { f.QuotationRight = FromQt(edtRightQuotation_01->text()); });
}
void TDataFormatsPage::cmbQuotationAction_01Change() {
  EditFormat([this](TQImportFieldFormat& f) {
    // currentIndex is -1 when the list has no current item; std::max turns that into 0, the first
    // item "As Is".
    f.QuotationAction = static_cast<TQuotationAction>(std::max(0, cmbQuotationAction_01->currentIndex()));
  });
}
void TDataFormatsPage::cmbCharCaseChange() {
  EditFormat([this](TQImportFieldFormat& f) {
    f.CharCase = static_cast<TQImportCharCase>(std::max(0, cmbCharCase->currentIndex()));
  });
}
void TDataFormatsPage::cmbCharSetChange() {
  EditFormat([this](TQImportFieldFormat& f) {
    f.CharSet = static_cast<TQImportCharSet>(std::max(0, cmbCharSet->currentIndex()));
  });
}
void TDataFormatsPage::mmReplacementsChange() {
  EditFormat([this](TQImportFieldFormat& f) { f.Replacements = MemoLines(mmReplacements); });
}

void TDataFormatsPage::StoreFieldFormats(TQImport& importer) const {
  if (Frame().Loading() || formats_.empty()) return;
  TQImportFieldFormats& stored = importer.FieldFormats();
  for (const TQImportFieldFormat& format : formats_) {
    // Example: a field with no stored format whose only change is Null value "N/A" gets a new
    // entry, while one still all default gets none; once it has an entry it is assigned on every
    // later store, even after its settings return to the defaults.
    if (const int index = stored.IndexByName(format.FieldName); index >= 0) stored[index] = format;
    else if (!format.IsDefault()) stored.Add() = format;
  }
}

void TDataFormatsPage::EnableControls() {
  const auto empty = [](const QLineEdit* edit) { return edit->text().isEmpty(); };
  // The generator edits stay enabled only while the constant, null, default and quote edits are
  // empty and all three lists show their first item; the replacements are not looked at.
  const bool generator = empty(edtConstantValue) && empty(edtNullValue) && empty(edtDefaultValue) &&
                         empty(edtLeftQuotation_01) && empty(edtRightQuotation_01) &&
                         cmbQuotationAction_01->currentIndex() == 0 && cmbCharCase->currentIndex() == 0 &&
                         cmbCharSet->currentIndex() == 0;
  EnableWithLabel(edtGeneratorValue, laGeneratorValue, generator);
  EnableWithLabel(edtGeneratorStep, laGeneratorStep, generator);
  // A step of 0, or text that EditNumber yields no number for, counts as no step; with step 5 and
  // everything else empty, only the generator value and step stay enabled.
  const bool noStep = EditNumber<int64_t>(edtGeneratorStep->text()).value_or(0) == 0;
  // The exclusion works both ways: a null or default value also disables the constant edit.
  EnableWithLabel(edtConstantValue, laConstantValue, noStep && empty(edtNullValue) && empty(edtDefaultValue));
  EnableWithLabel(edtNullValue, laNullValue, noStep && empty(edtConstantValue));
  EnableWithLabel(edtDefaultValue, laDefaultValue, noStep && empty(edtConstantValue));
  EnableWithLabel(edtLeftQuotation_01, laLeftQuotation_01, noStep);
  EnableWithLabel(edtRightQuotation_01, laRightQuotation_01, noStep);
  EnableWithLabel(cmbQuotationAction_01, laQuotationAction_01, noStep);
  EnableWithLabel(cmbCharCase, laCharCase, noStep);
  EnableWithLabel(cmbCharSet, laCharSet, noStep);
}

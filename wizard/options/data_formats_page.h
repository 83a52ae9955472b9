#pragma once
// The data formats page of the options frame: one field format per destination field. Each item of
// lstFormatFields owns a working format (belonging to no collection) that the controls edit; every
// edit stores the working formats into the current job item (StoreFieldFormats), where only fields
// that already have a format or say something get one.
#include <vector>

#include "import/engine/field_format.h"
#include "wizard/options/options_page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class TQImport;

class TDataFormatsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TDataFormatsPage(TfrImportOptions& frame);
  ~TDataFormatsPage() override;

  QTreeWidget* lstFormatFields;
  QTabWidget* pcDataFormats;
  QWidget* tshDataTuning;
  QWidget* tshReplacements;
  QLabel* laGeneratorValue;
  QLineEdit* edtGeneratorValue;
  QLabel* laGeneratorStep;
  QLineEdit* edtGeneratorStep;
  QLabel* laConstantValue;
  QLineEdit* edtConstantValue;
  QLabel* laNullValue;
  QLineEdit* edtNullValue;
  QLabel* laDefaultValue;
  QLineEdit* edtDefaultValue;
  QLabel* laLeftQuotation_01;
  QLineEdit* edtLeftQuotation_01;
  QLabel* laRightQuotation_01;
  QLineEdit* edtRightQuotation_01;
  QLabel* laQuotationAction_01;
  QComboBox* cmbQuotationAction_01;
  QLabel* laCharCase;
  QComboBox* cmbCharCase;
  QLabel* laCharSet;
  QComboBox* cmbCharSet;
  QPlainTextEdit* mmReplacements;

  // One item per destination field, its working format copied from the item's field format of that
  // name (without regard to case); the first item is selected. The item's FieldFormats stay as they are.
  void LoadItem(TkvImportFile& item) override;

  // Shows the selected item's working format, unless it is the one shown last.
  void lstFormatFieldsChange();
  void edtGeneratorValueChange();
  void edtGeneratorStepChange();
  void edtConstantValueChange();
  void edtNullValueChange();
  void edtDefaultValueChange();
  void edtLeftQuotation_01Change();
  void edtRightQuotation_01Change();
  void cmbQuotationAction_01Change();
  void cmbCharCaseChange();
  void cmbCharSetChange();
  void mmReplacementsChange();

  // Every working format into importer's FieldFormats: assigned to the format of its field name, or
  // added when it says something. Nothing while the frame loads or when the list is empty.
  void StoreFieldFormats(TQImport& importer) const;

  // The working format of list item `index`.
  const TQImportFieldFormat& WorkingFormat(int index) const { return formats_.at(static_cast<size_t>(index)); }

 private:
  // The selected item's index; -1 when none.
  int SelectedIndex() const;
  void ShowFormat(const TQImportFieldFormat& format);
  // A control's edit reaches the selected item's working format, unless a format is being shown.
  template <class Edit>
  void EditFormat(Edit edit);
  // The generator excludes every other setting; a constant excludes null and default values.
  void EnableControls();

  std::vector<TQImportFieldFormat> formats_;  // the working formats, by list index
  int shownIndex_ = -1;  // the item shown last; forgotten when the list is refilled
  bool filling_ = false;
  bool showing_ = false;
};

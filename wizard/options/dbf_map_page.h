#pragma once
// The DBF page of the options frame: pairs of a destination field and a field of the DBF table. The
// destination fields without a pair, the table's fields and the pairs are three lists; a DBF field
// may feed several destination fields, a destination field has at most one pair.
#include <string>

#include "wizard/options/options_page.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQImportDBF;

class TDbfMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TDbfMapPage(TfrImportOptions& frame);

  QTreeWidget* lstDBFDataSet;
  QTreeWidget* lstDBF;
  QTreeWidget* lstDBFMap;
  QPushButton* bDBFAdd;
  QPushButton* bDBFRemove;
  QPushButton* btnDBFAutoFill;
  QPushButton* btnDBFClear;
  QCheckBox* chDBFSkipDeleted;
  QLabel* laDBFHint;

  void SetCaptions() override;
  // Reads the table's fields when the item names another file than the one read last; a reader that
  // fails leaves the field list empty, the pairs are still filled from the item, and its failure is
  // thrown at the end.
  void LoadItem(TkvImportFile& item) override;
  bool WriteMap(TStringList& map) const override;
  void AutoFill() override { btnDBFAutoFillClick(); }

  void bDBFAddClick();
  void bDBFRemoveClick();
  void btnDBFClearClick();
  void btnDBFAutoFillClick();
  void chDBFSkipDeletedClick();

  bool SkipDeleted() const { return skipDeleted_; }
  void SetSkipDeleted(bool value);
  // The file whose fields lstDBF shows; empty when none was read.
  const std::string& PreviewFileName() const { return previewFileName_; }

 private:
  void ReadFields(const std::string& fileName);
  void FillPairs();
  void AddPair(const std::string& field, const std::string& dbfField);
  void UpdateButtons();
  TQImportDBF* Importer() const;

  bool skipDeleted_ = true;
  std::string previewFileName_;
};

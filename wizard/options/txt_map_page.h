#pragma once
// The fixed-width text page of the options frame: a start position and a size in characters per
// destination field, set with the column-break editor over the file's first lines or typed in.
// The map value of a field is "position;size"; a field of size 0 is unmapped.
#include <string>
#include <vector>

#include "wizard/options/options_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TASCIIView;
class TFieldListCombo;

class TTxtMapPage : public TMapPage {
  Q_OBJECT
 public:
  explicit TTxtMapPage(TfrImportOptions& frame);

  TFieldListCombo* cmbTxtFields;
  QLineEdit* edTxtPos;
  QLineEdit* edTxtSize;
  QLineEdit* edTxtSkipLines;
  QLabel* laTxtFields;
  QLabel* laTxtPos;
  QLabel* laTxtSize;
  QLabel* laTxtSkip;
  QLabel* laTxtHint;
  TASCIIView* ASCIIView;
  // Never shown: the job item's two view settings.
  QCheckBox* chAutoSetValues;
  QCheckBox* chAutoScroll;

  void SetCaptions() override;
  void LoadItem(TkvImportFile& item) override;
  bool WriteMap(TStringList& map) const override;

  int SkipLines() const { return skipLines_; }
  void SetSkipLines(int value);

  // The Part's handlers, as the controls and the editor call them.
  void cmbTxtFieldsChange();
  void edTxtPosChange();
  void edTxtSizeChange();
  void edTxtSkipLinesChange();
  void chAutoSetValuesClick();
  void chAutoScrollClick();
  void ASCIIViewChangePos();
  void ASCIIViewChangeSize();
  void ASCIIViewClearArrows();

 private:
  struct TFieldMap {
    int Pos = 0;   // characters left of the field
    int Size = 0;  // its width in characters; 0: unmapped
  };

  bool ActsOnEditor() const;  // a fixed-width item with a current field
  void MarkField(int index);   // the mapped mark follows the field's size

  std::vector<TFieldMap> fields_;  // one per item of cmbTxtFields
  int currentField_ = -1;
  int skipLines_ = 0;
  bool editsHeld_ = false;  // the edits do not act while set
  std::string lastFileName_;
};

#pragma once
// The import mode page of the options frame: import kind, mode, add type, duplicate solution and
// temporary file. Row-by-row imports (universal) use mode and add type, bulk loads (native) the
// duplicate solution and the temporary file; the page enables each set by the kind.
#include <QMetaObject>
#include <functional>

#include "wizard/options/options_page.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TtavFileSaveEdit;

class TImportModePage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TImportModePage(TfrImportOptions& frame);

  QRadioButton* rbUniversalMode;
  QGroupBox* rgImportMode;
  QButtonGroup* rgImportModeGroup;
  QGroupBox* rgImportAddType;
  QButtonGroup* rgImportAddTypeGroup;
  QRadioButton* rbNativeMode;
  QGroupBox* rgDuplicateSolution;
  QButtonGroup* rgDuplicateSolutionGroup;
  QLabel* laTempCSV;
  TtavFileSaveEdit* edTempCSV;
  QCheckBox* chDeleteTempCSV;

  void LoadItem(TkvImportFile& item) override;
  // The import kind is shown also when unchanged: it enables the controls of its kind.
  void ShowOption(TOptionCode code) override;

  void rbUniversalModeClick();
  void rbNativeModeClick();
  void rgImportModeClick();
  void rgImportAddTypeClick();
  void rgDuplicateSolutionClick();
  void edTempCSVChange();
  void chDeleteTempCSVClick();

  // The host binds its own handler to a click on the import mode group in place of the page's; it
  // calls rgImportModeClick first.
  void BindImportModeClick(std::function<void()> handler);

 protected:
  // The controls keep their places and end where the page ends.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowImportKind();

  QMetaObject::Connection importModeClick_;
};

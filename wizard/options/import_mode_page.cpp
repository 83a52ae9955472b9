/*
 * Builds the import mode controls and connects each one to a handler that writes one shared option
 * into the frame. The frame's setters call ShowOption back on this page, which copies the frame's
 * value into the controls. The checkbox and kind radios are blocked from signalling during that
 * copy, so a value does not loop back. ShowImportKind enables the universal or the native set by
 * the frame's kind. LoadItem passes a job item's values through the same setters.
 */
#include "wizard/options/import_mode_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <initializer_list>

#include "import/jobs/import_file.h"
#include "wizard/failure_display.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/page_widgets.h"
#include "wizard/widgets/combo_edits.h"
#include "wizard/widgets/radio_group.h"

namespace {

constexpr int GroupLeft = 22;
constexpr int GroupWidth = 420;

// Places a widget at (left, top), as high as it wants to be.
void Place(QWidget* widget, int left, int top, int width = GroupWidth) {
  // The height comes from sizeHint, so a group box is as tall as its radio rows need.
  widget->setGeometry(left, top, width, widget->sizeHint().height());
}

QStringList ModeCaptions() {
  QStringList captions;
  for (const char* name : QImportModeNames) captions << name;
  return captions;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const char* caption, const QStringList& items, int columns,
                    QButtonGroup*& group) {
  auto* box = Named(new QGroupBox(caption, parent), name);
  group = NewRadioGroup(box, items, columns);
  return box;
}

}  // namespace

TImportModePage::TImportModePage(TfrImportOptions& frame) : TOptionsPage(frame, "tshImportMode") {
  rbUniversalMode = Named(new QRadioButton("Universal Mode", this), "rbUniversalMode");
  rgImportMode = NewGroup(this, "rgImportMode", "Import Mode", ModeCaptions(), 3, rgImportModeGroup);
  rgImportAddType = NewGroup(this, "rgImportAddType", "Add Type", {"Append", "Insert"}, 2, rgImportAddTypeGroup);
  rbNativeMode = Named(new QRadioButton("Native Mode", this), "rbNativeMode");
  rgDuplicateSolution =
      NewGroup(this, "rgDuplicateSolution", "Duplicate Solution", {"Ignore", "Replace"}, 2, rgDuplicateSolutionGroup);
  laTempCSV = Named(new QLabel("Temporary CSV File", this), "laTempCSV");
  edTempCSV = Named(new TtavFileSaveEdit(this), "edTempCSV");
  edTempCSV->SetDialogTitle("Save As...");
  edTempCSV->SetDefaultExt("csv");
  edTempCSV->SetFilter("CSV Files (*.csv)|*.csv|All Files (*)|*");
  laTempCSV->setBuddy(edTempCSV->Edit());
  chDeleteTempCSV = Named(new QCheckBox("Delete Temporary CSV File After Import", this), "chDeleteTempCSV");
  // The two kinds exclude each other; the groups below them are not part of that choice.
  auto* kinds = new QButtonGroup(this);
  // These ids belong only to this exclusive group. The handlers listen to each button's clicked
  // signal, not to the group.
  kinds->addButton(rbUniversalMode, 0);
  kinds->addButton(rbNativeMode, 1);

  Place(rbUniversalMode, 6, 4);
  Place(rgImportMode, GroupLeft, 24);
  Place(rgImportAddType, GroupLeft, 107, GroupWidth / 2);
  // Each row is placed 8 pixels below the bottom of the row above, so a taller group pushes the
  // later rows down. For example, add type at top 107 with height 60 has bottom() 166 (top +
  // height - 1), so nativeTop is 174 and the duplicate group starts at 194.
  const int nativeTop = rgImportAddType->geometry().bottom() + 8;
  Place(rbNativeMode, 6, nativeTop);
  Place(rgDuplicateSolution, GroupLeft, nativeTop + 20, GroupWidth / 2);
  const int tempTop = rgDuplicateSolution->geometry().bottom() + 8;
  Place(laTempCSV, GroupLeft, tempTop);
  Place(edTempCSV, GroupLeft, tempTop + 18);
  Place(chDeleteTempCSV, GroupLeft, edTempCSV->geometry().bottom() + 6);
  // Copies the frame's current values into the new controls once.
  for (TOptionCode code : {ocImportKind, ocImportMode, ocAddType, ocDuplicateSolution, ocDeleteTempCSV})
    ShowOption(code);

  connect(rbUniversalMode, &QRadioButton::clicked, this, [this] { Guarded([this] { rbUniversalModeClick(); }); });
  connect(rbNativeMode, &QRadioButton::clicked, this, [this] { Guarded([this] { rbNativeModeClick(); }); });
  // The import mode click goes through BindImportModeClick so its connection is stored and can
  // later be replaced.
  BindImportModeClick([this] { rgImportModeClick(); });
  connect(rgImportAddTypeGroup, &QButtonGroup::idClicked, this, [this] { Guarded([this] { rgImportAddTypeClick(); }); });
  connect(rgDuplicateSolutionGroup, &QButtonGroup::idClicked, this,
          [this] { Guarded([this] { rgDuplicateSolutionClick(); }); });
  edTempCSV->OnChange = [this](TtavCustomComboEdit*) { Guarded([this] { edTempCSVChange(); }); };
  // toggled also fires on setChecked from code, which is why ShowOption blocks this checkbox's
  // signals before setting it.
  connect(chDeleteTempCSV, &QCheckBox::toggled, this, [this] { Guarded([this] { chDeleteTempCSVClick(); }); });
}

void TImportModePage::resizeEvent(QResizeEvent* event) {
  TOptionsPage::resizeEvent(event);
  constexpr int rightMargin = 6;
  for (QWidget* control : std::initializer_list<QWidget*>{rbUniversalMode, rgImportMode, rgImportAddType, rbNativeMode,
                                                           rgDuplicateSolution, laTempCSV, edTempCSV, chDeleteTempCSV}) {
    // The two half-width groups keep half of GroupWidth and the rest keep GroupWidth. Each control
    // is shrunk to end 6 pixels inside the page, but never below 0. Example: page width 300 and x
    // 22 give min(420, 272) = 272.
    const int wanted = control == rgImportAddType || control == rgDuplicateSolution ? GroupWidth / 2 : GroupWidth;
    control->resize(std::max(0, std::min(wanted, width() - control->x() - rightMargin)), control->height());
  }
}

void TImportModePage::BindImportModeClick(std::function<void()> handler) {
  // The previous connection is dropped first, so each click runs only one handler. On the first
  // call the connection is empty and disconnect simply returns false.
  disconnect(importModeClick_);
  importModeClick_ = connect(rgImportModeGroup, &QButtonGroup::idClicked, this,
                             [handler = std::move(handler)] { Guarded(handler); });
}

void TImportModePage::LoadItem(TkvImportFile& item) {
  const TQImport& importer = item.Importer();
  TfrImportOptions& frame = Frame();
  // The kind is set first. SetImportKind shows the kind even when it is unchanged, so the controls
  // are enabled for this item before the other values arrive. Each setter fires OnOptionChanged
  // only for a value that differs.
  frame.SetImportKind(item.ImportKind);
  frame.SetImportMode(importer.ImportMode);
  frame.SetAddType(importer.AddType);
  frame.SetDuplicateSolution(item.DuplicateSolution);
  frame.SetTempCSV(item.TempCSV);
  frame.SetDeleteTempCSV(item.DeleteTempCSV);
}

void TImportModePage::ShowOption(TOptionCode code) {
  const TfrImportOptions& frame = Frame();
  switch (code) {
    case ocImportKind: ShowImportKind(); break;
    case ocImportMode: SetItemIndex(rgImportModeGroup, frame.ImportMode()); break;
    case ocAddType: SetItemIndex(rgImportAddTypeGroup, frame.AddType()); break;
    case ocDuplicateSolution: SetItemIndex(rgDuplicateSolutionGroup, frame.DuplicateSolution()); break;
    case ocTempCSV:
      // Only a text that differs from the frame's is written into the edit.
      if (edTempCSV->Text() != frame.TempCSV()) edTempCSV->SetText(frame.TempCSV());
      break;
    case ocDeleteTempCSV: {
      // Without the blocker, setChecked would fire toggled, and the handler would write the same
      // value back into the frame.
      const QSignalBlocker blocker(chDeleteTempCSV);
      chDeleteTempCSV->setChecked(frame.DeleteTempCSV());
      break;
    }
    default: break;
  }
}

// Mode and add type for the universal kind; the bulk controls for the native kind, each only while
// it is not hidden (its own flag: the page itself may not be shown).
void TImportModePage::ShowImportKind() {
  // A kind that is neither ikUniversal nor ikNative disables both the universal and the native
  // sets.
  const unsigned char kind = Frame().ImportKind();
  {
    const QSignalBlocker universal(rbUniversalMode);
    const QSignalBlocker native(rbNativeMode);
    rbUniversalMode->setChecked(kind == ikUniversal);
    rbNativeMode->setChecked(kind == ikNative);
  }
  rgImportMode->setEnabled(kind == ikUniversal);
  rgImportAddType->setEnabled(kind == ikUniversal);
  for (QWidget* control : std::initializer_list<QWidget*>{rgDuplicateSolution, laTempCSV, edTempCSV, chDeleteTempCSV})
    control->setEnabled(control->isVisibleTo(this) && kind == ikNative);
}

void TImportModePage::rbUniversalModeClick() { Frame().SetImportKind(ikUniversal); }
void TImportModePage::rbNativeModeClick() { Frame().SetImportKind(ikNative); }

void TImportModePage::rgImportModeClick() {
  // The checked id is cast straight to TQImportMode, so the group's button ids must equal that
  // enum's values. The same holds for the add type and duplicate solution below.
  Frame().SetImportMode(static_cast<TQImportMode>(rgImportModeGroup->checkedId()));
}

void TImportModePage::rgImportAddTypeClick() {
  Frame().SetAddType(static_cast<TQImportAddType>(rgImportAddTypeGroup->checkedId()));
}

void TImportModePage::rgDuplicateSolutionClick() {
  Frame().SetDuplicateSolution(static_cast<unsigned char>(rgDuplicateSolutionGroup->checkedId()));
}

// Every edit change goes to the frame, whose setter ignores an unchanged text.
void TImportModePage::edTempCSVChange() { Frame().SetTempCSV(edTempCSV->Text()); }
void TImportModePage::chDeleteTempCSVClick() { Frame().SetDeleteTempCSV(chDeleteTempCSV->isChecked()); }

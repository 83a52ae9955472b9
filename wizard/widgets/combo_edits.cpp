/*
 * Builds edits with a browse button from a line edit, a sunken bevel and a flat tool button,
 * placed by hand in resizeEvent. The edit's text changes, Return and button clicks are forwarded
 * to std::function handlers run through Guarded. The file edit keeps one QFileDialog, set up
 * through its setters and pre-set from the text on each press, while the directory edit builds a
 * new dialog for each press. Both write their result back with SetText, so it reaches OnChange.
 */
#include "wizard/widgets/combo_edits.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

#include "platform/string_utils.h"
#include "wizard/dialogs/file_dialog_filter.h"
#include "wizard/failure_display.h"
#include "wizard/image_lists.h"
#include "wizard/qt_text.h"

namespace {
// The bevel takes the rightmost 18 pixels; the 16-pixel button sits one pixel inside it.
constexpr int BevelWidth = 18;
constexpr int ButtonWidth = 16;
}  // namespace

TtavCustomComboEdit::TtavCustomComboEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), bevel_(new QFrame(this)), button_(new QToolButton(this)) {
  bevel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  button_->setAutoRaise(true);
  button_->setFocusPolicy(Qt::NoFocus);
  // Focusing the control focuses its line edit.
  setFocusProxy(edit_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(edit_, &QLineEdit::textChanged, this, [this] { Fire(OnChange); });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { Fire(OnReturnPressed); });
  // ButtonClick is virtual, so the click reaches the subclass's dialog.
  connect(button_, &QToolButton::clicked, this, [this] { Guarded([this] { ButtonClick(); }); });
  resize(100, 21);
  AdjustHeight();
}

std::string TtavCustomComboEdit::Text() const { return FromQt(edit_->text()); }
void TtavCustomComboEdit::SetText(const std::string& text) { edit_->setText(ToQt(text)); }
void TtavCustomComboEdit::SetGlyph(const QPixmap& glyph) {
  button_->setIcon(glyph);
  button_->setIconSize(glyph.size());
}

void TtavCustomComboEdit::SetAutoSize(bool value) {
  if (autoSize_ == value) return;
  autoSize_ = value;
  AdjustHeight();
}

QSize TtavCustomComboEdit::sizeHint() const { return {100, height()}; }

void TtavCustomComboEdit::ButtonClick() { Fire(OnButtonClick); }

void TtavCustomComboEdit::Fire(const std::function<void(TtavCustomComboEdit*)>& event) {
  if (event) Guarded([&] { event(this); });
}

void TtavCustomComboEdit::AdjustHeight() {
  // With a font 13 pixels high the control becomes 21 pixels high, the constructor's starting
  // height.
  if (autoSize_) resize(width(), fontMetrics().height() + 8);
}

void TtavCustomComboEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At a width of 100, the edit takes 0 to 80, the bevel starts at 81 and the button at 82.
  const int editWidth = width() - BevelWidth - 1;
  edit_->setGeometry(0, 0, editWidth, height());
  bevel_->setGeometry(editWidth, 0, BevelWidth, height());
  button_->setGeometry(bevel_->x() + 1, 1, ButtonWidth, bevel_->height() - 2);
}

void TtavCustomComboEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustHeight();
}

TtavFileOpenEdit::TtavFileOpenEdit(QWidget* parent) : TtavCustomComboEdit(parent), dialog_(new QFileDialog(this)) {
  dialog_->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setWindowTitle("Open");
  dialog_->resize(550, 350);
  SetGlyph(ResourcePixmap("FILEOPEN"));
}

std::string TtavFileOpenEdit::DialogTitle() const { return FromQt(dialog_->windowTitle()); }
void TtavFileOpenEdit::SetDialogTitle(const std::string& title) { dialog_->setWindowTitle(ToQt(title)); }
void TtavFileOpenEdit::SetFilter(const std::string& pairs) { dialog_->setNameFilter(QtFileDialogFilter(ToQt(pairs))); }
void TtavFileOpenEdit::SetFilterIndex(int index) {
  const QStringList filters = dialog_->nameFilters();
  // Indexes count from 1; one outside the filters present is ignored.
  if (index >= 1 && index <= filters.size()) dialog_->selectNameFilter(filters[index - 1]);
}
void TtavFileOpenEdit::SetDefaultExt(const std::string& extension) { dialog_->setDefaultSuffix(ToQt(extension)); }
void TtavFileOpenEdit::SetAllowMultiSelect(bool value) {
  // ExistingFiles accepts only files that exist; AnyFile also allows a new name.
  dialog_->setFileMode(value ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
}

void TtavFileOpenEdit::ButtonClick() {
  const std::string text = Text();
  const size_t slash = text.rfind('/');
  // For "dir/in.csv", the folder is "dir/" and the name "in.csv"; text without a slash leaves the
  // folder empty and is taken whole as the name.
  initialDir_ = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  fileName_ = text.substr(initialDir_.size());
  dialog_->setDirectory(FileNameToQt(initialDir_));
  dialog_->selectFile(FileNameToQt(fileName_));
  // OnButtonClick fires after the pre-set and before the dialog opens, so a handler can still
  // change the dialog.
  TtavCustomComboEdit::ButtonClick();
  if (dialog_->exec() != QDialog::Accepted) return;
  std::string chosen;
  // Names are joined by blanks; the trailing blank is trimmed.
  for (const QString& name : dialog_->selectedFiles()) chosen += FileNameFromQt(name) + " ";
  SetText(std::string(Trim(chosen)));
}

TtavFileSaveEdit::TtavFileSaveEdit(QWidget* parent) : TtavFileOpenEdit(parent) {
  SetDialogTitle("Save As...");
  SetGlyph(ResourcePixmap("FILESAVE"));
}

TtavDirectoryEdit::TtavDirectoryEdit(QWidget* parent) : TtavCustomComboEdit(parent) {
  SetGlyph(ResourcePixmap("FOLDER"));
}

void TtavDirectoryEdit::ButtonClick() {
  QFileDialog dialog(this, ToQt(DialogCaption));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (ShowHidden) dialog.setFilter(dialog.filter() | QDir::Hidden);
  // The sidebar offers Root only.
  dialog.setSidebarUrls({QUrl::fromLocalFile(FileNameToQt(Root))});
  const std::string start = Text().empty() ? Root : Text();
  dialog.setDirectory(FileNameToQt(start));
  // A cancelled dialog, or one with no selection, leaves the text as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SetText(FileNameFromQt(dialog.selectedFiles().first()));
}

#pragma once
// Single-line edits with a small browse button glued to their right side: the button of a file edit
// opens a file dialog pre-set from the text, that of a directory edit a directory dialog; the choice
// is written back through the text, so it reaches OnChange like typed text.
#include <QFileDialog>
#include <QWidget>
#include <functional>
#include <string>

class QFrame;
class QLineEdit;
class QToolButton;

class TtavCustomComboEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TtavCustomComboEdit(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  QFrame* Bevel() const { return bevel_; }
  QToolButton* Button() const { return button_; }

  std::string Text() const;
  void SetText(const std::string& text);
  void SetGlyph(const QPixmap& glyph);

  // With AutoSize the height follows the font: its line height plus 8 pixels.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);

  // Each change of the text, typed or set; Return in the edit; a press of the button (file edits:
  // after the dialog is pre-set and before it opens; never for a directory edit).
  std::function<void(TtavCustomComboEdit*)> OnChange;
  std::function<void(TtavCustomComboEdit*)> OnReturnPressed;
  std::function<void(TtavCustomComboEdit*)> OnButtonClick;

  // What a press of the button does; the base raises OnButtonClick.
  virtual void ButtonClick();

  // In layouts: as wide as they make it, as high as the control is.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AdjustHeight();
  void Fire(const std::function<void(TtavCustomComboEdit*)>& event);

  QLineEdit* edit_;
  QFrame* bevel_;
  QToolButton* button_;
  bool autoSize_ = true;
};

class TtavFileOpenEdit : public TtavCustomComboEdit {
  Q_OBJECT
 public:
  explicit TtavFileOpenEdit(QWidget* parent = nullptr);

  QFileDialog* Dialog() const { return dialog_; }
  std::string DialogTitle() const;
  void SetDialogTitle(const std::string& title);
  // "Name|*.ext|All files|*" pairs; FilterIndex counts from 1.
  void SetFilter(const std::string& pairs);
  void SetFilterIndex(int index);
  void SetDefaultExt(const std::string& extension);
  void SetAllowMultiSelect(bool value);
  std::string InitialDir() const { return initialDir_; }
  std::string FileName() const { return fileName_; }

  // Pre-sets the dialog from the text (folder up to the last "/", the name after it), raises
  // OnButtonClick, runs the dialog and, when confirmed, writes the chosen names (separated by
  // blanks, trimmed) into the text.
  void ButtonClick() override;

 private:
  QFileDialog* dialog_;
  std::string initialDir_;
  std::string fileName_;
};

class TtavFileSaveEdit : public TtavFileOpenEdit {
  Q_OBJECT
 public:
  explicit TtavFileSaveEdit(QWidget* parent = nullptr);
};

class TtavDirectoryEdit : public TtavCustomComboEdit {
  Q_OBJECT
 public:
  explicit TtavDirectoryEdit(QWidget* parent = nullptr);

  std::string DialogCaption = "Select directory";
  std::string Root = "/";
  bool ShowHidden = false;

  // A directory dialog starting at the text (at Root when empty); when confirmed, the directory
  // becomes the text. Raises no OnButtonClick.
  void ButtonClick() override;
};

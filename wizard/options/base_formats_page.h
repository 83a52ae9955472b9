#pragma once
// The base formats page of the options frame: separators, date and time formats, quotation and boolean
// words. Every value goes through the frame's setter, which reports it by option code; the page shows
// the frame's values (ShowOption).
#include "wizard/options/options_page.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TBaseFormatsPage : public TOptionsPage {
  Q_OBJECT
 public:
  explicit TBaseFormatsPage(TfrImportOptions& frame);

  QGroupBox* grpDateTimeFormats;
  QLabel* laShortDateFormat;
  QLineEdit* edtShortDateFormat;
  QLabel* laLongDateFormat;
  QLineEdit* edtLongDateFormat;
  QLabel* laShortTimeFormat;
  QLineEdit* edtShortTimeFormat;
  QLabel* laLongTimeFormat;
  QLineEdit* edtLongTimeFormat;
  QGroupBox* grpSeparators;
  QLabel* laDecimalSeparator;
  QLineEdit* edtDecimalSeparator;
  QLabel* laThousandSeparator;
  QLineEdit* edtThousandSeparator;
  QLabel* laDateSeparator;
  QLineEdit* edtDateSeparator;
  QLabel* laTimeSeparator;
  QLineEdit* edtTimeSeparator;
  QGroupBox* grpFormats;
  QLabel* laLeftQuotation;
  QLineEdit* edtLeftQuotation;
  QLabel* laRightQuotation;
  QLineEdit* edtRightQuotation;
  QLabel* laQuotationAction;
  QComboBox* cmbQuotationAction;
  QLabel* laBooleanTrue;
  QPlainTextEdit* memBooleanTrue;
  QLabel* laBooleanFalse;
  QPlainTextEdit* memBooleanFalse;

  // The import component's formats, through the frame's setters in the frame's loading order.
  void LoadItem(TkvImportFile& item) override;
  void ShowOption(TOptionCode code) override;

  void edtShortDateFormatChange();
  void edtLongDateFormatChange();
  void edtShortTimeFormatChange();
  void edtLongTimeFormatChange();
  // A separator edit left (or Return): its text as a character, the current separator by default;
  // the edit then shows the separator again.
  void edtDecimalSeparatorExit();
  void edtThousandSeparatorExit();
  void edtDateSeparatorExit();
  void edtTimeSeparatorExit();
  void edtLeftQuotationChange();
  void edtRightQuotationChange();
  void cmbQuotationActionChange();
  void memBooleanTrueChange();
  void memBooleanFalseChange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The exit handler of a separator edit; none for other widgets.
  void SeparatorExit(QObject* edit);
};

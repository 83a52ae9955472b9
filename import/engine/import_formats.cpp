/*
 * Holds an import run's base formats and swaps them into the process-wide format settings. The
 * constructor starts from the current process values and the engine's default true, false and null
 * words. SaveProcessFormats must run before ApplyProcessFormats, because RestoreProcessFormats
 * puts back only what the last save kept. The quotation strings and word lists never reach the
 * process settings.
 */
#include "import/engine/import_formats.h"

#include "import/engine/import_consts.h"

TQImportFormats::TQImportFormats()
    : DecimalSeparator(FormatSettings().DecimalSeparator),
      ThousandSeparator(FormatSettings().ThousandSeparator),
      ShortDateFormat(FormatSettings().ShortDateFormat),
      LongDateFormat(FormatSettings().LongDateFormat),
      DateSeparator(FormatSettings().DateSeparator),
      ShortTimeFormat(FormatSettings().ShortTimeFormat),
      LongTimeFormat(FormatSettings().LongTimeFormat),
      TimeSeparator(FormatSettings().TimeSeparator),
      BooleanTrue{QImportConsts::BooleanTrue},
      BooleanFalse{QImportConsts::BooleanFalse},
      NullValues{QImportConsts::NullValue} {}

// Copies the whole record, but restore writes back only the eight fields that apply overwrote.
void TQImportFormats::SaveProcessFormats() { saved_.Settings = FormatSettings(); }

void TQImportFormats::ApplyProcessFormats() const {
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = DecimalSeparator;
  fs.ThousandSeparator = ThousandSeparator;
  fs.DateSeparator = DateSeparator;
  fs.ShortDateFormat = ShortDateFormat;
  fs.LongDateFormat = LongDateFormat;
  fs.TimeSeparator = TimeSeparator;
  fs.ShortTimeFormat = ShortTimeFormat;
  fs.LongTimeFormat = LongTimeFormat;
}

void TQImportFormats::RestoreProcessFormats() const {
  TFormatSettings& fs = FormatSettings();
  const TFormatSettings& s = saved_.Settings;
  fs.DecimalSeparator = s.DecimalSeparator;
  fs.ThousandSeparator = s.ThousandSeparator;
  fs.DateSeparator = s.DateSeparator;
  fs.ShortDateFormat = s.ShortDateFormat;
  fs.LongDateFormat = s.LongDateFormat;
  fs.TimeSeparator = s.TimeSeparator;
  fs.ShortTimeFormat = s.ShortTimeFormat;
  fs.LongTimeFormat = s.LongTimeFormat;
}

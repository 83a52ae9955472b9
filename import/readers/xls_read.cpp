/*
 * Walks the workbook's BIFF records in order and turns each cell record into one call, to the sink
 * when one is set, else to the bound events. The globals that come first (date mode, XF records,
 * FORMAT records, shared strings) are kept in members that later cell records depend on, so a
 * number's XF and the 1904 flag decide whether it is a date. A formula with a text result leaves a
 * pending position that the next STRING record fills.
 */
#include "import/readers/xls_read.h"

#include <filesystem>

#include "import/readers/biff_values.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

namespace {
enum : uint16_t {
  kEof = 0x000A,
  kFilePass = 0x002F,
  kDateMode = 0x0022,
  kXf = 0x00E0,
  kFormat = 0x041E,
  kSst = 0x00FC,
  kDimensions = 0x0200,
  kNumber = 0x0203,
  kRk = 0x027E,
  kRkOld = 0x007E,
  kMulRk = 0x00BD,
  kLabel = 0x0204,
  kRString = 0x00D6,
  kLabelSst = 0x00FD,
  kBoolErr = 0x0205,
  kFormula = 0x0006,
  kString = 0x0207,
  kInteger2 = 0x0002,
  kNumber2 = 0x0003,
  kLabel2 = 0x0004,
};
constexpr uint16_t kWorksheet = 0x0010;
constexpr double kDays1904 = 1462;  // 1904-01-01 as a day of the 1900 system

// Raised for a shared-string index or an XF index beyond what the workbook defined.
[[noreturn]] void IndexError(size_t index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

TXLSRead::TXLSRead(const std::string& fileName) : fileName_(Trim(fileName)) {}

void TXLSRead::OpenFile() {
  if (!file_.Open(fileName_)) {
    if (std::filesystem::exists(fileName_)) throw Exception("Cannot open file " + fileName_ + ": " + file_.OpenError());
    throw Exception("File " + fileName_ + " not found");
  }
  // A failure after opening closes the file before the exception goes on, so the caller never has
  // to close it.
  try {
    if (!file_.FindWorkbook()) throw Exception("Cannot find the BOF of file");
    biffVersion_ = 6;
    records_.Reset();
    records_.Next();  // the workbook's BOF record
  } catch (...) {
    CloseFile();
    throw;
  }
}

void TXLSRead::CloseFile() { file_.Close(); }

void TXLSRead::ReadSheet() {
  OpenFile();
  try {
    ReadRecords();
    // The read fails even though its cells were already handed on.
    if (file_.Changed()) throw Exception("Cannot read file " + fileName_ + ": " + FileChangedWhileRead);
  } catch (...) {
    CloseFile();
    throw;
  }
  CloseFile();
}

void TXLSRead::ReadRecords() {
  xfFormats_.clear();
  // One entry for each possible 16-bit format index, so lookups by a record's index never fall
  // outside; every index counts as built-in until a FORMAT record names it.
  formatKinds_.assign(0x10000, fkBuiltIn);
  formatCount_ = 0;
  sharedStrings_.clear();
  date1904_ = false;
  stringResultPending_ = false;
  firstCol_ = lastCol_ = firstRow_ = lastRow_ = 0;
  sheetCount_ = 0;

  TBiffRecords& r = records_;
  while (r.Next()) {
    switch (r.Id()) {
      case kEof:
        // The globals' EOF comes before any worksheet BOF is counted, so only the EOF of the first
        // worksheet ends the read and later sheets are never read.
        if (sheetCount_ == 1) return;
        break;
      case kFilePass:
        throw Exception("Can not read, file is encrypted");
      case kDateMode:
        date1904_ = r.U16(0) == 1;
        break;
      case kXf:
        xfFormats_.push_back(r.U16(2));
        break;
      case kFormat: {
        TFormatKind& kind = formatKinds_[r.U16(0)];
        bool isDate = IsDateFormatText(r.String(2, 2));
        if (kind == fkBuiltIn) kind = isDate ? fkDate : fkNotDate;  // the first record of an index counts
        ++formatCount_;
        break;
      }
      case kSst:
        ReadSharedStrings();
        break;
      case kDimensions:
        firstRow_ = static_cast<int>(r.U32(0));
        // The stored last row and column are one past the used area: a stored 10 gives a last row
        // of 9.
        lastRow_ = static_cast<int>(r.U32(4)) - 1;
        firstCol_ = r.U16(8);
        lastCol_ = r.U16(10) - 1;
        break;
      case kNumber:
        NumberCell(r.U16(2), r.U16(0), r.U16(4), r.F64(6));
        break;
      case kRk:
      case kRkOld:
        NumberCell(r.U16(2), r.U16(0), r.U16(4), RkToDouble(r.U32(6)));
        break;
      case kMulRk: {
        r.Need(6);
        int row = r.U16(0), first = r.U16(2);
        // Each cell takes 6 bytes (XF, then RK value) after the 4-byte row and first column, and 2
        // bytes close the record: 18 bytes give (18 - 6) / 6 = 2 cells, at columns first and first
        // + 1.
        size_t count = (r.Size() - 6) / 6;
        for (size_t i = 0; i < count; ++i)
          NumberCell(first + static_cast<int>(i), row, r.U16(4 + 6 * i), RkToDouble(r.U32(6 + 6 * i)));
        break;
      }
      case kLabel:
      case kRString:
        StringCell(r.U16(2), r.U16(0), r.String(6, 2));
        break;
      case kLabelSst: {
        uint32_t index = r.U32(6);
        if (index >= sharedStrings_.size()) IndexError(index);
        if (sink_)
          sink_->SharedStringCell(r.U16(2), r.U16(0), index, sharedStrings_[index]);
        else
          StringCell(r.U16(2), r.U16(0), sharedStrings_[index]);
        break;
      }
      case kBoolErr:
        // A zero flag in byte 7 makes byte 6 a boolean; otherwise byte 6 is an error code shown as
        // its text.
        if (r.U8(7) == 0)
          BooleanCell(r.U16(2), r.U16(0), r.U8(6) != 0);
        else
          StringCell(r.U16(2), r.U16(0), ErrorCellText(r.U8(6)));
        break;
      case kFormula:
        ReadFormula();
        break;
      case kString:
        // A STRING record counts only right after a formula whose text result it carries; any
        // other is skipped.
        if (stringResultPending_) {
          stringResultPending_ = false;
          size_t count = r.U16(0);
          bool wide = (r.U8(2) & 1) != 0;
          r.StartCursor(3);
          StringCell(pendingCol_, pendingRow_, r.ReadChars(count, wide));
        }
        break;
      case kInteger2:
        // These older cell records name the column in one byte, and their numbers are never tested
        // for a date format.
        PlainNumberCell(r.U8(2), r.U16(0), r.U16(7));
        break;
      case kNumber2:
        PlainNumberCell(r.U8(2), r.U16(0), r.F64(7));
        break;
      case kLabel2:
        StringCell(r.U8(2), r.U16(0), r.String(7, 1));
        break;
      default:
        // Any record whose low byte is 0x09 is taken as a BOF; counting only those of worksheet
        // type lets the first worksheet's EOF end the read.
        if ((r.Id() & 0xFF) == 0x09 && r.U16(2) == kWorksheet) ++sheetCount_;  // BOF
        break;
    }
  }
}

// A formula cell gives the result the file stores for it: a number (or date), a boolean, an error
// text, an empty text, or a text that the following STRING record holds.
void TXLSRead::ReadFormula() {
  TBiffRecords& r = records_;
  int row = r.U16(0), col = r.U16(2), xf = r.U16(4);
  // Offset 6 holds an eight-byte result: unless its last two bytes are all ones it is a number (or
  // date), else byte 6 gives the result's type.
  if (r.U16(12) != 0xFFFF) {
    NumberCell(col, row, xf, r.F64(6));
    return;
  }
  switch (r.U8(6)) {
    case 0:
      stringResultPending_ = true;
      pendingCol_ = col;
      pendingRow_ = row;
      break;
    case 1:
      BooleanCell(col, row, r.U8(8) != 0);
      break;
    case 2:
      StringCell(col, row, ErrorCellText(r.U8(8)));
      break;
    case 3:
      StringCell(col, row, std::string());
      break;
    default:
      break;
  }
}

void TXLSRead::ReadSharedStrings() {
  TBiffRecords& r = records_;
  r.StartCursor(0);
  unsigned char header[8];
  r.ReadFixed(header, sizeof header);
  // The count of unique strings is the little-endian value in header bytes 4 to 7; one string is
  // read for each.
  uint32_t unique = uint32_t{header[4]} | (uint32_t{header[5]} << 8) | (uint32_t{header[6]} << 16) |
                    (uint32_t{header[7]} << 24);
  for (uint32_t i = 0; i < unique; ++i) {
    r.SwitchIfFewer(3);
    unsigned char start[3];
    r.ReadFixed(start, sizeof start);
    size_t count = start[0] | (start[1] << 8);
    uint8_t option = start[2];
    uint16_t runs = 0;
    uint32_t extension = 0;
    // Bit 0x08 adds a count of formatting runs and bit 0x04 an extension size; both are skipped
    // after the characters, at 4 bytes per run.
    if (option & 0x08) {
      unsigned char b[2];
      r.SwitchIfFewer(2);
      r.ReadFixed(b, 2);
      runs = static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    if (option & 0x04) {
      unsigned char b[4];
      r.SwitchIfFewer(4);
      r.ReadFixed(b, 4);
      extension = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    }
    sharedStrings_.push_back(r.ReadChars(count, (option & 0x01) != 0));
    r.Skip(uint64_t{4} * runs);
    r.Skip(extension);
  }
}

// A format index names the FORMAT record of that index when there is one (its text decides), else a
// built-in format.
bool TXLSRead::IsDateXF(int xf) {
  if (xf < 0 || xf >= XFCount()) IndexError(static_cast<size_t>(xf));
  uint16_t format = xfFormats_[static_cast<size_t>(xf)];
  TFormatKind kind = formatKinds_[format];
  return kind == fkBuiltIn ? IsBuiltInDateFormat(format) : kind == fkDate;
}

void TXLSRead::NumberCell(int col, int row, int xf, double value) {
  // Formats are looked up only when a date can be delivered; with no sink and no OnDateCell, every
  // number goes on as stored.
  if ((sink_ || OnDateCell) && IsDateXF(xf)) {
    // In the 1904 system the serial moves onto the 1900 count (serial 0 becomes day 1462);
    // otherwise SheetSerialToDate converts it, and when it fails the serial goes on as a missing
    // date or a plain number.
    TDateTime date = value + kDays1904;
    if (!date1904_ && !SheetSerialToDate(value, date)) {
      sink_ ? sink_->MissingDateCell(col, row, value) : PlainNumberCell(col, row, value);
      return;
    }
    // The time-of-day flag comes from the serial as stored: 0.5 gives true, 1.5 false.
    sink_ ? sink_->DateCell(col, row, date, value >= 0 && value < 1) : OnDateCell(this, col, row, date);
    return;
  }
  PlainNumberCell(col, row, value);
}

void TXLSRead::PlainNumberCell(int col, int row, double value) {
  if (sink_)
    sink_->NumberCell(col, row, value);
  else if (OnNumberCell)
    OnNumberCell(this, col, row, value);
}

void TXLSRead::StringCell(int col, int row, const std::string& value) {
  if (sink_)
    sink_->StringCell(col, row, value);
  else if (OnStringCell)
    OnStringCell(this, col, row, value);
}

void TXLSRead::BooleanCell(int col, int row, bool value) {
  if (sink_)
    sink_->BooleanCell(col, row, value);
  else if (OnBooleanCell)
    OnBooleanCell(this, col, row, value);
}

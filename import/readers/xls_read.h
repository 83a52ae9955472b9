#pragma once
// Reads the cells of the first worksheet of an MS Excel workbook (BIFF8 records in an OLE2 compound
// file) and hands each cell to the caller through its events. Column and row are 0-based, as they
// stand in the records. Only the workbook's cell formats, number formats and shared strings are kept,
// as far as they decide which numbers are dates and what shared-string cells hold.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/readers/biff_records.h"
#include "import/readers/compound_file.h"
#include "platform/date_time.h"

// Takes the cells of a read in place of the events: one call per cell, and shared-string cells
// come with their index, so that a receiver can keep what it makes of each shared string once.
class TXLSCellSink {
 public:
  virtual ~TXLSCellSink() = default;
  virtual void NumberCell(int col, int row, double value) = 0;
  // `timeOfDay`: the serial is below 1, a time without a day (the date system's first day).
  virtual void DateCell(int col, int row, TDateTime value, bool timeOfDay) = 0;
  // A date cell of a day that the sheet counts but the calendar has not (1900-02-29).
  virtual void MissingDateCell(int col, int row, double serial) = 0;
  virtual void StringCell(int col, int row, const std::string& value) = 0;
  virtual void SharedStringCell(int col, int row, uint32_t index, const std::string& value) = 0;
  virtual void BooleanCell(int col, int row, bool value) = 0;
};

class TXLSRead {
 public:
  using TNumberCellEvent = std::function<void(TXLSRead* sender, int col, int row, double value)>;
  using TStringCellEvent = std::function<void(TXLSRead* sender, int col, int row, const std::string& value)>;
  using TDateCellEvent = std::function<void(TXLSRead* sender, int col, int row, TDateTime value)>;
  using TBooleanCellEvent = std::function<void(TXLSRead* sender, int col, int row, bool value)>;

  explicit TXLSRead(const std::string& fileName);
  TXLSRead(const TXLSRead&) = delete;
  TXLSRead& operator=(const TXLSRead&) = delete;

  // Opens the file, reports every cell of the first worksheet through the events and closes the file,
  // also when reading fails. May be called again.
  void ReadSheet();
  void OpenFile();
  void CloseFile();

  const std::string& FileName() const { return fileName_; }
  uint8_t BiffVersion() const { return biffVersion_; }
  size_t BufferSize() const { return records_.BufferSize(); }
  int XFCount() const { return static_cast<int>(xfFormats_.size()); }
  int FormatCount() const { return formatCount_; }
  // The used area from the worksheet's DIMENSIONS record, 0-based and inclusive; 0 before.
  int FirstCol() const { return firstCol_; }
  int LastCol() const { return lastCol_; }
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }
  int SheetCount() const { return sheetCount_; }

  TNumberCellEvent OnNumberCell;
  TStringCellEvent OnStringCell;
  // When unbound, date cells go to OnNumberCell with their serial number as stored.
  TDateCellEvent OnDateCell;
  TBooleanCellEvent OnBooleanCell;
  // When set (borrowed), every cell goes to the sink and none to the events.
  void SetCellSink(TXLSCellSink* sink) { sink_ = sink; }

 private:
  void ReadRecords();
  void ReadSharedStrings();
  void ReadFormula();
  void NumberCell(int col, int row, int xf, double value);
  void PlainNumberCell(int col, int row, double value);  // a number that no cell format can make a date
  void StringCell(int col, int row, const std::string& value);
  void BooleanCell(int col, int row, bool value);
  bool IsDateXF(int xf);

  std::string fileName_;
  TXLSCellSink* sink_ = nullptr;
  TCompoundFile file_;
  TBiffRecords records_{file_};
  uint8_t biffVersion_ = 0;
  enum TFormatKind : uint8_t { fkBuiltIn, fkDate, fkNotDate };
  std::vector<uint16_t> xfFormats_;        // number format index of each XF record
  std::vector<TFormatKind> formatKinds_;  // by format index: what its FORMAT record shows
  int formatCount_ = 0;
  std::vector<std::string> sharedStrings_;
  bool date1904_ = false;
  bool stringResultPending_ = false;  // a formula's text result follows in a STRING record
  int pendingCol_ = 0, pendingRow_ = 0;
  int firstCol_ = 0, lastCol_ = 0, firstRow_ = 0, lastRow_ = 0;
  int sheetCount_ = 0;
};

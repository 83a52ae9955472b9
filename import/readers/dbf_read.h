#pragma once
// A sequential reader of a DBF table: header, field descriptors, records and their memo texts.
// Every value leaves it as the field's text (memo fields: the memo text) in UTF-8, decoded from the
// code page that the header's language-driver byte names (windows-1252 as the server's latin1 when
// it names none).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import/readers/dbf_memo.h"
#include "import/readers/file_reader.h"
#include "platform/code_page_decoder.h"

struct TDescriptor {
  std::string Name;  // upper case, at most 10 characters
  char Type = 0;     // upper case letter: C, N, D, M, L, ...
  int Length = 0;
  int Decimals = 0;
  int Offset = 0;  // of the field's bytes in its record, after the deletion byte
  bool Memo = false;           // M, G (object) or P (picture): the record holds a memo block number
  bool MemoAsStored = false;   // the memo's bytes are handed out as the memo file stores them
};

class TDBFRead {
 public:
  // Error codes; ErrorText gives their messages.
  enum : int {
    dbfFileIsEmpty = 100,
    dbfFileNameNotAssigned = 101,
    dbfFileNotFound = 102,
    dbfFileCreateError = 103,
    dbfFileOpenError = 104,
    dbfFileSeekError = 105,
    dbfFileReadError = 106,
    dbfFileWriteError = 107,
    dbfOutOfMemory = 108,
    dbfTableFileInvalid = 109,
    dbfDescriptorListError = 110,
    dbfOutOfRange = 111,
  };
  static std::string ErrorText(int code);

  // Opens the table and reads its header and field descriptors; throws Exception with the error
  // text when it cannot (also when the table's code page cannot be decoded here). An empty file is
  // no error: it has no fields and no records.
  explicit TDBFRead(const std::string& fileName);

  // The file opened: fileName with its extension made ".dbf" (see TableFileName).
  const std::string& FileName() const { return fileName_; }
  static std::string TableFileName(const std::string& fileName);
  static std::string MemoFileName(const std::string& fileName, uint8_t version);
  // The files a table named `fileName` may be read from: its table file and either kind of memo file.
  static std::vector<std::string> FilesOfTable(const std::string& fileName);

  bool Ready() const { return ready_; }
  int LastError() const { return lastError_; }
  uint8_t Version() const { return version_; }
  uint8_t LanguageDriver() const { return languageDriver_; }
  int CodePage() const { return decoder_->CodePage(); }
  int64_t RecordCount() const { return recordCount_; }
  int FieldCount() const { return hasDescriptors_ ? static_cast<int>(fields_.size()) : -1; }
  std::string FieldName(int index) const;
  char FieldType(int index) const;  // '\0' when not ready or out of range
  int FieldLength(int index) const;
  // Whether the reader reads fields of the type: C text, N and F numbers, D dates, L logicals, and
  // the memos M, G (object) and P (picture). Others (Visual FoxPro's binary I, B, Y, T, ...) come
  // out as their raw bytes, which no column should receive.
  static bool ReadsFieldType(char type);
  static bool IsMemoType(char type);
  // Memo field `index` hands out its memo's bytes as the memo file stores them: not decoded,
  // picture memos and soft line breaks included. For columns that take bytes.
  void ReadMemoAsStored(int index);
  // The memo of field `index` of the current record as text, as ReadFieldValue gives it without
  // ReadMemoAsStored: for a field that fills columns of text too. Replaces the view of the last
  // ReadFieldValue.
  std::string_view MemoText(int index);

  // The value of the next field of the current record; field 0 moves to the next record. Must be
  // called for the fields in descriptor order. The view is valid until the next call. A value that
  // cannot be given (a memo that cannot be read, text that is no text in the table's code page) is
  // empty, and ValueProblem says why.
  std::string_view ReadFieldValue(int index) {
    if (!ready_ || index < 0 || index >= static_cast<int>(fields_.size())) Fail(dbfOutOfRange);
    valueProblem_.clear();
    if (index == 0) NextRecord();
    const TDescriptor& field = fields_[static_cast<size_t>(index)];
    size_t offset = static_cast<size_t>(field.Offset);
    size_t length = static_cast<size_t>(field.Length);
    if (recordCut_) length = offset < recordBytes_ ? std::min(length, recordBytes_ - offset) : 0;
    std::string_view value(record_ + offset, length);
    if (field.Memo) return MemoValue(value, field, field.MemoAsStored);
    // Fields outside the record's non-ASCII span, and ASCII fields inside it, are handed out as they
    // stand.
    if (offset + length <= highBytes_.first || offset >= highBytes_.second) return value;
    return Decoded(value, field);
  }
  // Why the last ReadFieldValue could not give the value; empty when it could.
  const std::string& ValueProblem() const { return valueProblem_; }
  // The memo file that memo fields read from, and whether it is there.
  std::string MemoFile() const { return MemoFileName(fileName_, version_); }
  bool HasMemoFile() const { return memo_.Kind() != TMemoKind::mkNone; }
  // Why the memo file is there but could not be opened (a directory, a FIFO); empty otherwise.
  const std::string& MemoOpenError() const { return memo_.OpenError(); }
  // Whether the table file changed since it was opened.
  bool FileChanged() const { return file_.Changed(); }
  // The deletion flag and the number (from 1) of the record that ReadFieldValue(0) last began.
  bool Deleted() const { return deleted_; }
  int64_t RecordNumber() const { return nextRecord_ - 1; }

  // True when no record is left: the header's count is reached, the table has no fields, or the
  // file holds no further whole record (it may hold fewer than its header claims: CutShort).
  bool EndOfTable() const;
  // The file ends before the records its header announces.
  bool CutShort() const { return EndOfTable() && ready_ && !fields_.empty() && nextRecord_ <= recordCount_; }

 private:
  [[noreturn]] void Fail(int code);
  void ReadDescriptors(uint16_t headerLength);
  // Called often: kept inline above, the rarer paths out of line here.
  void NextRecord();
  std::string_view MemoValue(std::string_view blockNumber, const TDescriptor& field, bool asStored);
  std::string_view Decoded(std::string_view bytes, const TDescriptor& field) {
    std::string_view text;
    if (decoder_->Decode(bytes, decoded_, text)) return text;
    return Undecodable(field);
  }
  // Empty, with the value problem of a text that the code page cannot decode.
  std::string_view Undecodable(const TDescriptor& field);

  std::string fileName_;
  TFileReader file_;
  TDBFMemo memo_;
  bool ready_ = false;
  bool hasDescriptors_ = false;
  int lastError_ = 0;
  uint8_t version_ = 0;
  uint8_t languageDriver_ = 0;
  std::unique_ptr<TCodePageDecoder> decoder_ = std::make_unique<TCodePageDecoder>();
  int64_t recordCount_ = 0;
  std::vector<TDescriptor> fields_;
  size_t fieldBytes_ = 0;  // of a record, after its deletion byte
  int recordLength_ = 0;
  int64_t nextRecordOffset_ = 0;
  int64_t nextRecord_ = 1;
  bool deleted_ = false;
  // The current record after its deletion byte: in the file's read-ahead window, or in
  // recordCopy_ when the window did not hold it whole.
  const char* record_ = nullptr;
  std::string recordCopy_;
  size_t recordBytes_ = 0;  // how many of them the file held
  bool recordCut_ = false;  // fewer than the fields' bytes: the file ends within the record
  std::pair<size_t, size_t> highBytes_;  // of the current record: fields outside them are ASCII
  std::string memoText_;
  std::string decoded_;
  std::string valueProblem_;
};

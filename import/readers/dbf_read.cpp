/*
 * Reads a DBF table in one forward pass. The constructor opens the table under its .dbf name,
 * reads the 32-byte header, decodes the field descriptors and lays the fields end to end after
 * each record's deletion byte, then opens the memo file whose kind follows the version byte.
 * ReadFieldValue(0) calls NextRecord, which steps from the header length in strides of
 * recordLength_ and views each record in the file's read-ahead window or copies it into
 * recordCopy_. Field values are slices of that record: memo slices become block numbers for memo_,
 * and slices with bytes above ASCII go through the code-page decoder. Fail stores the error code
 * in lastError_ and then throws.
 */
#include "import/readers/dbf_read.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "import/readers/dbf_code_pages.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr uint8_t kDbtVersion = 0x83;
constexpr int kLanguageDriverOffset = 29;
constexpr char kDescriptorEnd = 0x0D;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Position of the extension's dot in the name's last path component, or npos.
size_t ExtensionDot(const std::string& fileName) {
  size_t slash = fileName.find_last_of('/');
  size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory: "dir.v1/table" has its slash at 6 and its
  // dot at 3, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// Visual FoxPro tables, whose memo fields hold their block number in four bytes.
bool IsVisualFoxPro(uint8_t version) { return version == 0x30 || version == 0x31 || version == 0x32; }

// The memo block number a memo field holds: as decimal digits, or as a 32-bit number in a field of
// four bytes of Visual FoxPro; 0 when it holds none.
int64_t BlockNumber(std::string_view text, uint8_t version) {
  // A four-byte Visual FoxPro memo field holds a little-endian binary block number, not digits.
  if (text.size() == 4 && IsVisualFoxPro(version)) return Le32(reinterpret_cast<const unsigned char*>(text.data()));
  int64_t block = 0;
  // Text that does not parse gives block 0, which TDBFMemo::Read hands back as an empty memo with
  // no problem.
  return TryStrToInt64(text, block) ? block : 0;
}
}  // namespace

std::string TDBFRead::ErrorText(int code) {
  switch (code) {
    case dbfFileIsEmpty: return "File is empty!";
    case dbfFileNameNotAssigned: return "File name not assigned!";
    case dbfFileNotFound: return "File not found!";
    case dbfFileCreateError: return "File create error!";
    case dbfFileOpenError: return "File open error";
    case dbfFileSeekError: return "File seek error!";
    case dbfFileReadError: return "File read error!";
    case dbfFileWriteError: return "File write error!";
    case dbfOutOfMemory: return "Out of memory!";
    case dbfTableFileInvalid: return "Table file is invalid!";
    case dbfDescriptorListError: return "Error creating field descriptor list!";
    case dbfOutOfRange: return "Out of range!";
    default: return "Unknown error!";
  }
}

std::string TDBFRead::TableFileName(const std::string& fileName) {
  size_t dot = ExtensionDot(fileName);
  if (dot == std::string::npos) return fileName + ".DBF";
  std::string ext = fileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  // The comparison ignores case, so "people.Dbf" is kept as given, while "people.txt" becomes
  // "people.DBF".
  return ext == ".dbf" ? fileName : fileName.substr(0, dot) + ".DBF";
}

std::string TDBFRead::MemoFileName(const std::string& fileName, uint8_t version) {
  // Only version 0x83 has a ".dbt" memo; every other version byte, 0 included, gives ".fpt".
  return fileName.substr(0, ExtensionDot(fileName)) + (version == kDbtVersion ? ".dbt" : ".fpt");
}

std::vector<std::string> TDBFRead::FilesOfTable(const std::string& fileName) {
  const std::string table = TableFileName(fileName);
  // Version 0 stands for any version that is not the .dbt one, so both memo names are listed.
  return {table, MemoFileName(table, kDbtVersion), MemoFileName(table, 0)};
}

void TDBFRead::Fail(int code) {
  lastError_ = code;
  throw Exception(ErrorText(code));
}

TDBFRead::TDBFRead(const std::string& fileName) : fileName_(TableFileName(fileName)) {
  if (!file_.Open(fileName_)) {
    std::error_code error;
    // A file that is not there gets the bare message; one that is there but will not open also
    // gets its path and the reader's reason.
    if (!std::filesystem::exists(fileName_, error)) Fail(dbfFileOpenError);
    lastError_ = dbfFileOpenError;  // a file that is there says why it cannot be opened
    throw Exception(ErrorText(dbfFileOpenError) + ": " + fileName_ + ": " + file_.OpenError());
  }
  unsigned char header[kHeaderSize];
  int64_t got = file_.ReadAt(0, header, sizeof header);
  // ready_ and hasDescriptors_ stay false for an empty file, so FieldCount gives -1, EndOfTable is
  // true and ReadFieldValue fails as out of range.
  if (got == 0) {
    lastError_ = dbfFileIsEmpty;
    return;
  }
  // A negative count is a read failure, while a count below 32 is a header cut short.
  if (got < 0) Fail(dbfFileReadError);
  if (got < kHeaderSize) Fail(dbfTableFileInvalid);
  version_ = header[0];
  languageDriver_ = header[kLanguageDriverOffset];
  // The default decoder is kept when the byte names no code page or names the one it already
  // decodes.
  if (int codePage = DbfCodePage(languageDriver_); codePage != 0 && codePage != decoder_->CodePage())
    decoder_ = std::make_unique<TCodePageDecoder>(codePage);
  recordCount_ = Le32(header + 4);
  uint16_t headerLength = Le16(header + 8);
  hasDescriptors_ = true;
  ReadDescriptors(headerLength);

  for (auto& field : fields_) {
    field.Offset = static_cast<int>(fieldBytes_);
    fieldBytes_ += static_cast<size_t>(field.Length);
  }
  // A header record length above the fields' sum means padding after them, which is skipped.
  recordLength_ = std::max<int>(Le16(header + 10), 1 + static_cast<int>(fieldBytes_));
  recordCopy_.resize(static_cast<size_t>(recordLength_));
  // record_ points into the copy before any record is read, so it is never null.
  record_ = recordCopy_.data() + 1;
  nextRecordOffset_ = headerLength;
  ready_ = true;
  // The memo name is built from the constructor's argument, not from fileName_.
  memo_.Open(MemoFileName(fileName, version_), version_ == kDbtVersion ? TMemoKind::mkDbt : TMemoKind::mkFpt);
}

// Header length div 32 - 1 descriptor slots, ended early by the descriptor terminator: some tables
// keep more than the descriptors in their header.
void TDBFRead::ReadDescriptors(uint16_t headerLength) {
  // With a header length of 97 there are 97 / 32 - 1 = 2 slots: 32 header bytes, two descriptors
  // and a terminator byte.
  int slots = headerLength / kDescriptorSize - 1;
  for (int i = 0; i < slots; ++i) {
    unsigned char d[kDescriptorSize];
    if (file_.ReadAt(kHeaderSize + int64_t{i} * kDescriptorSize, d, sizeof d) != sizeof d)
      Fail(dbfFileReadError);
    if (d[0] == kDescriptorEnd) break;
    TDescriptor field;
    // The name fills at most the first 10 bytes and stops at the first NUL.
    std::string_view name(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 10));
    // A name is matched, not stored: one that is no text in the code page is read as latin1.
    if (!decoder_->Append(name, field.Name)) {
      // The failed Append may have left part of a name behind, so it is cleared before the latin1
      // retry.
      field.Name.clear();
      TCodePageDecoder().Append(name, field.Name);
    }
    while (!field.Name.empty() && field.Name.back() == ' ') field.Name.pop_back();
    while (!field.Name.empty() && field.Name.front() == ' ') field.Name.erase(0, 1);
    for (char& c : field.Name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);  // ASCII letters only: the name is UTF-8
    field.Type = static_cast<char>(std::toupper(d[11]));
    field.Memo = IsMemoType(field.Type);
    field.Length = d[16];
    field.Decimals = d[17];
    fields_.push_back(std::move(field));
  }
}

std::string TDBFRead::FieldName(int index) const {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return {};
  return fields_[static_cast<size_t>(index)].Name;
}

char TDBFRead::FieldType(int index) const {
  if (!ready_ || index < 0 || index >= static_cast<int>(fields_.size())) return '\0';
  return fields_[static_cast<size_t>(index)].Type;
}

int TDBFRead::FieldLength(int index) const {
  if (!ready_ || index < 0 || index >= static_cast<int>(fields_.size())) return 0;
  return fields_[static_cast<size_t>(index)].Length;
}

bool TDBFRead::ReadsFieldType(char type) {
  // The '\0' test matters because strchr also finds the string's terminating NUL.
  return type != '\0' && std::strchr("CNFDLMGP", type) != nullptr;
}

bool TDBFRead::IsMemoType(char type) { return type == 'M' || type == 'G' || type == 'P'; }

void TDBFRead::ReadMemoAsStored(int index) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) Fail(dbfOutOfRange);
  fields_[static_cast<size_t>(index)].MemoAsStored = true;
}

bool TDBFRead::EndOfTable() const {
  if (!ready_ || fields_.empty() || nextRecord_ > recordCount_) return true;
  // What follows the last whole record: nothing, the end-of-file marker, or a record cut short.
  return file_.Size() - nextRecordOffset_ < recordLength_;
}

void TDBFRead::NextRecord() {
  // Peek gives null when the read-ahead window cannot supply the whole record; the record is then
  // copied with ReadAt.
  const char* record = file_.Peek(nextRecordOffset_, recordCopy_.size());
  int64_t got = static_cast<int64_t>(recordCopy_.size());
  if (record == nullptr) {
    got = file_.ReadAt(nextRecordOffset_, recordCopy_.data(), recordCopy_.size());
    if (got < 0) Fail(dbfFileReadError);
    // Fewer bytes than the file held when it was opened: it was cut short meanwhile.
    if (got < static_cast<int64_t>(recordCopy_.size()) && file_.Changed())
      throw Exception("Cannot read file " + fileName_ + ": " + FileChangedWhileRead);
    record = recordCopy_.data();
  }
  deleted_ = got > 0 && record[0] == '*';
  record_ = record + 1;
  // If 12 of 16 bytes are read, recordBytes_ is 11, and with 15 field bytes recordCut_ is set.
  recordBytes_ = got > 0 ? static_cast<size_t>(got) - 1 : 0;
  recordCut_ = recordBytes_ < fieldBytes_;
  highBytes_ = TCodePageDecoder::HighByteSpan(std::string_view(record_, recordBytes_));
  // The offset moves on by the full record length, padding included, even after a short read.
  nextRecordOffset_ += recordLength_;
  ++nextRecord_;
}

std::string_view TDBFRead::MemoValue(std::string_view blockNumber, const TDescriptor& field, bool asStored) {
  if (!memo_.Read(BlockNumber(blockNumber, version_), memoText_, asStored)) {
    // The failure message is moved out, and memoText_ is cleared so the returned view is empty and
    // not a moved-from string.
    valueProblem_ = std::move(memoText_);
    memoText_.clear();
    return memoText_;
  }
  // Stored bytes come from the memo buffer unchanged; otherwise the view points into decoded_ or
  // is empty.
  return asStored ? memoText_ : Decoded(memoText_, field);
}

std::string_view TDBFRead::MemoText(int index) {
  if (!ready_ || index < 0 || index >= static_cast<int>(fields_.size()) || !fields_[static_cast<size_t>(index)].Memo)
    Fail(dbfOutOfRange);
  valueProblem_.clear();
  const TDescriptor& field = fields_[static_cast<size_t>(index)];
  const size_t offset = static_cast<size_t>(field.Offset);
  size_t length = static_cast<size_t>(field.Length);
  // A cut record shortens the slice: a field at offset 10 of length 5 with 11 bytes present keeps
  // 1 byte, and one starting past them keeps none.
  if (recordCut_) length = offset < recordBytes_ ? std::min(length, recordBytes_ - offset) : 0;
  return MemoValue(std::string_view(record_ + offset, length), field, false);
}

std::string_view TDBFRead::Undecodable(const TDescriptor& field) {
  // The view returned is empty, so the caller sees the value as missing and reads the reason from
  // ValueProblem.
  valueProblem_ = Format("the text of field %s is not valid in code page %d", field.Name.c_str(), decoder_->CodePage());
  return {};
}

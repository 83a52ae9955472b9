#pragma once
// The text source: fixed-width text (Delimiter #0; a map entry "position;size" in characters,
// position from 0) and delimited text (a map entry is the field number from 1; Quote #0 for none).
// The file is decoded into UTF-8 (text_file_reader.h); a row that holds a byte sequence not valid
// in the file's encoding, or a quoted value that never closes, fails with a message naming the line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import/engine/import.h"
#include "platform/text_file_reader.h"

class TQImportASCII : public TQImport {
 public:
  TQImportASCII();

  // Characters of the text, any of Unicode; 0 for none.
  char32_t Delimiter;
  char32_t Quote = U'"';

  bool IsValidMapSource(const std::string& source) const override;
  void LoadSettings(TIniFile& ini) override;
  void SaveSettings(TIniFile& ini) const override;

 protected:
  void ValidateSettings() override;
  void OpenSource() override;
  bool HasMoreRows() override;
  bool SkipCurrentRow() override;
  void ReadSourceRow() override;
  int ProcessRow() override;
  void NextSourceRow() override {}
  void CloseSource() override;

 private:
  // Where a column's value comes from: a field number, or a position and a size.
  struct TMapEntry {
    bool Mapped = false;
    int FieldNumber = 0;
    int Position = 0;
    int Size = 0;
    TQImportCol* Col = nullptr;  // the row-buffer column that takes the value
  };
  bool ParseMapEntry(const std::string& entry, TMapEntry& result) const;
  void ReadRow();
  void ReadQuotedRowOn();  // the lines after the first of a row whose quoted value holds line ends
  void SetEncodingFailure(int64_t line);  // the line is not valid in the file's encoding

  std::unique_ptr<TTextFileReader> reader_;
  // The row's text: one line, more when a quoted value holds line ends. It views the reader's block
  // (valid until the next row is read), or line_ when the row had to be put together there.
  std::string_view rowText_;
  std::string line_;
  std::vector<std::string_view> fields_;  // of delimited text: views of rowText_ or unquoted_
  std::string unquoted_;                  // the fields whose doubled quotes became single ones
  // The line (from 1, header lines counted) where the row in line_ starts: what a failed row's place
  // names.
  int64_t rowStartLine_ = 0;
  std::string rowFailure_;           // why the row in line_ fails; empty when it does not
  bool quoteNeverCloses_ = false;    // the row runs to the end of the file
  int failedRowCount_ = 1;           // the lines that the failing row stands for
  int skippedLines_ = 0;
  std::vector<TMapEntry> entries_;  // per row-buffer column
};

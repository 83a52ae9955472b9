#pragma once
// The text source: fixed-width text (Delimiter #0; a map entry "position;size", position from 0)
// and delimited text (a map entry is the field number from 1; Quote #0 for none).
#include <memory>
#include <string>
#include <vector>

#include "import/engine/import.h"
#include "platform/text_file_reader.h"

class TQImportASCII : public TQImport {
 public:
  TQImportASCII();

  char Delimiter;
  char Quote = '"';

  bool IsValidMapSource(const std::string& source) const override;
  void LoadSettings(TIniFile& ini) override;
  void SaveSettings(TIniFile& ini) const override;

 protected:
  void ValidateSettings() override;
  void OpenSource() override;
  bool HasMoreRows() override;
  bool SkipCurrentRow() override;
  void ReadSourceRow() override;
  void NextSourceRow() override {}
  void CloseSource() override;

 private:
  // Where a column's value comes from: a field number, or a position and a size.
  struct TMapEntry {
    bool Mapped = false;
    int FieldNumber = 0;
    int Position = 0;
    int Size = 0;
  };
  bool ParseMapEntry(const std::string& entry, TMapEntry& result) const;

  std::unique_ptr<TTextFileReader> reader_;
  std::string line_;
  std::vector<std::string> fields_;
  int skippedLines_ = 0;
  // Lines of the file read so far, and the line (from 1) where the row in line_ starts: what a
  // failed row's place names. A reader that takes more than one line for a row counts them all.
  int64_t linesRead_ = 0;
  int64_t rowStartLine_ = 0;
  std::vector<TMapEntry> entries_;  // per row-buffer column
};

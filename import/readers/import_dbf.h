#pragma once
// The DBF source of the import component. A map line's source part is the name of a table field
// (any letter case). Every record is read whole, mapped or not, to stay in step with the file.
#include <memory>
#include <vector>

#include "import/engine/import.h"
#include "import/readers/dbf_read.h"

class TQImportDBF : public TQImport {
 public:
  TQImportDBF() = default;

  bool SkipDeleted = true;

  void LoadSettings(TIniFile& ini) override;
  void SaveSettings(TIniFile& ini) const override;

 protected:
  void PrepareImport() override;
  void OpenSource() override;
  bool HasMoreRows() override;
  bool SkipCurrentRow() override { return false; }
  void ReadSourceRow() override;
  // The leading records to skip and deleted records are passed over here, after they were read.
  int ProcessRow() override;
  void NextSourceRow() override {}
  void CloseSource() override;
  void CompleteImport() override;

 private:
  std::unique_ptr<TDBFRead> reader_;
  // A row-buffer column that a table field fills; a field fills one for every map line naming it.
  struct TFieldTarget {
    int Column = -1;
    bool IsDate = false;
    bool IsNumber = false;  // written with "." whatever the run's decimal separator
    bool AsStored = false;  // a memo into a column that takes bytes: untrimmed, as the memo file holds it
  };
  std::vector<TFieldTarget> targets_;  // in table field order; of a field, those AsStored first
  std::vector<size_t> fieldTargets_;   // per table field, its first target; one more entry ends the last
  bool shortfallReported_ = false;
};

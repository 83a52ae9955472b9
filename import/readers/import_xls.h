#pragma once
// The MS Excel source of the import component. A map line's source part is a cell-range text: the
// cells whose values form that field's column. The first worksheet is read once before the rows;
// row N of the import takes the N-th cell of every field's set.
#include <cstdint>
#include <string>
#include <vector>

#include "import/engine/import.h"
#include "import/readers/xls_cell_texts.h"

enum TQImportRange { qirMax, qirMin };

class TQImportXLS : public TQImport {
 public:
  TQImportXLS() = default;

  int SkipFirstCols = 0;  // worksheet columns 1..N are left out of every cell range
  TQImportRange ImportRange = qirMax;  // rows: as many as the largest set (qirMax) or the smallest

  void LoadSettings(TIniFile& ini) override;
  void SaveSettings(TIniFile& ini) const override;

 protected:
  void PrepareImport() override;
  void OpenSource() override;
  bool HasMoreRows() override { return rowIndex_ <= lastRowIndex_; }
  bool SkipCurrentRow() override { return false; }
  void ReadSourceRow() override;
  void NextSourceRow() override { ++rowIndex_; }
  void CloseSource() override { RequestFinalCommit(); }
  void CompleteImport() override;

 private:
  void LoadCells();

  TXLSCellTexts cells_;  // the cells of every map line's cell ranges, in map order
  std::vector<int> columnLines_;  // the map line of each row-buffer column, -1 for none
  int maxCount_ = 0;
  int minCount_ = 0;
  int lastRowIndex_ = -1;
  int rowIndex_ = 0;
};

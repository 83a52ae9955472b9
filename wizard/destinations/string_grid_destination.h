#pragma once
// wizard/destinations/: the wizard's controls as an import's on-screen destinations (the string grid
// and the list view) and the settings keys of the string grid.
//
// The wizard's string grid as an import's string grid. It lives as the grid's child and goes with
// it, which clears an import's link to it.
#include <QObject>
#include <string>

#include "import/engine/screen_destinations.h"

class TStringGrid;

class TStringGridAdapter : public QObject, public TStringGridDestination {
 public:
  explicit TStringGridAdapter(TStringGrid* grid);

  int ColCount() const override;
  int RowCount() const override;
  void SetRowCount(int count) override;
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  void DeleteRow(int row) override;

 private:
  TStringGrid* grid_;
};

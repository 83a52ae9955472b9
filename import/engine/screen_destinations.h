#pragma once
// What the import needs of the on-screen destinations of the graphical build: a data-aware grid, a
// list view and a string grid. The engine knows them only through these interfaces; the wizard
// implements them over its widgets. Each is a component, so that an import linked to one hears of
// its destruction.
#include <string>

#include "platform/component.h"

class TDataSet;
class TField;

// A grid that shows a dataset through columns, each with a title caption and a field.
class TDBGridDestination : public TComponent {
 public:
  virtual TDataSet* GridDataSet() const = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnTitle(int column) const = 0;
  // The column's field in the grid's dataset; null when the dataset lacks it or is closed.
  virtual TField* ColumnField(int column) const = 0;
};

// A list of items under column captions: column 0 is an item's caption, column k its sub-item k - 1.
class TListViewDestination : public TComponent {
 public:
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnCaption(int column) const = 0;
  virtual int ItemCount() const = 0;
  // Empty for a column beyond the item's sub-items.
  virtual std::string ItemText(int item, int column) const = 0;
  virtual void SetItemText(int item, int column, const std::string& text) = 0;
  // Appends an item with an empty caption and `subItems` empty sub-items; answers its index.
  virtual int AddItem(int subItems) = 0;
  virtual void DeleteItem(int item) = 0;
  // Repainting waits between the two.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

// A table of texts addressed by (column, row) from 0, fixed rows and columns included.
class TStringGridDestination : public TComponent {
 public:
  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  // Grows or shrinks the grid at its end.
  virtual void SetRowCount(int count) = 0;
  virtual std::string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  // Removes the row: every row below moves up by one and the grid shrinks by one row.
  virtual void DeleteRow(int row) = 0;
};

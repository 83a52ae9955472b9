// Imports of delimited text and sheets into the on-screen destinations on the offscreen platform: the
// string grid, the list view (a QTreeWidget) and the data-aware grid over an in-memory table; rows
// that fail there, their check messages, their links, and the settings file with the wizard's grid
// keys.
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/readers/import_ascii.h"
#include "import/readers/import_xls.h"
#include "platform/ini_file.h"
#include "tests/import/engine/temp_text_file.h"
#include "tests/import/readers/biff_builder.h"
#include "tests/support/memory_dataset.h"
#include "tests/wizard/wizard_test_main.h"
#include "wizard/destinations/grid_settings.h"
#include "wizard/destinations/list_view_destination.h"
#include "wizard/destinations/string_grid_destination.h"
#include "wizard/widgets/db_grid.h"
#include "wizard/widgets/string_grid.h"

namespace {

using TRows = std::vector<std::string>;

// Copies the rows in order into a TStringList, the form SetMap and SetKeyColumns take.
TStringList Lines(const TRows& rows) {
  TStringList lines;
  for (const std::string& row : rows) lines.Add(row);
  return lines;
}

// Runs `import` over `source`; answers the failure message, empty when none.
std::string Run(TQImport& import, const std::string& source) {
  // The temporary file lives in this scope, so it still exists for the whole of Execute and for
  // the catch below.
  TempTextFile file(source);
  import.SetFileName(file.Path());
  // A failure thrown as std::exception becomes the returned text, so a case can compare the exact
  // message with QCOMPARE.
  try {
    import.Execute();
  } catch (const std::exception& error) {
    return error.what();
  }
  // An empty answer stands for a run that threw nothing; row errors logged with ErrorLog do not
  // show up here.
  return {};
}

// A grid of three columns: the caption row 0 (id, Name, note) over the rows 1 to 4.
std::unique_ptr<TStringGrid> PeopleGrid() {
  // With no fixed columns, each of the three columns holds cells filled from the rows below.
  auto grid = std::make_unique<TStringGrid>(nullptr, "StringGrid1");
  grid->SetFixedCols(0);
  grid->SetColCount(3);
  grid->SetRowCount(5);
  // Each row string is split on '|' into its three cells; row 0 holds the captions that the tests
  // select with GridCaptionRow = 0.
  const TRows rows = {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d"};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) grid->SetCell(c, r, QString::fromStdString(rows[r]).split('|')[c].toStdString());
  return grid;
}

// Joins each grid row's cells with '|', the same form as the expected rows, so an empty cell shows
// as two bars in a row, as in "y||x".
TRows GridRows(const TStringGrid& grid) {
  TRows rows;
  for (int r = 0; r < grid.RowCount(); ++r) {
    std::string row;
    // The bar goes only before columns after the first, so a row never starts with one.
    for (int c = 0; c < grid.ColCount(); ++c) row += (c ? "|" : "") + grid.Cell(c, r);
    rows.push_back(row);
  }
  return rows;
}

// A list view under the captions ID, Name and Note holding two items.
std::unique_ptr<QTreeWidget> PeopleList() {
  auto view = std::make_unique<QTreeWidget>();
  view->setObjectName("ListView1");
  // The captions differ in letter case from the map names used in listView ("id", "name", "NOTE"),
  // so those cases only pass if the list view matches captions without regard to case.
  view->setHeaderLabels({"ID", "Name", "Note"});
  // addTopLevelItem gives the tree widget ownership of the item, so the items go when the view is
  // destroyed.
  view->addTopLevelItem(new QTreeWidgetItem(QStringList{"a1", "Ann", "x"}));
  view->addTopLevelItem(new QTreeWidgetItem(QStringList{"b2", "Bob", "y"}));
  return view;
}

// Renders each top-level item as its column texts joined with '|', matching the expected rows of
// the list view cases.
TRows ListRows(const QTreeWidget& view) {
  TRows rows;
  for (int i = 0; i < view.topLevelItemCount(); ++i) {
    QStringList texts;
    for (int c = 0; c < view.columnCount(); ++c) texts << view.topLevelItem(i)->text(c);
    rows.push_back(texts.join('|').toStdString());
  }
  return rows;
}

// Collects each table row's text, one entry per row in table order, for comparison with the '|'
// rows the dbGrid cases expect.
TRows TableRows(const TMemoryDataSet& table) {
  TRows rows;
  for (int i = 0; i < table.RowCount(); ++i) rows.push_back(table.RowText(i));
  return rows;
}

// A sheet of the rows "id|name|note" in columns A to C. The note LATE becomes a date cell outside the
// calendar, a value the source cannot give, which fails its row before anything is written.
std::string Sheet(const TRows& rows) {
  std::string cells;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const QStringList texts = QString::fromStdString(rows[r]).split('|');
    // Columns A and B are always written as label cells from the first two fields.
    cells += biff::Label(r, 0, texts[0].toStdString()) + biff::Label(r, 1, texts[1].toStdString());
    // Only the note "LATE" becomes a number cell; it uses format index 1, the second format record
    // added below, so that cell reads as the out-of-range date described above.
    cells += texts[2] == "LATE" ? biff::Number(r, 2, 1, 3e6) : biff::Label(r, 2, texts[2].toStdString());
  }
  // The two format records are added in this order so that index 0 and index 1 mean what the cells
  // above refer to.
  return biff::CompoundFile(biff::Workbook(biff::Xf(0) + biff::Xf(14), cells));
}

// Map lines that take the three sheet columns of `rows` rows into the destination columns `names`.
TStringList SheetMap(const std::vector<std::string>& names, int rows) {
  TStringList map;
  // One line per column, for example names[0] = "id" and rows = 4 give "id=A1-A4", and the third
  // column gives a line ending "=C1-C4".
  for (int c = 0; c < 3; ++c) map.Add(names[c] + "=" + std::string(1, char('A' + c)) + "1-" + char('A' + c) + std::to_string(rows));
  return map;
}

// Destinations that refuse the text "bad" once the columns before it are written: a row that fails
// in a later column.
class TRefusingListView : public TListViewAdapter {
 public:
  using TListViewAdapter::TListViewAdapter;
  // The throw comes before the base call, so the refused column stays unwritten while the columns
  // written earlier for that row stay written.
  void SetItemText(int item, int column, const std::string& text) override {
    if (text == "bad") throw std::runtime_error("the view refuses bad");
    TListViewAdapter::SetItemText(item, column, text);
  }
};

class TRefusingStringGrid : public TStringGridAdapter {
 public:
  using TStringGridAdapter::TStringGridAdapter;
  // Same as the list view: earlier columns of the row are already in the grid when "bad" is
  // refused.
  void SetCell(int col, int row, const std::string& text) override {
    if (text == "bad") throw std::runtime_error("the grid refuses bad");
    TStringGridAdapter::SetCell(col, row, text);
  }
};

// Puts each row on its own line for the failure text that QVERIFY2 prints.
QString Joined(const TRows& rows) { return QString::fromStdString([&] {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}()); }

}  // namespace

class ScreenDestinationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs initTestCase once, before the first test slot.
  void initTestCase() { RegisterGridSettings(); }

  void stringGrid() {
    struct Case {
      const char* name;
      TQImportMode mode;
      int startRow;
      TRows map;
      TRows keys;
      std::string source;
      TRows expected;
      std::function<void(TStringGrid&)> setup;
    };
    // Each map line is destination column number = source field, as the numbered case shows: "2=1"
    // and "0=2" over "x,y" put x in column 2 and y in column 0, which gives "y||x".
    const TRows byNumber = {"0=1", "1=2", "2=3"};
    // Names the columns by the captions in row 0 instead of by number.
    const TRows byCaption = {"id=1", "Name=2", "note=3"};
    // Start row -1 begins at the last row: row 4 "4|dee|d" is overwritten by 9,x,y and a sixth row
    // is added for 8,z,w. Start rows 6 and 10000000 both append after row 4, so the grid grows by
    // one row per record.
    const Case cases[] = {
        {"last row, then a new one", qimInsertAll, -1, byNumber, {}, "9,x,y\n8,z,w\n",
         {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "9|x|y", "8|z|w"}, {}},
        {"over rows from the start row, growing", qimInsertAll, 1, byNumber, {}, "5,e,e\n6,f,f\n7,g,g\n8,h,h\n9,i,i\n",
         {"id|Name|note", "5|e|e", "6|f|f", "7|g|g", "8|h|h", "9|i|i"}, {}},
        {"a start row beyond the grid is its row count", qimInsertAll, 6, byNumber, {}, "9,x,y\n",
         {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d", "9|x|y"}, {}},
        {"a start row far beyond grows the grid row by row", qimInsertAll, 10000000, byNumber, {}, "9,x,y\n8,u,v\n",
         {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d", "9|x|y", "8|u|v"}, {}},
        {"a number names its column whatever the captions", qimInsertAll, 5, {"2=1", "0=2"}, {}, "x,y\n",
         {"2|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d", "y||x"},
         [](TStringGrid& grid) { grid.SetCell(0, 0, "2"); }},
        {"captions name columns; the caption row is no record", qimUpdateOrInsert, 5, byCaption, {"Name"},
         "7,Name,n\n8,BOB,b2\n", {"id|Name|note", "1|ann|a", "8|BOB|b2", "3|cy|c", "4|dee|d", "7|Name|n"}, {}},
        {"delete moves the rows below up", qimDelete, -1, byCaption, {"id"}, "2\n9\n",
         {"id|Name|note", "1|ann|a", "3|cy|c", "4|dee|d"}, {}},
        {"a key column without a value finds nothing", qimUpdateOrInsert, 5, {"id=1", "Name=2"}, {"id", "note"},
         "1,ANN\n", {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d", "1|ANN|"}, {}},
        {"insert new: a found row does not move new records", qimInsertNew, 5, byCaption, {"id"}, "2,bob,b\n7,gus,g\n",
         {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d", "7|gus|g"}, {}},
        {"update or insert: an edit does not move new records", qimUpdateOrInsert, 5, byCaption, {"id"},
         "2,BOB,bb\n7,gus,g\n8,hal,h\n",
         {"id|Name|note", "1|ann|a", "2|BOB|bb", "3|cy|c", "4|dee|d", "7|gus|g", "8|hal|h"}, {}},
        {"delete or insert: a deletion above moves new records up", qimDeleteOrInsert, 5, byCaption, {"id"},
         "2,x,x\n7,gus,g\n", {"id|Name|note", "1|ann|a", "3|cy|c", "4|dee|d", "7|gus|g"}, {}},
    };
    // Each case starts from a new five-row grid, so no case sees another's edits.
    for (const Case& c : cases) {
      auto grid = PeopleGrid();
      // Setup runs before the grid is linked, so changes such as the numeric caption "2" are
      // already in place when the import reads captions.
      if (c.setup) c.setup(*grid);
      TQImportASCII import;
      import.ImportDestination = qidStringGrid;
      import.SetStringGrid(new TStringGridAdapter(grid.get()));
      import.GridCaptionRow = 0;
      import.GridStartRow = c.startRow;
      import.ImportMode = c.mode;
      import.SetMap(Lines(c.map));
      import.SetKeyColumns(Lines(c.keys));
      import.ErrorLog = true;
      // A case passes only on a clean run: nothing thrown here and no logged row errors on the
      // next line.
      QCOMPARE(Run(import, c.source), std::string());
      QVERIFY2(import.Errors().Count() == 0, c.name);
      // On a mismatch the message lists the actual rows, one per line.
      QVERIFY2(GridRows(*grid) == c.expected, qPrintable(QString(c.name) + ":\n" + Joined(GridRows(*grid))));
    }
  }

  // Row 0 holds "Name", so "name" is not found: grid captions are matched with case counting. With
  // no caption row, even the exact "Name" fails.
  void stringGridCaptionsCountCase() {
    auto grid = PeopleGrid();
    TQImportASCII import;
    import.ImportDestination = qidStringGrid;
    import.SetStringGrid(new TStringGridAdapter(grid.get()));
    import.GridCaptionRow = 0;
    import.SetMap(TStringList{"name=1"});
    QCOMPARE(Run(import, "x\n"), std::string("Column name is defined in the MAP is not found in the import destination"));
    import.GridCaptionRow = -1;  // without a caption row only numbers name columns
    import.SetMap(TStringList{"Name=1"});
    QCOMPARE(Run(import, "x\n"), std::string("Column Name is defined in the MAP is not found in the import destination"));
  }

  void listView() {
    struct Case {
      const char* name;
      TQImportMode mode;
      std::string source;
      TRows expected;
    };
    // "B2" finds the item "b2" and its text is replaced with the source's letter case; "c3"
    // matches no item, and in update mode nothing is added for it.
    const Case cases[] = {
        {"update by key, case ignored; an unknown key adds nothing", qimUpdate, "B2,Robert,r\nc3,Cy,c\n",
         {"a1|Ann|x", "B2|Robert|r"}},
        {"insert", qimInsertAll, "c3,Cy,z\n", {"a1|Ann|x", "b2|Bob|y", "c3|Cy|z"}},
        {"delete", qimDelete, "A1,,\nzz,,\n", {"b2|Bob|y"}},
        {"update or insert", qimUpdateOrInsert, "a1,Anna,x2\nd4,Dee,\n", {"a1|Anna|x2", "b2|Bob|y", "d4|Dee|"}},
    };
    for (const Case& c : cases) {
      auto view = PeopleList();
      TQImportASCII import;
      import.ImportDestination = qidListView;
      import.SetListView(new TListViewAdapter(view.get()));
      import.ImportMode = c.mode;
      import.SetMap(TStringList{"id=1", "name=2", "NOTE=3"});
      import.SetKeyColumns(TStringList{"Id"});
      // Records, at each imported record, whether the view was repainting.
      std::vector<bool> updatesDuringRun;
      import.OnImportRecord = [&](TQImport*) { updatesDuringRun.push_back(view->updatesEnabled()); };
      QCOMPARE(Run(import, c.source), std::string());
      QVERIFY2(ListRows(*view) == c.expected, qPrintable(QString(c.name) + ":\n" + Joined(ListRows(*view))));
      // The non-empty check keeps this from passing when no record was seen; every record must
      // find updates switched off.
      QVERIFY2(!updatesDuringRun.empty() && updatesDuringRun == std::vector<bool>(updatesDuringRun.size(), false),
               c.name);
      // After the run, updates are switched back on.
      QVERIFY2(view->updatesEnabled(), c.name);
    }
  }

  // A row that fails takes back the item it added; an item it edited stays as the failure left it.
  void listViewFailedRows() {
    struct Case {
      const char* name;
      TQImportMode mode;
      TRows source;
      TRows expected;
      int errors;
    };
    // First case: d4 fails in the source before any write, so it never adds an item; f6 fails at
    // the view after its id and name were written, and its item is removed. That gives 2 errors.
    // Second case: a1 fails before writing and stays as it was; b2 keeps "Bobby" because note was
    // refused after it; g7, a new item, is removed.
    const Case cases[] = {
        {"insert: only the failing rows' items go, the others keep texts and order", qimInsertAll,
         {"c3|Cy|z", "d4|Dee|LATE", "e5|Eve|w", "f6|Fay|bad"}, {"a1|Ann|x", "b2|Bob|y", "c3|Cy|z", "e5|Eve|w"}, 2},
        {"update or insert: edited items stay, failed new ones go", qimUpdateOrInsert,
         {"a1|Anna|LATE", "b2|Bobby|bad", "g7|Gus|bad", "h8|Hal|v"}, {"a1|Ann|x", "b2|Bobby|y", "h8|Hal|v"}, 3},
        {"delete or insert: a failed new item after a deletion", qimDeleteOrInsert, {"a1||", "c3|Cy|LATE", "d4|Dee|d"},
         {"b2|Bob|y", "d4|Dee|d"}, 1},
    };
    for (const Case& c : cases) {
      auto view = PeopleList();
      // The ".xls" suffix names the sheet file that TQImportXLS reads.
      TempTextFile sheet(Sheet(c.source), ".xls");
      TQImportXLS import;
      import.ImportDestination = qidListView;
      import.SetListView(new TRefusingListView(view.get()));
      import.ImportMode = c.mode;
      import.SetFileName(sheet.Path());
      import.SetMap(SheetMap({"id", "name", "NOTE"}, static_cast<int>(c.source.size())));
      import.SetKeyColumns(TStringList{"Id"});
      import.ErrorLog = true;
      // The error handler finds the items as the last good row left them.
      int itemsAfterLastRow = view->topLevelItemCount();
      // For each error, the change in item count since the last good row; 0 means the failed row's
      // item was already gone.
      std::vector<int> itemsAtErrors;
      import.OnImportRecord = [&](TQImport*) { itemsAfterLastRow = view->topLevelItemCount(); };
      import.OnImportError = [&](TQImport*) { itemsAtErrors.push_back(view->topLevelItemCount() - itemsAfterLastRow); };
      // Execute answers true even with row errors, because ErrorLog records them instead of
      // stopping.
      QVERIFY2(import.Execute(), c.name);
      QVERIFY2(ListRows(*view) == c.expected, qPrintable(QString(c.name) + ":\n" + Joined(ListRows(*view))));
      QVERIFY2(import.Errors().Count() == c.errors, c.name);
      // Every source row either imports or logs one error.
      QCOMPARE(import.ImportedCount(), static_cast<int>(c.source.size()) - c.errors);
      QVERIFY2(itemsAtErrors == std::vector<int>(c.errors, 0), c.name);
    }
  }

  // The same for the string grid: the rows that a failed new record grew the grid by go again, and
  // the next new record takes its place.
  void stringGridFailedRows() {
    struct Case {
      const char* name;
      TQImportMode mode;
      int startRow;
      TRows source;
      TRows expected;
      int errors;
    };
    const TRows people = {"id|Name|note", "1|ann|a", "2|bob|b", "3|cy|c", "4|dee|d"};
    // Appends the new rows after the five starting grid rows.
    const auto plus = [&](const TRows& rows) {
      TRows all = people;
      all.insert(all.end(), rows.begin(), rows.end());
      return all;
    };
    // First case: 5 takes row 5, 6 fails in the source, 7 takes row 6, and 8 fails at "bad" after
    // writing id and Name, so its row goes. Third case: 5 fails at start row 1, and 6 overwrites
    // row 1. Fourth: 2 writes "BOB" and is refused at note, so the row reads "2|BOB|b".
    const Case cases[] = {
        {"new rows after the grid: none kept for the failing ones", qimInsertAll, 5,
         {"5|eve|e", "6|fay|LATE", "7|gus|g", "8|hal|bad"}, plus({"5|eve|e", "7|gus|g"}), 2},
        {"a start row beyond the grid: a failed row grows nothing", qimInsertAll, 7, {"9|x|LATE"}, people, 1},
        {"over existing rows: the next new record takes the failed one's row", qimInsertAll, 1, {"5|e|LATE", "6|f|f"},
         {"id|Name|note", "6|f|f", "2|bob|b", "3|cy|c", "4|dee|d"}, 1},
        {"update or insert: an edited row stays as the failure left it", qimUpdateOrInsert, 5,
         {"2|BOB|bad", "9|nan|LATE", "3|CY|c3"}, {"id|Name|note", "1|ann|a", "2|BOB|b", "3|CY|c3", "4|dee|d"}, 2},
    };
    for (const Case& c : cases) {
      auto grid = PeopleGrid();
      // A new sheet is built from each case's rows.
      TempTextFile sheet(Sheet(c.source), ".xls");
      TQImportXLS import;
      import.ImportDestination = qidStringGrid;
      import.SetStringGrid(new TRefusingStringGrid(grid.get()));
      import.GridCaptionRow = 0;
      import.GridStartRow = c.startRow;
      import.ImportMode = c.mode;
      import.SetFileName(sheet.Path());
      import.SetMap(SheetMap({"id", "Name", "note"}, static_cast<int>(c.source.size())));
      import.SetKeyColumns(TStringList{"id"});
      import.ErrorLog = true;
      QVERIFY2(import.Execute(), c.name);
      QVERIFY2(GridRows(*grid) == c.expected, qPrintable(QString(c.name) + ":\n" + Joined(GridRows(*grid))));
      QVERIFY2(import.Errors().Count() == c.errors, c.name);
    }
  }

  void dbGrid() {
    struct Case {
      const char* name;
      TQImportMode mode;
      std::string source;
      TRows expected;
      int errors;
    };
    // "007" goes into the integer field as 7. The map and key name grid column titles ("KEY",
    // "full name", "key") in other letter case. Id 9 finds no row in update mode. "1,bad" is
    // refused at post, leaving Ann, and the run goes on to insert 3.
    const Case cases[] = {
        {"insert, converted for the fields", qimInsertAll, "007,Cy\n", {"1|Ann", "2|Bob", "7|Cy"}, 0},
        {"update by title", qimUpdate, "2,Robert\n9,Nobody\n", {"1|Ann", "2|Robert"}, 0},
        {"delete", qimDelete, "1,\n", {"2|Bob"}, 0},
        {"a refused post is cancelled, the run goes on", qimUpdateOrInsert, "1,bad\n3,Cy\n", {"1|Ann", "2|Bob", "3|Cy"},
         1},
    };
    for (const Case& c : cases) {
      TMemoryDataSet table;
      table.FieldDefs.Add("id", ftInteger);
      table.FieldDefs.Add("name", ftString, 20);
      // The id field is the table's unique key.
      table.UniqueKey = {"id"};
      table.AddRow({TVariant::Integer(1), TVariant::String("Ann")});
      table.AddRow({TVariant::Integer(2), TVariant::String("Bob")});
      // A non-empty answer refuses the post; only a name of "bad" is refused.
      table.PostCheck = [](const std::vector<TVariant>& values) {
        return values[1] == TVariant::String("bad") ? "name refused" : "";
      };
      table.Open();
      TDBGrid grid(nullptr, "DBGrid1");
      // Each column links a field to a title shown in the header, and the title differs from the
      // field name.
      grid.AddColumn("id", "Key");
      grid.AddColumn("name", "Full Name");
      grid.SetDataSet(&table);
      TQImportASCII import;
      import.ImportDestination = qidDBGrid;
      import.SetDBGrid(&grid);
      import.AddType = qatAppend;
      import.ImportMode = c.mode;
      import.ErrorLog = true;
      import.SetMap(TStringList{"KEY=1", "full name=2"});
      import.SetKeyColumns(TStringList{"key"});
      // Refresh count before the run, so changes during it can be seen.
      const int refreshesBefore = grid.RefreshCount();
      std::vector<bool> disabledDuringRun;
      import.OnImportRecord = [&](TQImport*) {
        // True only when the table's controls are disabled and the grid has not refreshed since
        // the run began.
        disabledDuringRun.push_back(table.ControlsDisabled() && grid.RefreshCount() == refreshesBefore);
      };
      import.OnImportError = import.OnImportRecord;
      QCOMPARE(Run(import, c.source), std::string());
      QVERIFY2(TableRows(table) == c.expected, qPrintable(QString(c.name) + ":\n" + Joined(TableRows(table))));
      QVERIFY2(import.Errors().Count() == c.errors, c.name);
      // No edit or insert is left open after the run, including after the refused post.
      QVERIFY2(table.State() == dsBrowse, c.name);
      QVERIFY2(disabledDuringRun == std::vector<bool>(disabledDuringRun.size(), true), c.name);
      // The table's controls are enabled again once the run ends.
      QVERIFY2(!table.ControlsDisabled(), c.name);
      QCOMPARE(grid.model()->rowCount(), table.RowCount());  // the view read the table again at the end
      QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Full Name"));
    }
  }

  void checkMessagesAndLinks() {
    struct Case {
      TQImportDestination destination;
      const char* message;
      std::function<QObject*(TQImport&)> link;  // links a new widget and answers it
      std::function<bool(TQImport&)> linked;
    };
    // Each case pairs a destination kind with the message a run gives while no widget of that kind
    // is linked.
    const Case cases[] = {
        {qidDBGrid, "DBGrid is not defined",
         [](TQImport& import) {
           // The widget has no parent; the test deletes it below.
           auto* grid = new TDBGrid(nullptr, "DBGrid1");
           import.SetDBGrid(grid);
           return grid;
         },
         [](TQImport& import) { return import.DBGrid() != nullptr; }},
        {qidListView, "ListView is not defined",
         [](TQImport& import) {
           auto* view = new QTreeWidget();
           import.SetListView(new TListViewAdapter(view));
           return view;
         },
         [](TQImport& import) { return import.ListView() != nullptr; }},
        {qidStringGrid, "StrinGrid is not defined",
         [](TQImport& import) {
           auto* grid = new TStringGrid(nullptr, "StringGrid1");
           import.SetStringGrid(new TStringGridAdapter(grid));
           return grid;
         },
         [](TQImport& import) { return import.StringGrid() != nullptr; }},
    };
    for (const Case& c : cases) {
      TQImportASCII import;
      import.ImportDestination = c.destination;
      import.SetMap(TStringList{"0=1"});
      // Before anything is linked, the run throws the destination's message.
      QCOMPARE(Run(import, "x\n"), std::string(c.message));
      QObject* widget = c.link(import);
      QVERIFY(c.linked(import));
      // Deleting the linked widget must clear the link by itself; the check after it expects null.
      delete widget;
      QVERIFY(!c.linked(import));
      // After the deletion, the run fails the same way as if nothing had been linked.
      QCOMPARE(Run(import, "x\n"), std::string(c.message));
    }
  }

  // A destination destroyed while the run goes on: the rows after it fail, nothing is touched.
  void destinationGoneDuringARun() {
    auto view = PeopleList();
    TQImportASCII import;
    import.ImportDestination = qidListView;
    import.SetListView(new TListViewAdapter(view.get()));
    import.SetMap(TStringList{"id=1"});
    import.ErrorLog = true;
    import.OnImportRecord = [&](TQImport*) { view.reset(); };
    QCOMPARE(Run(import, "c3\nd4\ne5\n"), std::string());
    // Only c3 was imported; d4 and e5 each log an error.
    QCOMPARE(import.ImportedCount(), 1);
    QCOMPARE(import.Errors().Count(), 2);
    // The logged text may begin with other words; only its ending is checked.
    QVERIFY(import.LastError().ends_with("ListView is not defined"));
  }

  void settingsRoundTrip() {
    auto grid = PeopleGrid();
    auto view = PeopleList();
    struct Case {
      const char* name;
      std::function<void(TQImport&)> link;
      TQImportDestination destination;
      const char* formatted;  // a destination column with a field format
    };
    const Case cases[] = {
        {"string grid", [&](TQImport& import) { import.SetStringGrid(new TStringGridAdapter(grid.get())); },
         qidStringGrid, "Name"},
        {"list view", [&](TQImport& import) { import.SetListView(new TListViewAdapter(view.get())); }, qidListView,
         "Note"},
    };
    for (const Case& c : cases) {
      TQImportASCII saved;
      c.link(saved);
      saved.ImportDestination = c.destination;
      saved.GridCaptionRow = 0;
      saved.GridStartRow = 3;
      saved.ImportMode = qimUpdate;
      // The file name is saved as a setting only; this case never reads it.
      saved.SetFileName("/data/in.csv");
      saved.SetMap(TStringList{"id=1", "Name=2"});
      saved.SetKeyColumns(TStringList{"id"});
      // A non-default separator, so its round trip is visible.
      saved.Formats().DecimalSeparator = ',';
      saved.FieldFormats().Add().FieldName = c.formatted;
      saved.FieldFormats()[0].DefaultValue = "none";
      // A format for a column the destination lacks; the count of 1 checked after loading shows it
      // is not loaded back.
      saved.FieldFormats().Add().FieldName = "ghost";  // no such column
      TIniFile ini("/nonexistent/settings.ini");
      saved.SaveSettings(ini);
      // Both grid keys are saved under the BASE section as text.
      QCOMPARE(ini.ReadString("BASE", "GridCaptionRow", "absent"), std::string("0"));
      QCOMPARE(ini.ReadString("BASE", "GridStartRow", "absent"), std::string("3"));

      TQImportASCII loaded;  // the destination kind and caption row come from the file
      // The widget is linked before LoadSettings, just as it was before saving.
      c.link(loaded);
      loaded.LoadSettings(ini);
      QCOMPARE(loaded.ImportDestination, c.destination);
      QCOMPARE(loaded.GridCaptionRow, 0);
      QCOMPARE(loaded.GridStartRow, 3);
      // Map and key columns come back equal to the saved lists.
      QVERIFY(loaded.Map() == saved.Map());
      QVERIFY(loaded.KeyColumns() == saved.KeyColumns());
      QCOMPARE(loaded.Formats().DecimalSeparator, ',');
      QVERIFY2(loaded.FieldFormats().Count() == 1, c.name);
      QCOMPARE(loaded.FieldFormats()[0].FieldName, std::string(c.formatted));
      QCOMPARE(loaded.FieldFormats()[0].DefaultValue, std::string("none"));
    }
  }
};

KV_WIZARD_TEST_MAIN(ScreenDestinationsTest)
#include "screen_destinations_test.moc"

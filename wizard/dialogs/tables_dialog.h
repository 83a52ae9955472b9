#pragma once
// The choice of a source file's destination: a database (listed from the server, or typed and
// remembered) and one of its tables.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKelvadoPreferences;

class TfmTables : public QDialog {
  Q_OBJECT
 public:
  TfmTables(TKelvadoPreferences& prefs, QWidget* parent = nullptr);

  QLabel* laFileName;
  QLabel* laDatabase;
  QComboBox* cbDatabases;  // the server's databases
  QComboBox* edDatabase;   // a typed database, with the remembered names
  QToolButton* bbShowTables;
  QLabel* laTable;
  QTreeWidget* lstTables;  // the database's node with one child per table
  QPushButton* btnOK;
  QPushButton* btnCancel;

  std::string Database;
  const std::string& Table() const { return table_; }
  bool ShowDatabases() const { return showDatabases_; }

  void SetShowDatabases(bool value);
  void SetDatabase(const std::string& name);
  void SetTable(const std::string& name);
  void LoadTables();
  // What showing the dialog does: the given database, else the first listed one that is not one of
  // the server's own schemas, and the given or first table selected.
  void FormShow();

  void cbDatabasesChange();
  void edDatabaseChange(const QString& text);
  void bbShowTablesClick();
  void lstTablesChange(QTreeWidgetItem* node);
  void lstTablesDblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string FirstListedDatabase() const;

  TKelvadoPreferences& prefs_;
  std::string table_;
  bool showDatabases_ = false;
};

// True when the user chose OK; database and table then hold the choice. Listing the databases or
// tables fails with the server's error, which reaches the caller.
bool SelectTable(const std::string& fileName, int importType, std::string& database, TKelvadoPreferences& prefs,
                 bool showDatabases, std::string& table, QWidget* parent = nullptr);

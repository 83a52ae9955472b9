#pragma once
// The shared setup of the files-step and template tests against the test server (KV_TEST_*): two
// databases (kv_files_a with the tables people and items, kv_files_b with other), source files
// copied from the wizard fixtures into a fresh folder under names that test the type rules, a window
// brought to step 2, and the modal dialogs of Add File answered in turn.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "import/jobs/server_operations.h"
#include "tests/wizard/home_dir.h"
#include "tests/wizard/job_items.h"
#include "tests/wizard/modal_answer.h"
#include "tests/wizard/test_server.h"
#include "wizard/dialogs/import_type_dialog.h"
#include "wizard/dialogs/tables_dialog.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"

inline constexpr char DatabaseA[] = "kv_files_a";
inline constexpr char DatabaseB[] = "kv_files_b";

// The test server's databases and tables, made anew.
inline void MakeFilesDatabases() {
  CreateConnection();
  ConnectToServer("localhost", TestEnv("KV_TEST_SOCKET").toStdString(), TestEnv("KV_TEST_USER").toStdString(),
                  TestEnv("KV_TEST_PASSWORD").toStdString());
  for (const char* database : {DatabaseA, DatabaseB}) {
    ExecuteCommand("mysql", std::string("DROP DATABASE IF EXISTS ") + database);
    ExecuteCommand("mysql", std::string("CREATE DATABASE ") + database);
  }
  ExecuteCommand(DatabaseA, "CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), city VARCHAR(40)) ENGINE=InnoDB");
  ExecuteCommand(DatabaseA, "CREATE TABLE items (id INT, name VARCHAR(40), note VARCHAR(40)) ENGINE=InnoDB");
  ExecuteCommand(DatabaseB, "CREATE TABLE other (id INT, name VARCHAR(40), city VARCHAR(40)) ENGINE=InnoDB");
  FreeConnection();
}

inline void DropFilesDatabases() {
  if (!TestServerAvailable()) return;
  CreateConnection();
  ConnectToServer("localhost", TestEnv("KV_TEST_SOCKET").toStdString(), TestEnv("KV_TEST_USER").toStdString(),
                  TestEnv("KV_TEST_PASSWORD").toStdString());
  for (const char* database : {DatabaseA, DatabaseB})
    ExecuteCommand("mysql", std::string("DROP DATABASE IF EXISTS ") + database);
  FreeConnection();
}

// Source files in the fresh HOME: two delimited files, one without an extension, one with an unknown
// extension, one named in capitals, a fixed-width text, a spreadsheet and a DBF.
struct TSourceFiles {
  std::string Folder;
  explicit TSourceFiles(const std::string& home) : Folder(home + "/sources/") {
    std::filesystem::create_directories(Folder);
    for (auto [from, to] : {std::pair{"semicolon.csv", "first.csv"}, std::pair{"comma.csv", "second.csv"},
                            std::pair{"semicolon.csv", "noext"}, std::pair{"semicolon.csv", "data.dat"},
                            std::pair{"semicolon.csv", "UPPER.CSV"}, std::pair{"fixed_width.txt", "fixed.txt"},
                            std::pair{"used_b2_d6.xls", "sheet.xls"}, std::pair{"people.dbf", "people.dbf"}})
      std::filesystem::copy_file(WizardFixture(from), Folder + to);
  }
  std::string operator()(const std::string& name) const { return Folder + name; }
};

// Answers the modal dialogs that come next, one answer each, in order.
inline void AnswerModals(std::shared_ptr<std::deque<std::function<void(QWidget*)>>> answers) {
  if (answers->empty()) return;
  WhenModal([answers](QWidget* modal) {
    auto answer = std::move(answers->front());
    answers->pop_front();
    answer(modal);
    AnswerModals(answers);
  });
}

using TModalAnswer = std::function<void(QWidget*)>;

// The Add File dialog: these files of `folder`, chosen at once.
inline TModalAnswer ChooseFiles(const std::string& folder, const QStringList& names) {
  return [folder, names](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    dialog->setDirectory(QString::fromStdString(folder));
    QStringList quoted;
    for (const QString& name : names) quoted << '"' + name + '"';
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(quoted.join(' '));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept checks the files
  };
}

inline TModalAnswer ChooseType(int type) {
  return [type](QWidget* modal) {
    auto* dialog = qobject_cast<TfmGetImportType*>(modal);
    QVERIFY(dialog);
    dialog->rgImportTypeGroup->button(type)->click();
    dialog->bOk->click();
  };
}

inline TModalAnswer CancelType() {
  return [](QWidget* modal) {
    auto* dialog = qobject_cast<TfmGetImportType*>(modal);
    QVERIFY(dialog);
    dialog->bCancel->click();
  };
}

inline TModalAnswer ChooseTable(const char* database, const char* table) {
  return [database, table](QWidget* modal) {
    auto* dialog = qobject_cast<TfmTables*>(modal);
    QVERIFY(dialog);
    dialog->SetDatabase(database);
    dialog->SetTable(table);
    dialog->btnOK->click();
  };
}

// The text of the next message box, which is closed.
inline TModalAnswer ReadMessage(QString& text) {
  return [&text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    text = box->text();
    box->close();
  };
}

inline void Answer(std::initializer_list<TModalAnswer> answers) {
  AnswerModals(std::make_shared<std::deque<TModalAnswer>>(answers));
}

// A window on step 2, connected to the test server through its socket.
inline std::unique_ptr<TfmImportWizard> WizardOnStep2() {
  auto form = std::make_unique<TfmImportWizard>();
  form->Prefs().ConfirmQuit = false;
  form->show();
  form->frBottombtnNextClick();
  form->rgConnectTypeGroup->button(0)->click();
  form->edPort->setEditText(TestEnv("KV_TEST_SOCKET"));
  form->edLogin->setText(TestEnv("KV_TEST_USER"));
  form->edPassword->setText(TestEnv("KV_TEST_PASSWORD"));
  form->frBottombtnNextClick();
  return form;
}

// One test function's fresh HOME with the source files in it.
struct TFilesStepCase {
  std::unique_ptr<TFreshHome> Home;
  std::unique_ptr<TSourceFiles> Sources;

  void Begin() {
    Home = std::make_unique<TFreshHome>();
    Sources = std::make_unique<TSourceFiles>(Home->Path);
  }
  void End() {
    Sources.reset();
    Home.reset();
  }

  // A window on step 2 with `names` chosen in Add File's dialog, the dialogs after it answered in turn.
  std::unique_ptr<TfmImportWizard> WithFiles(const QStringList& names, std::initializer_list<TModalAnswer> answers) const {
    auto form = WizardOnStep2();
    std::deque<TModalAnswer> all{ChooseFiles(Sources->Folder, names)};
    all.insert(all.end(), answers);
    AnswerModals(std::make_shared<std::deque<TModalAnswer>>(std::move(all)));
    form->actAddFile->trigger();
    return form;
  }
};

inline QStringList ListTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// The files of the job as "file name>database.table" (file names without their folder).
inline QStringList JobFiles(const TfmImportWizard& form) {
  QStringList files;
  for (int i = 0; i < form.Files().Count(); ++i) {
    const TkvImportFile& file = form.Files().GetItem(i);
    const TkvImportDatabase* database = file.GetDatabase();
    files << QString::fromStdString(std::filesystem::path(file.Importer().FileName()).filename().string() + ">" +
                                    (database ? database->Name : "?") + "." + file.TableName);
  }
  return files;
}

inline QStringList JobDatabases(const TfmImportWizard& form) {
  QStringList names;
  for (int i = 0; i < form.Databases().Count(); ++i) {
    const TkvImportDatabase& database = form.Databases().GetItem(i);
    names << QString::fromStdString(database.Name) + ":" + QString::number(database.FileCount);
  }
  return names;
}

#pragma once
// The destination databases of an import job, each with the scripts run before and after the import.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "platform/string_list.h"

class TkvImportDatabase {
 public:
  std::string Name;
  TStringList BeforeScript;
  bool BeforeScriptActive = true;  // the wizard's switch; not stored in templates
  TStringList AfterScript;
  bool AfterScriptActive = true;
  int FileCount = 0;               // files of the job that import into this database
  void* ListItem = nullptr;        // the wizard's list entry; not owned

  // Appends the lines of this database's script sections, wherever they stand in the file: the
  // sections Name + "_BEFORE_IMPORT_SCRIPT" and Name + "_AFTER_IMPORT_SCRIPT", the name as written and
  // the ending in any case.
  void ReadScripts(const TIniFile& ini);
  // Writes the scripts as keys line0, line1, ... of Name + "_BEFORE_IMPORT_SCRIPT" and
  // Name + "_AFTER_IMPORT_SCRIPT".
  void WriteScripts(TIniFile& ini) const;
  void SetBeforeScript(const TStringList& lines) { BeforeScript = lines; }
  void SetAfterScript(const TStringList& lines) { AfterScript = lines; }
};

// The database whose script section this is (its name before "_BEFORE_IMPORT_SCRIPT" or
// "_AFTER_IMPORT_SCRIPT", in any case); empty when it is no script section.
std::string ScriptSectionDatabase(std::string_view section);

class TkvImportDatabases {
 public:
  TkvImportDatabase& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TkvImportDatabase& GetItem(int index) const;  // EListError for a bad index
  void Delete(int index);
  void Clear() { items_.clear(); }
  // The database named exactly `name`; -1 when none. Names are compared as a server with
  // lower_case_table_names=0 (the Linux default) compares them: shop_A and shop_a are two databases.
  // A server that folds case takes the two spellings to one database, which then is two entries here.
  int IndexByName(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TkvImportDatabase>> items_;
};

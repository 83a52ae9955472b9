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

  // Appends the lines of this database's script sections, wherever they stand in the file; the
  // section names are matched without regard to case.
  void ReadScripts(const TIniFile& ini);
  // Writes the scripts as keys line0, line1, ... of Name + "_BEFORE_IMPORT_SCRIPT" and
  // Name + "_AFTER_IMPORT_SCRIPT".
  void WriteScripts(TIniFile& ini) const;
  void SetBeforeScript(const TStringList& lines) { BeforeScript = lines; }
  void SetAfterScript(const TStringList& lines) { AfterScript = lines; }
};

class TkvImportDatabases {
 public:
  TkvImportDatabase& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TkvImportDatabase& GetItem(int index) const;  // EListError for a bad index
  void Delete(int index);
  void Clear() { items_.clear(); }
  // The first database whose name equals `name` without regard to case; -1 when none.
  int IndexByName(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TkvImportDatabase>> items_;
};

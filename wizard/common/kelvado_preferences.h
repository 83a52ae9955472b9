#pragma once
// The wizard's settings from one run to the next, in "settings.ini" of the data directory: the
// defaults given to new files, the run options, the recent lists and the connection (never the
// password).
#include <string>
#include <vector>

#include "wizard/common/kv_limited_strings.h"

class TIniFile;

// HOME (with a trailing "/" added) + ".zarn/.kelvado/settings.ini"; under "/" when HOME is unset.
std::string SettingsFileName();

class TKelvadoPreferences {
 public:
  // Resets the values and creates the data directory when it is missing.
  TKelvadoPreferences();

  unsigned char DefaultImportType = 0;
  unsigned char DefaultImportKind = 0;
  unsigned char DefaultImportMode = 0;
  bool EnableSQLLog = false;
  bool ConfirmQuit = true;
  bool RemindToDefineKeys = true;
  bool SkipScriptStep = false;
  bool ShowDatabases = true;
  bool AutoDetectImportType = true;
  bool ImportToViews = false;
  bool Filter = false;
  bool AutoFill = false;
  bool ViewLog = true;
  bool CloseProgress = false;
  bool ContinueImport = true;

  TKvLimitedStrings Extensions{25};  // ".xls=0": an extension and its import type
  TKvLimitedStrings Templates{5};
  TKvLimitedStrings Hosts{5};
  TKvLimitedStrings Ports{5};
  TKvLimitedStrings LocalPorts{5};
  TKvLimitedStrings Databases{25};

  bool Remote = false;
  std::string Host;
  std::string Port = "3306";
  std::string Login = "root";

  // The data directory when the stored text is empty, else the text with a trailing "/".
  std::string SQLLogDirectory() const;
  void SetSQLLogDirectory(const std::string& directory) { sqlLogDirectory_ = directory; }

  // The defaults of every single value (not the lists).
  void Reset();
  // Reads the PREFERENCES values (the current ones as defaults), the extensions (five defaults when
  // the section yields none) and the recent templates. A number out of its range (an import type,
  // kind or mode that no template reader takes) keeps the current value, and an extension mapped to
  // such a type is dropped; the answer lists their keys ("DefaultImportMode", "EXTENSIONS .abc"). A
  // file that exists but cannot be read leaves every value as the defaults give it and then raises
  // EFOpenError.
  std::vector<std::string> Load();
  // Writes the PREFERENCES, EXTENSIONS and TEMPLATES sections without erasing them first; only the
  // extensions that Load dropped leave the file.
  void Save() const;
  // The recent host and port lists; with `withSettings` also the CONNECTION section.
  void LoadConnection(bool withSettings);
  void SaveConnection() const;
  void LoadDatabases();
  void SaveDatabases() const;
  // The values of the preferences dialog (not the run options, the lists or the connection).
  void Assign(const TKelvadoPreferences& source);

 private:
  std::string sqlLogDirectory_;
  std::vector<std::string> droppedExtensions_;  // out of range when loaded; Save takes them out of the file
};

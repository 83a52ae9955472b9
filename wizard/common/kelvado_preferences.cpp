/*
 * Keeps the wizard's settings in memory and moves them to and from one ini file in the data
 * directory, in three independent groups: Load and Save for PREFERENCES, EXTENSIONS and TEMPLATES,
 * LoadConnection and SaveConnection for the host and port lists and CONNECTION, and LoadDatabases
 * and SaveDatabases for DATABASES. Each call opens its own TIniFile on SettingsFileName(), so the
 * groups can be loaded and saved in any order. Load passes the current members as the defaults of
 * its reads, so missing keys keep what Reset or an earlier Load set. Extensions that Load rejects
 * are kept in droppedExtensions_ so that the next Save removes their keys from the file.
 */
#include "wizard/common/kelvado_preferences.h"

#include <filesystem>
#include <system_error>

#include "import/engine/import.h"
#include "import/jobs/data_directory.h"
#include "import/jobs/import_file.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/streams.h"
#include "platform/string_utils.h"

namespace {

constexpr char Preferences[] = "PREFERENCES";
constexpr char Connection[] = "CONNECTION";
// The highest values that the template readers take.
constexpr int LastImportType = iftCSV;
constexpr int LastImportKind = ikNative;
constexpr int LastImportMode = qimDeleteOrInsert;

// A list section of values: every value in file order, keys ignored.
void ReadValues(const TIniFile& ini, const char* section, TKvLimitedStrings& list) {
  // Cleared first, so a missing or empty section leaves an empty list instead of the old one. Add
  // skips duplicates and evicts the oldest entry when the list is full, so seven values read into
  // a list limited to five keep only the last five.
  list.Clear();
  TStringList lines;
  ini.ReadSectionValues(section, lines);
  for (int i = 0; i < lines.Count(); ++i) list.Add(lines.ValueFromIndex(i));
}

// The section erased and written again as Item_0, Item_1, ...
void WriteItems(TIniFile& ini, const char* section, const TKvLimitedStrings& list) {
  // Erasing first matters because the count can shrink. If five items are saved once and three the
  // next time, Item_3 and Item_4 would otherwise stay in the file, and ReadValues would read them
  // back.
  ini.EraseSection(section);
  for (int i = 0; i < list.Count(); ++i) ini.WriteString(section, Format("Item_%d", i), list[i]);
}

// An integer of PREFERENCES within [0, last]; out of it, `current` stays and the key is listed.
unsigned char ReadByte(const TIniFile& ini, const char* key, unsigned char current, int last,
                       std::vector<std::string>& rejected) {
  // The current value doubles as the default, so a missing key keeps it. A stored -1, or any
  // number above last, is not truncated into a byte; the key name goes to rejected and current is
  // answered.
  const int value = ini.ReadInteger(Preferences, key, current);
  if (value >= 0 && value <= last) return static_cast<unsigned char>(value);
  rejected.push_back(key);
  return current;
}

// An extension's import type outside 0-3; a text that is no number is taken as type 0 where it is used.
bool ImportTypeOutOfRange(const std::string& value) {
  int type = 0;
  // Only a text that parses as an integer can be out of range. "-2" answers true and Load drops
  // the extension, while "abc" fails to parse, answers false and is kept.
  return ParseIniInteger(value, type) && (type < 0 || type > LastImportType);
}

void CreateDirectories(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw Exception(Format("Cannot create directory %s: %s", directory.c_str(), error.message().c_str()));
}

}  // namespace

// No separator is inserted, so this relies on the data directory text ending with one.
std::string SettingsFileName() { return DataDirectory() + "settings.ini"; }

TKelvadoPreferences::TKelvadoPreferences() {
  Reset();
  const std::string directory = DataDirectory();
  if (!std::filesystem::is_directory(directory)) CreateDirectories(directory);
}

std::string TKelvadoPreferences::SQLLogDirectory() const {
  if (sqlLogDirectory_.empty()) return DataDirectory();
  return sqlLogDirectory_.back() == '/' ? sqlLogDirectory_ : sqlLogDirectory_ + "/";
}

void TKelvadoPreferences::Reset() {
  DefaultImportType = 0;
  DefaultImportKind = 0;
  DefaultImportMode = 0;
  EnableSQLLog = false;
  sqlLogDirectory_ = DataDirectory();
  ConfirmQuit = true;
  RemindToDefineKeys = true;
  SkipScriptStep = false;
  ShowDatabases = true;
  AutoDetectImportType = true;
  ImportToViews = false;
  Filter = false;
  AutoFill = false;
  ViewLog = true;
  CloseProgress = false;
  ContinueImport = true;
  Remote = false;
  Host.clear();
  Port = "3306";
  Login = DefaultLogin;
}

std::vector<std::string> TKelvadoPreferences::Load() {
  const TIniFile ini(SettingsFileName());
  std::vector<std::string> rejected;
  DefaultImportType = ReadByte(ini, "DefaultImportType", DefaultImportType, LastImportType, rejected);
  DefaultImportKind = ReadByte(ini, "DefaultImportKind", DefaultImportKind, LastImportKind, rejected);
  DefaultImportMode = ReadByte(ini, "DefaultImportMode", DefaultImportMode, LastImportMode, rejected);
  EnableSQLLog = ini.ReadBool(Preferences, "EnableSQLLog", EnableSQLLog);
  sqlLogDirectory_ = ini.ReadString(Preferences, "SQLLogDirectory", sqlLogDirectory_);
  ConfirmQuit = ini.ReadBool(Preferences, "ConfirmQuit", ConfirmQuit);
  RemindToDefineKeys = ini.ReadBool(Preferences, "RemindToDefineKeys", RemindToDefineKeys);
  SkipScriptStep = ini.ReadBool(Preferences, "SkipScriptStep", SkipScriptStep);
  ShowDatabases = ini.ReadBool(Preferences, "ShowDatabases", ShowDatabases);
  AutoDetectImportType = ini.ReadBool(Preferences, "AutoDetectImportType", AutoDetectImportType);
  ImportToViews = ini.ReadBool(Preferences, "ImportToViews", ImportToViews);
  Filter = ini.ReadBool(Preferences, "Filter", Filter);
  AutoFill = ini.ReadBool(Preferences, "AutoFill", AutoFill);
  ViewLog = ini.ReadBool(Preferences, "ViewLog", ViewLog);
  CloseProgress = ini.ReadBool(Preferences, "CloseProgress", CloseProgress);
  ContinueImport = ini.ReadBool(Preferences, "ContinueImport", ContinueImport);

  // Both are cleared so that a second Load neither piles up extensions nor deletes, at the next
  // Save, keys that only an earlier Load rejected.
  Extensions.Clear();
  droppedExtensions_.clear();
  TStringList lines;
  ini.ReadSectionValues("EXTENSIONS", lines);
  for (int i = 0; i < lines.Count(); ++i) {
    // An out-of-range type drops the whole line and records its name twice: once with an
    // "EXTENSIONS " prefix for the caller's report, and once bare for Save to delete.
    if (ImportTypeOutOfRange(lines.ValueFromIndex(i))) {
      rejected.push_back("EXTENSIONS " + lines.Names(i));
      droppedExtensions_.push_back(lines.Names(i));
    } else
      Extensions.SetValue(lines.Names(i), lines.ValueFromIndex(i));
  }
  // The defaults apply whenever no line was kept, including when every line was dropped. A section
  // holding only ".abc=-2" yields the five defaults and reports "EXTENSIONS .abc".
  if (Extensions.Count() == 0)
    for (const char* line : {".xls=0", ".dbf=1", ".txt=2", ".csv=3", ".tab=3"}) Extensions.Add(line);

  ReadValues(ini, "TEMPLATES", Templates);
  // The check comes after every read, so when EFOpenError is raised the members have already been
  // assigned from whatever the reads returned.
  if (ini.ReadResult() == frrUnreadable)
    throw EFOpenError(Format("Cannot open file %s: %s", ini.FileName().c_str(), ini.LoadError().c_str()));
  return rejected;
}

void TKelvadoPreferences::Save() const {
  TIniFile ini(SettingsFileName());
  ini.WriteInteger(Preferences, "DefaultImportType", DefaultImportType);
  ini.WriteInteger(Preferences, "DefaultImportKind", DefaultImportKind);
  ini.WriteInteger(Preferences, "DefaultImportMode", DefaultImportMode);
  ini.WriteBool(Preferences, "EnableSQLLog", EnableSQLLog);
  // Writes the normalised directory, so an empty stored text is saved as the data directory and
  // any other path gains its trailing "/".
  ini.WriteString(Preferences, "SQLLogDirectory", SQLLogDirectory());
  ini.WriteBool(Preferences, "ConfirmQuit", ConfirmQuit);
  ini.WriteBool(Preferences, "RemindToDefineKeys", RemindToDefineKeys);
  ini.WriteBool(Preferences, "SkipScriptStep", SkipScriptStep);
  ini.WriteBool(Preferences, "ShowDatabases", ShowDatabases);
  ini.WriteBool(Preferences, "AutoDetectImportType", AutoDetectImportType);
  ini.WriteBool(Preferences, "ImportToViews", ImportToViews);
  // Deletion comes before the writes, so an extension that was dropped at load and set again since
  // is deleted here and then written back by the loop below.
  for (const std::string& extension : droppedExtensions_) ini.DeleteKey("EXTENSIONS", extension);
  for (int i = 0; i < Extensions.Count(); ++i)
    ini.WriteString("EXTENSIONS", Extensions.Names(i), Extensions.ValueFromIndex(i));
  for (int i = 0; i < Templates.Count(); ++i) ini.WriteString("TEMPLATES", Format("Item_%d", i), Templates[i]);
  ini.WriteBool(Preferences, "Filter", Filter);
  ini.WriteBool(Preferences, "AutoFill", AutoFill);
  ini.WriteBool(Preferences, "ViewLog", ViewLog);
  ini.WriteBool(Preferences, "CloseProgress", CloseProgress);
  ini.WriteBool(Preferences, "ContinueImport", ContinueImport);
  ini.UpdateFile();
}

void TKelvadoPreferences::LoadConnection(bool withSettings) {
  const TIniFile ini(SettingsFileName());
  ReadValues(ini, "HOSTS", Hosts);
  ReadValues(ini, "PORTS", Ports);
  ReadValues(ini, "LOCALPORTS", LocalPorts);
  if (!withSettings) return;
  // Unlike Load, these reads fall back to fixed defaults instead of the current members, so a
  // missing key resets the value.
  Remote = ini.ReadBool(Connection, "Remote", false);
  Host = ini.ReadString(Connection, "Host", "");
  Port = ini.ReadString(Connection, "Port", "3306");
  Login = ini.ReadString(Connection, "Login", DefaultLogin);
}

void TKelvadoPreferences::SaveConnection() const {
  TIniFile ini(SettingsFileName());
  WriteItems(ini, "HOSTS", Hosts);
  WriteItems(ini, "PORTS", Ports);
  WriteItems(ini, "LOCALPORTS", LocalPorts);
  ini.WriteBool(Connection, "Remote", Remote);
  ini.WriteString(Connection, "Host", Host);
  ini.WriteString(Connection, "Port", Port);
  ini.WriteString(Connection, "Login", Login);
  ini.UpdateFile();
}

void TKelvadoPreferences::LoadDatabases() {
  const TIniFile ini(SettingsFileName());
  ReadValues(ini, "DATABASES", Databases);
}

void TKelvadoPreferences::SaveDatabases() const {
  TIniFile ini(SettingsFileName());
  WriteItems(ini, "DATABASES", Databases);
  ini.UpdateFile();
}

void TKelvadoPreferences::Assign(const TKelvadoPreferences& source) {
  DefaultImportType = source.DefaultImportType;
  DefaultImportKind = source.DefaultImportKind;
  DefaultImportMode = source.DefaultImportMode;
  EnableSQLLog = source.EnableSQLLog;
  // Takes the source's normalised directory, so an empty text in the source arrives here as the
  // data directory.
  sqlLogDirectory_ = source.SQLLogDirectory();
  ConfirmQuit = source.ConfirmQuit;
  SkipScriptStep = source.SkipScriptStep;
  ShowDatabases = source.ShowDatabases;
  AutoDetectImportType = source.AutoDetectImportType;
  ImportToViews = source.ImportToViews;
}

/*
 * Keeps an import job's destination databases in a list that owns them, and reads and writes each
 * database's before and after scripts as INI sections named after it. A section belongs to a
 * database when it is the exact name followed by a suffix compared in any case. Lines are read as
 * the section's values in order and written as keys line0, line1 and so on.
 */
#include "import/jobs/import_database.h"

#include "platform/errors.h"
#include "platform/string_utils.h"

namespace {

constexpr std::string_view BeforeScriptSuffix = "_BEFORE_IMPORT_SCRIPT";
constexpr std::string_view AfterScriptSuffix = "_AFTER_IMPORT_SCRIPT";

void AppendValues(const TIniFile& ini, const std::string& section, TStringList& lines) {
  TStringList entries;
  ini.ReadSectionValues(section, entries);
  // Only the values are taken; the key names are ignored, so lines come in the section's own
  // order.
  for (int i = 0; i < entries.Count(); ++i) lines.Add(entries.ValueFromIndex(i));
}

void WriteLines(TIniFile& ini, const std::string& section, const TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i) ini.WriteString(section, "line" + std::to_string(i), lines[i]);
}

bool IsScriptSectionOf(std::string_view section, std::string_view suffix, std::string_view database) {
  // The length check keeps substr in range and allows no text between name and suffix:
  // "shop_BEFORE_IMPORT_SCRIPT" belongs to "shop", not to "sho".
  return section.size() == database.size() + suffix.size() && section.starts_with(database) &&
         SameText(section.substr(database.size()), suffix);
}

}  // namespace

std::string ScriptSectionDatabase(std::string_view section) {
  // "shop_after_import_script" gives "shop"; a section ending in neither suffix gives "".
  for (std::string_view suffix : {BeforeScriptSuffix, AfterScriptSuffix})
    if (section.size() >= suffix.size() && SameText(section.substr(section.size() - suffix.size()), suffix))
      return std::string(section.substr(0, section.size() - suffix.size()));
  return "";
}

void TkvImportDatabase::ReadScripts(const TIniFile& ini) {
  TStringList sections;
  ini.ReadSections(sections);
  for (const std::string& section : sections) {
    // Lines are appended to what the lists already hold, so reading the same file twice doubles
    // them.
    if (IsScriptSectionOf(section, BeforeScriptSuffix, Name)) AppendValues(ini, section, BeforeScript);
    else if (IsScriptSectionOf(section, AfterScriptSuffix, Name)) AppendValues(ini, section, AfterScript);
  }
}

void TkvImportDatabase::WriteScripts(TIniFile& ini) const {
  WriteLines(ini, Name + std::string(BeforeScriptSuffix), BeforeScript);
  WriteLines(ini, Name + std::string(AfterScriptSuffix), AfterScript);
}

TkvImportDatabase& TkvImportDatabases::Add() {
  items_.push_back(std::make_unique<TkvImportDatabase>());
  return *items_.back();
}

TkvImportDatabase& TkvImportDatabases::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return *items_[index];
}

void TkvImportDatabases::Delete(int index) {
  // Called only for its bounds check, which throws EListError before erase could go out of range.
  GetItem(index);
  items_.erase(items_.begin() + index);
}

int TkvImportDatabases::IndexByName(std::string_view name) const {
  // Exact, case-sensitive comparison; the first match is returned.
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->Name == name) return i;
  return -1;
}

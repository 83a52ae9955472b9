#include "import/jobs/import_database.h"

#include "platform/errors.h"
#include "platform/string_utils.h"

namespace {

constexpr std::string_view BeforeScriptSuffix = "_BEFORE_IMPORT_SCRIPT";
constexpr std::string_view AfterScriptSuffix = "_AFTER_IMPORT_SCRIPT";

void AppendValues(const TIniFile& ini, const std::string& section, TStringList& lines) {
  TStringList entries;
  ini.ReadSectionValues(section, entries);
  for (int i = 0; i < entries.Count(); ++i) lines.Add(entries.ValueFromIndex(i));
}

void WriteLines(TIniFile& ini, const std::string& section, const TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i) ini.WriteString(section, "line" + std::to_string(i), lines[i]);
}

}  // namespace

void TkvImportDatabase::ReadScripts(const TIniFile& ini) {
  TStringList sections;
  ini.ReadSections(sections);
  for (const std::string& section : sections) {
    if (section.size() < Name.size() || !SameText(std::string_view(section).substr(0, Name.size()), Name)) continue;
    std::string_view rest = std::string_view(section).substr(Name.size());
    if (SameText(rest, BeforeScriptSuffix)) AppendValues(ini, section, BeforeScript);
    else if (SameText(rest, AfterScriptSuffix)) AppendValues(ini, section, AfterScript);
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
  GetItem(index);
  items_.erase(items_.begin() + index);
}

int TkvImportDatabases::IndexByName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i]->Name, name)) return i;
  return -1;
}

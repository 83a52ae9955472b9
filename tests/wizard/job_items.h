#pragma once
// Job items for the options frame's tests, made directly (no server): one database "shop", files of
// any type with the destination field names filled by the test.
#include <string>

#include "import/jobs/import_database.h"
#include "import/jobs/import_file.h"

#ifndef KV_FIXTURES
#error "KV_FIXTURES must name tests/fixtures"
#endif

inline std::string WizardFixture(const std::string& name) { return std::string(KV_FIXTURES) + "/wizard/" + name; }

struct TTestJob {
  TkvImportDatabases Databases;
  TkvImportFiles Files;
  TTestJob() {
    Files.Databases = &Databases;
    Databases.Add().Name = "shop";
  }
  TkvImportFile& Add(unsigned char importType, const std::string& fileName, const TStringList& fieldNames,
                     const TStringList& map = {}) {
    TkvImportFile& item = Files.AddFile(importType, 0, fileName, "items");
    item.FieldNames = fieldNames;
    item.Importer().SetMap(map);
    return item;
  }
};

#pragma once
// A record store bound to a few columns, as a dataset binds it on open.
#include <memory>
#include <string>
#include <vector>

#include "mysql/store/sql_buffer.h"

struct TColumnSpec {
  std::string Name;
  TFieldType Type;
  int DataSize;
};

// Records the store's progress reports; database type MySQL.
class TRecordingOwner : public TZBufferOwner {
 public:
  TSqlDialect DatabaseType() const override { return sdMySql; }
  void CopyRecordHook(TSqlBuffer&, const TZRecord&, TZRecord&) override { ++Copies; }
  void FreeBlobHook(TSqlBuffer&, TZRecord&) override {}
  void ReportProgress(TZProgressStage stage, TZProgressProc process, int position,
                      int maximum) override {
    Reports.push_back({stage, process, position, maximum});
  }

  struct TReport {
    TZProgressStage Stage;
    TZProgressProc Process;
    int Position, Maximum;
    bool operator==(const TReport&) const = default;
  };
  std::vector<TReport> Reports;
  int Copies = 0;
};

// Field objects are only compared by address: each column gets a distinct fake one.
inline TField* FakeField(size_t index) { return reinterpret_cast<TField*>(0x1000 + 16 * index); }

inline std::vector<TZFieldInfo> FieldInfos(const std::vector<TColumnSpec>& specs) {
  std::vector<TZFieldInfo> fields;
  for (size_t i = 0; i < specs.size(); ++i)
    fields.push_back({FakeField(i), specs[i].Name, specs[i].Type, specs[i].DataSize,
                      static_cast<int>(i + 1), false, false});
  return fields;
}

// Binds the store to server columns of table "t" named and typed as the specs.
inline void BindColumns(TSqlBuffer& store, const std::vector<TColumnSpec>& specs) {
  TSqlFields columns;
  for (const TColumnSpec& c : specs)
    columns.AddField("t", c.Name, c.Name, "", c.Type, c.DataSize, 0, 0, true, false, "", 0);
  store.BindFields(columns, FieldInfos(specs));
}

inline const TSqlField& Column(const TSqlBuffer& store, int index) {
  return *store.SqlFields().FieldAt(index);
}

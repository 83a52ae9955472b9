#pragma once
// What a dataset knows of its columns before any field exists: field and index definitions and
// record constraints, all plain data.
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_type.h"

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  bool ReadOnly = false;
  int FieldNo = 0;  // 1-based position among the definitions
  int Precision = 0;
};

class TFieldDefs {
 public:
  TFieldDef& Add(std::string name, TFieldType dataType, int size = 0, bool required = false);
  void Clear() { defs_.clear(); }
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& operator[](int index) const { return defs_.at(index); }
  TFieldDef& operator[](int index) { return defs_.at(index); }
  int IndexOf(std::string_view name) const;  // ASCII case-insensitive; -1 when absent
  const TFieldDef* Find(std::string_view name) const;

  std::vector<TFieldDef>::const_iterator begin() const { return defs_.begin(); }
  std::vector<TFieldDef>::const_iterator end() const { return defs_.end(); }

 private:
  std::vector<TFieldDef> defs_;
};

struct TIndexOptions {
  bool Primary = false;
  bool Unique = false;
  bool Descending = false;
  bool CaseInsensitive = false;
};

struct TIndexDef {
  std::string Name;
  std::string Fields;  // field names separated by ";"
  TIndexOptions Options;
};

// A condition every posted record must meet, as expression texts the dataset evaluates.
struct TCheckConstraint {
  std::string CustomConstraint;
  std::string ImportedConstraint;
  std::string ErrorMessage;
};

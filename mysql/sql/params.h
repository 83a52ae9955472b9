#pragma once
// Parameter lists of datasets and update statements: named values that ":name" (or a macro
// character and a name) in an SQL text stands for.
#include <string>
#include <vector>

#include "platform/field_type.h"
#include "platform/variant.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

struct TParam {
  std::string Name;
  TFieldType DataType = ftUnknown;
  TParamType ParamType = ptUnknown;
  TVariant Value;

  bool IsNull() const { return Value.IsNull(); }
};

class TParams {
 public:
  int Count() const { return static_cast<int>(params_.size()); }
  TParam& Items(int index) { return params_.at(index); }
  const TParam& Items(int index) const { return params_.at(index); }

  TParam& CreateParam(TFieldType dataType, const std::string& name, TParamType paramType);
  // Names compare ignoring ASCII case.
  TParam* FindParam(const std::string& name);
  // EDatabaseError "Parameter '%s' not found" when the list has no such parameter.
  TParam& ParamByName(const std::string& name);
  // Takes the values of the equally named parameters of the source.
  void AssignValues(const TParams& source);
  void Clear() { params_.clear(); }

  std::vector<TParam>::const_iterator begin() const { return params_.begin(); }
  std::vector<TParam>::const_iterator end() const { return params_.end(); }

 private:
  std::vector<TParam> params_;
};

// Adds a parameter (type ftUnknown, ptUnknown) for every prefix followed by a name in the text that
// the list does not hold yet. Prefixes inside quoted strings are not seen; a doubled prefix ("::")
// stands for the character itself and names no parameter.
void ParseParams(TParams& params, const std::string& text, char prefix);

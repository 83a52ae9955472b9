/*
 * Keeps a dataset's named parameters in insertion order and fills the list from an SQL text.
 * ParseParams adds only names the list lacks, so parsing a text twice leaves one entry per name.
 * AssignValues copies values by name and ignores source names the list does not hold.
 */
#include "mysql/sql/params.h"

#include "mysql/sql/tokenizer.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

TParam& TParams::CreateParam(TFieldType dataType, const std::string& name, TParamType paramType) {
  params_.push_back(TParam{name, dataType, paramType, TVariant()});
  return params_.back();
}

TParam* TParams::FindParam(const std::string& name) {
  for (TParam& param : params_)
    if (SameText(param.Name, name)) return &param;
  return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) {
  TParam* param = FindParam(name);
  if (!param) throw EDatabaseError(Format("Parameter '%s' not found", name.c_str()));
  return *param;
}

void TParams::AssignValues(const TParams& source) {
  for (const TParam& from : source)
    if (TParam* to = FindParam(from.Name)) to->Value = from.Value;
}

void ParseParams(TParams& params, const std::string& text, char prefix) {
  const std::string prefixText(1, prefix);
  std::string rest = text, token;
  while (!rest.empty()) {
    TakeToken(rest, token);
    if (token != prefixText) continue;
    TakeToken(rest, token);
    if (token == prefixText) continue;  // "::" is the character itself
    UnquoteText(token);
    // An empty name after a prefix, such as a prefix at the end of the text, adds nothing.
    if (!token.empty() && !params.FindParam(token)) params.CreateParam(ftUnknown, token, ptUnknown);
  }
}

/*
 * Keeps field definitions in the order they were added, numbering each from its position; name
 * lookups use SameText and take the first match.
 */
#include "platform/field_defs.h"

#include "platform/string_utils.h"

TFieldDef& TFieldDefs::Add(std::string name, TFieldType dataType, int size, bool required) {
  TFieldDef def;
  def.Name = std::move(name);
  def.DataType = dataType;
  def.Size = size;
  def.Required = required;
  def.FieldNo = Count() + 1;
  defs_.push_back(std::move(def));
  // The reference lasts only until the next Add, which may move the elements.
  return defs_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(defs_[i].Name, name)) return i;
  return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &defs_[i];
}

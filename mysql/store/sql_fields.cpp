/*
 * Builds and searches a dataset's list of column descriptors. Each add method appends a descriptor
 * through Add and fills it from the server's description, from another descriptor or from a
 * dataset field object; AddField keeps a default only when autoIncrement is 0, so 3 drops it as
 * well. The lookups scan in index order and return the first match, or null.
 */
#include "mysql/store/sql_fields.h"

#include "platform/string_utils.h"

namespace {

// Descriptor texts have a maximum length; longer ones are cut.
std::string CutText(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

}  // namespace

TSqlField* TSqlFields::AddField(std::string_view table, std::string_view columnName,
                                std::string_view alias, std::string_view typeName,
                                TFieldType fieldType, int columnLength, int decimals,
                                uint8_t autoIncrement, bool isNullable, bool readOnly,
                                std::string_view defaultValue, uint8_t blobType) {
  TSqlField* field = Add();
  field->Table = CutText(table, TSqlField::MaxNameLength);
  field->ColumnName = CutText(columnName, TSqlField::MaxNameLength);
  field->Alias = CutText(alias, TSqlField::MaxNameLength);
  field->TypeName = CutText(typeName, TSqlField::MaxTypeLength);
  field->FieldType = fieldType;
  field->ColumnLength = columnLength;
  field->Decimals = decimals;
  field->AutoIncrement = autoIncrement;
  field->IsNullable = isNullable;
  field->ReadOnly = readOnly;
  // Defaults are not cut: a longer default cut short would be another value.
  if (autoIncrement == 0) field->DefaultValue = std::string(defaultValue);
  field->BlobType = blobType;
  return field;
}

TSqlField* TSqlFields::AddFieldCopy(const TSqlField& source) {
  TSqlField* field = Add();
  *field = source;
  // Only the binding is dropped: DataSize, Offset and ColumnIndex keep the source's values, so the
  // copy names the same cell of a record as the source.
  field->FieldObject = nullptr;
  return field;
}

TSqlField* TSqlFields::AddTField(const TZFieldInfo& info) {
  // The field name serves as both column name and alias, so both FindByName with an empty table
  // and FindByAlias find it; a field that is not required becomes nullable.
  TSqlField* field = AddField("", info.FieldName, info.FieldName, "", info.DataType, info.DataSize,
                              0, 0, !info.Required, info.ReadOnly, "", 0);
  field->FieldObject = info.Object;
  return field;
}

TSqlField* TSqlFields::FindByName(std::string_view table, std::string_view columnName) const {
  for (int i = 0; i < Count(); ++i) {
    TSqlField* field = Items(i);
    // An empty table matches any table: with orders.id added before items.id, FindByName("", "id")
    // returns orders.id.
    if ((table.empty() || SameText(field->Table, table)) &&
        SameText(field->ColumnName, columnName))
      return field;
  }
  return nullptr;
}

TSqlField* TSqlFields::FindByAlias(std::string_view alias) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Alias, alias)) return Items(i);
  return nullptr;
}

TSqlField* TSqlFields::FindByFieldObject(const TField* object) const {
  // Pointers are compared, so a null object finds the first descriptor that is bound to no field.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FieldObject == object) return Items(i);
  return nullptr;
}

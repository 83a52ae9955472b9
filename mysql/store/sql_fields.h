#pragma once
// Column descriptors of a dataset: one per column, with the column's server description and the
// place of its value in the dataset's records.
#include <cstdint>
#include <string>
#include <string_view>

#include "mysql/store/item_list.h"
#include "platform/field_type.h"

class TField;  // a field object of the dataset framework; descriptors only keep and compare it

struct TSqlField {
  static constexpr size_t MaxNameLength = 64;   // Table, ColumnName, Alias
  static constexpr size_t MaxTypeLength = 255;  // TypeName

  std::string Table;       // may be empty
  std::string ColumnName;
  std::string Alias;       // the name under which the dataset knows the column
  std::string TypeName;    // the server's type text
  int ColumnLength = 0;    // declared length
  int Decimals = 0;
  uint8_t AutoIncrement = 0;  // 1 for an auto_increment column; the dataset also treats 3 as one
  bool IsNullable = false;
  std::string DefaultValue;   // SQL text; always empty for an auto-increment column
  uint8_t BlobType = 0;       // copied into each record's blob cell; 0 for MySQL
  bool ReadOnly = false;
  bool Generated = false;     // a generated column: the server computes its values
  std::string CharacterSet;   // of a text column, as the server names it; empty when unknown
  TField* FieldObject = nullptr;  // not owned
  int DataSize = 0;        // ftString: declared size + 1
  int Offset = 0;          // the column's cell in a record
  TFieldType FieldType = ftUnknown;
  int ColumnIndex = 0;     // column of the server's result row; -1 for fields that are not columns
};

// What the record store reads of a dataset field object.
struct TZFieldInfo {
  TField* Object = nullptr;
  std::string FieldName;
  TFieldType DataType = ftUnknown;
  int DataSize = 0;
  int FieldNo = 0;  // from 1; 0 or less for fields that are not result columns
  bool Required = false;
  bool ReadOnly = false;
};

class TSqlFields : public TZItemList<TSqlField> {
 public:
  TSqlField* FieldAt(int index) const { return Items(index); }

  // Texts longer than their maximum are cut; the default is kept only for a column that is not
  // auto-increment. The new descriptor is unbound, with DataSize, Offset and ColumnIndex 0.
  TSqlField* AddField(std::string_view table, std::string_view columnName, std::string_view alias,
                      std::string_view typeName, TFieldType fieldType, int columnLength, int decimals,
                      uint8_t autoIncrement, bool isNullable, bool readOnly,
                      std::string_view defaultValue, uint8_t blobType);
  TSqlField* AddFieldCopy(const TSqlField& source);  // same values, unbound
  // A descriptor for a field the server did not describe (calculated, lookup), bound to it.
  TSqlField* AddTField(const TZFieldInfo& field);

  // First match in visible order, names compared ignoring ASCII case; the table only counts when
  // it is given.
  TSqlField* FindByName(std::string_view table, std::string_view columnName) const;
  TSqlField* FindByAlias(std::string_view alias) const;
  TSqlField* FindByFieldObject(const TField* field) const;
};

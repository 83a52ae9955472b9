#pragma once
// Index descriptors of a table: name, kind, direction and columns in index order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mysql/store/item_list.h"

enum TSqlKeyKind : uint8_t {
  kkNone = 0,
  kkNonUnique = 1,
  kkUnique = 2,
  kkPrimary = 3,
};

enum TSqlIndexDirection : uint8_t {
  idNone = 0,
  idAscending = 1,
  idDescending = 2,
};

struct TSqlIndex {
  static constexpr size_t MaxNameLength = 64;  // Table, IndexName, each column name
  static constexpr int MaxColumns = 25;

  std::string Table;
  std::string IndexName;  // "PRIMARY" for MySQL's primary key
  std::vector<std::string> ColumnNames;
  TSqlKeyKind KeyKind = kkNone;
  TSqlIndexDirection Direction = idNone;

  int FieldCount() const { return static_cast<int>(ColumnNames.size()); }
};

class TSqlIndices : public TZItemList<TSqlIndex> {
 public:
  TSqlIndex* IndexAt(int index) const { return Items(index); }

  // Creates the named index or extends it: the kind and direction of the last call win; the column
  // list is split at ";" and "," (quoted or bracketed pieces whole), each piece trimmed and unquoted;
  // columns past the 25th are dropped.
  void AddIndex(std::string_view indexName, std::string_view table, std::string_view columnList,
                TSqlKeyKind keyKind, TSqlIndexDirection direction);
  TSqlIndex* FindIndex(std::string_view indexName) const;  // ignoring ASCII case
};

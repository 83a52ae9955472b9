/*
 * Keeps a table's index descriptors, merging repeated additions under one name into one
 * descriptor.
 */
#include "mysql/store/sql_indices.h"

#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

void TSqlIndices::AddIndex(std::string_view indexName, std::string_view table,
                           std::string_view columnList, TSqlKeyKind keyKind,
                           TSqlIndexDirection direction) {
  // Names match ignoring case, so a second call for the same index appends to its column list
  // instead of adding a descriptor; the stored name takes the latest spelling.
  TSqlIndex* index = FindIndex(indexName);
  if (!index) index = Add();
  index->IndexName = indexName.substr(0, TSqlIndex::MaxNameLength);
  index->Table = table.substr(0, TSqlIndex::MaxNameLength);
  index->KeyKind = keyKind;
  index->Direction = direction;

  std::string rest(columnList), piece;
  while (!rest.empty()) {
    TakeListItem(rest, ";,", piece);
    piece = std::string(Trim(piece));
    UnquoteText(piece);
    // Empty pieces, as in "a,,b", are skipped, and a column named twice is kept twice.
    if (!piece.empty() && index->FieldCount() < TSqlIndex::MaxColumns)
      index->ColumnNames.push_back(piece.substr(0, TSqlIndex::MaxNameLength));
  }
}

TSqlIndex* TSqlIndices::FindIndex(std::string_view indexName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->IndexName, indexName)) return Items(i);
  return nullptr;
}

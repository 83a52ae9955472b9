#include "mysql/store/sql_indices.h"

#include "mysql/sql/tokenizer.h"
#include "mysql/store/text_helpers.h"

void TSqlIndices::AddIndex(std::string_view indexName, std::string_view table,
                           std::string_view columnList, TSqlKeyKind keyKind,
                           TSqlIndexDirection direction) {
  TSqlIndex* index = FindIndex(indexName);
  if (!index) index = Add();
  index->IndexName = CutText(indexName, TSqlIndex::MaxNameLength);
  index->Table = CutText(table, TSqlIndex::MaxNameLength);
  index->KeyKind = keyKind;
  index->Direction = direction;

  std::string rest(columnList), piece;
  while (!rest.empty()) {
    TakeListItem(rest, ";,", piece);
    piece = TrimText(piece);
    UnquoteText(piece);
    if (!piece.empty() && index->FieldCount() < TSqlIndex::MaxColumns)
      index->ColumnNames.push_back(CutText(piece, TSqlIndex::MaxNameLength));
  }
}

TSqlIndex* TSqlIndices::FindIndex(std::string_view indexName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(Items(i)->IndexName, indexName)) return Items(i);
  return nullptr;
}

/*
 * Checks the column descriptor list and the index list: how AddField and AddTField store a column,
 * how searches by name, alias or field object pick a descriptor, and how AddIndex merges calls for
 * one index name and splits a column list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mysql/store/sql_fields.h"
#include "mysql/store/sql_indices.h"

namespace {

// An int(11) column with default '0' on the given table, its alias equal to its name.
TSqlField* AddColumn(TSqlFields& fields, const std::string& table, const std::string& name) {
  return fields.AddField(table, name, name, "int(11)", ftInteger, 11, 0, 0, true, false, "'0'", 0);
}

// Column names are cut to 64 characters and type names to 255, while a 300-character default stays
// whole; the id column, passing 1 where the first passes 0, loses its default.
TEST(SqlFields, AddFieldCutsTextsAndDropsDefaultOfAutoIncrement) {
  TSqlFields fields;
  const std::string longName(70, 'n'), longType(300, 't'), longDefault(300, 'd');
  TSqlField* f = fields.AddField("t", longName, "a", longType, ftString, 30, 2, 0, true, true,
                                 longDefault, 0);
  EXPECT_EQ(f->ColumnName.size(), 64u);
  EXPECT_EQ(f->TypeName.size(), 255u);
  EXPECT_EQ(f->DefaultValue, longDefault);
  EXPECT_EQ(f->FieldObject, nullptr);
  EXPECT_EQ(f->DataSize, 0);
  EXPECT_EQ(f->ColumnIndex, 0);

  TSqlField* id = fields.AddField("t", "id", "id", "bigint", ftLargeint, 20, 0, 1, false, false,
                                  "'5'", 0);
  EXPECT_EQ(id->DefaultValue, "");
}

// AddTField takes the field object's name as column name and alias and leaves the table empty; a
// copy is bound to no field object, so FindByFieldObject still finds the original.
TEST(SqlFields, CopiesAreUnboundAndFieldObjectsMakeDescriptors) {
  TSqlFields fields;
  auto* object = reinterpret_cast<TField*>(0x1000);
  TSqlField* made = fields.AddTField({object, "Total", ftFloat, 8, 0, true, true});
  EXPECT_EQ(made->FieldObject, object);
  EXPECT_EQ(made->ColumnName, "Total");
  EXPECT_EQ(made->Alias, "Total");
  EXPECT_EQ(made->Table, "");
  EXPECT_EQ(made->ColumnLength, 8);
  EXPECT_FALSE(made->IsNullable);
  EXPECT_TRUE(made->ReadOnly);

  TSqlField* copy = fields.AddFieldCopy(*made);
  EXPECT_EQ(copy->FieldObject, nullptr);
  EXPECT_EQ(copy->Alias, "Total");
  EXPECT_EQ(fields.FindByFieldObject(object), made);
}

// An empty table name matches any table, so "ID" finds t2's column, which was added first.
TEST(SqlFields, SearchesIgnoreCaseAndTakeTheFirstMatch) {
  TSqlFields fields;
  TSqlField* t2id = AddColumn(fields, "t2", "id");
  TSqlField* t1id = AddColumn(fields, "t1", "id");
  struct Case {
    std::string table, name;
    TSqlField* expected;
  };
  const Case cases[] = {
      {"", "ID", t2id},
      {"T1", "ID", t1id},
      {"t3", "id", nullptr},
      {"", "name", nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fields.FindByName(c.table, c.name), c.expected) << c.table << "." << c.name;
  EXPECT_EQ(fields.FindByAlias("Id"), t2id);
  EXPECT_EQ(fields.FindByAlias("x"), nullptr);
  EXPECT_THROW(fields.FieldAt(2), EListError);
}

// Names compare without case, so the second call adds column b to the PRIMARY index instead of
// making a new one.
TEST(SqlIndices, AddIndexBuildsMultiColumnIndexes) {
  TSqlIndices indices;
  indices.AddIndex("PRIMARY", "t", "a", kkPrimary, idAscending);
  indices.AddIndex("primary", "t", "b", kkPrimary, idDescending);
  ASSERT_EQ(indices.Count(), 1);
  const TSqlIndex* primary = indices.FindIndex("Primary");
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->ColumnNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(primary->Direction, idDescending);  // the last call wins
  EXPECT_EQ(indices.FindIndex("other"), nullptr);
  EXPECT_THROW(indices.IndexAt(1), EListError);
}

// Items split at ";" and ",", are trimmed and unquoted, empty items are dropped, a bracketed item
// keeps its commas, and only the first 25 columns are kept.
TEST(SqlIndices, ColumnListsAreSplitTrimmedAndUnquoted) {
  struct Case {
    std::string list;
    std::vector<std::string> columns;
  };
  std::string thirty;
  std::vector<std::string> first25;
  for (int i = 0; i < 30; ++i) {
    thirty += "c" + std::to_string(i) + ",";
    if (i < 25) first25.push_back("c" + std::to_string(i));
  }
  const Case cases[] = {
      {" a ; 'b c' , \"d\"", {"a", "b c", "d"}},
      {";;, ,", {}},
      {"(x, y), z", {"(x, y)", "z"}},
      {thirty, first25},
  };
  for (const auto& c : cases) {
    TSqlIndices indices;
    indices.AddIndex("k", "t", c.list, kkUnique, idAscending);
    EXPECT_EQ(indices.IndexAt(0)->ColumnNames, c.columns) << c.list;
  }
}

}  // namespace

/*
 * Checks the three ways column facts are read. The field type comes from a result column's numeric
 * code with its flag bits. From SHOW COLUMNS type text come the field type, a size and a decimal
 * count. The ENUM text also gives the length of its longest value. Each table row is one case, and
 * its input is printed when it fails.
 */
#include <string>

#include <gtest/gtest.h>

#include "mysql/driver/column_types.h"

TEST(ColumnTypes, FromTypeCode) {
  struct Case {
    int code;
    unsigned int flags;
    TFieldType type;
  } cases[] = {
      {0, 0, ftFloat},        {4, 0, ftFloat},        {5, 0, ftFloat},      {246, 0, ftFloat},
      {1, 0, ftInteger},      {2, 0, ftInteger},      {9, 0, ftInteger},    {13, 0, ftInteger},
      {1, 512, ftAutoInc},    {3, 0, ftLargeint},     {8, 0, ftLargeint},   {3, 512 | 32, ftAutoInc},
      {10, 0, ftDate},        {14, 0, ftDate},        {11, 0, ftTime},      {12, 0, ftDateTime},
      {252, 0, ftMemo},       {252, 128, ftBlob},     {249, 0, ftMemo},     {251, 128, ftBlob},
      {7, 0, ftString},       {6, 0, ftString},       {247, 0, ftString},   {248, 0, ftString},
      {253, 0, ftString},     {254, 256, ftString},   {255, 128, ftString}, {16, 0, ftString},
  };
  // The cases show flag 512 turning integer codes 1 and 3 into ftAutoInc, and flag 128 turning
  // codes 252 and 251 into ftBlob. Code 255 with 128 stays ftString.
  for (const Case& c : cases) EXPECT_EQ(FieldTypeFromCode(c.code, c.flags), c.type) << c.code << "/" << c.flags;
}

TEST(ColumnTypes, FromShowColumnsTypeText) {
  struct Case {
    const char* text;
    bool booleanEnums;
    TFieldType type;
    int size;
    int decimals;
  } cases[] = {
      {"enum('y','n')", false, ftString, 1, 0},
      {"enum('y','n')", true, ftBoolean, 0, 0},
      {"ENUM('F','T')", true, ftBoolean, 0, 0},
      {"enum('yes','no')", true, ftString, 3, 0},
      {"enum('a','bc')", false, ftString, 2, 0},
      {"bigint(20) unsigned", false, ftLargeint, 0, 0},
      {"int(11)", false, ftLargeint, 0, 0},
      {"int(10) unsigned", false, ftLargeint, 0, 0},
      {"int(9)", false, ftInteger, 0, 0},
      {"int", false, ftInteger, 0, 0},
      {"tinyint(4)", false, ftInteger, 0, 0},
      {"smallint(6)", false, ftInteger, 0, 0},
      {"mediumint(9)", false, ftInteger, 0, 0},
      {"year(4)", false, ftInteger, 0, 0},
      {"decimal(10,2)", false, ftFloat, 0, 2},
      {"float(7,3) unsigned", false, ftFloat, 0, 3},
      {"double", false, ftFloat, 0, 4},
      {"char(10)", false, ftString, 10, 0},
      {"char(x)", false, ftString, 50, 0},
      {"varchar(30)", false, ftString, 30, 0},
      {"varchar(30)", true, ftString, 30, 0},
      {"varchar(255) binary", false, ftString, 255, 0},
      {"date", false, ftDate, 0, 0},
      {"datetime", false, ftDateTime, 0, 0},
      {"time", false, ftTime, 0, 0},
      {"timestamp", false, ftDateTime, 0, 0},
      {"mediumblob", false, ftBlob, 0, 0},
      {"longtext", false, ftMemo, 0, 0},
      {"set('a','bb')", false, ftString, 8, 0},
      {"geometry", false, ftBlob, 0, 0},
      {"bit(1)", false, ftUnknown, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting both at -1 shows that a case expecting 0 had the value written, not left alone.
    int size = -1, decimals = -1;
    // With booleanEnums, ('y','n') and ('F','T') become ftBoolean with size 0, while ('yes','no')
    // stays a string of size 3. int(11) and int(10) unsigned give ftLargeint but int(9) gives
    // ftInteger. char(x) falls back to size 50.
    EXPECT_EQ(ColumnTypeToFieldType(c.text, size, decimals, c.booleanEnums), c.type) << c.text;
    EXPECT_EQ(size, c.size) << c.text;
    EXPECT_EQ(decimals, c.decimals) << c.text;
  }
}

TEST(ColumnTypes, LongestEnumValue) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"enum('a','bc')", 2}, {"enum('')", 0}, {"enum()", 0}, {"enum('x,yz','q')", 3}, {"enum", 0},
  };
  // An ENUM with an empty list or with no list gives 0.
  for (const Case& c : cases) EXPECT_EQ(MaxEnumValueLength(c.text), c.length) << c.text;
}

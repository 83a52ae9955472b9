/*
 * Checks TDBFRead on fixture tables and on tables built byte by byte with dbf_builder: field lists
 * and record values, table and memo file names, failures when opening, damaged layouts, .dbt and
 * .fpt memos, and decoding by the language-driver byte. Records are read through the reader's
 * cursor: reading field 0 starts the next record, EndOfTable turns true once the last record has
 * been started, and ValueProblem describes the value just read.
 */
#include "import/readers/dbf_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbf_builder.h"
#include "fixture_text.h"
#include "platform/errors.h"

using namespace std::string_literals;

using namespace dbfbuild;

namespace {

// Every record as "live|deleted<TAB>value<TAB>..." with escaped values.
std::vector<std::string> ReadAll(TDBFRead& table) {
  std::vector<std::string> lines;
  while (!table.EndOfTable()) {
    std::string values;
    for (int i = 0; i < table.FieldCount(); ++i) values += "\t" + Escape(table.ReadFieldValue(i));
    // Deleted is asked after the fields are read, so it reports the record those reads came from.
    lines.push_back((table.Deleted() ? "deleted" : "live") + values);
  }
  return lines;
}

const std::vector<TDbfField> kNameQty = {{"name", 'C', 5}, {"qty", 'N', 3}};

// A record of kNameQty: deletion flag, name left-aligned, quantity right-aligned.
std::string Rec(char flag, const std::string& name, const std::string& qty) {
  // Rec(' ', "abc", "1") gives the 9 bytes " abc    1", the 1 + 5 + 3 that the builder's default
  // record length expects.
  return flag + Left(name, 5) + Right(qty, 3);
}

}  // namespace

// The values of tables written by python3-dbf (dBase III with .dbt, FoxPro with .fpt; in code pages
// 1252, 850, 866 and 437) and by LibreOffice (dBase with .dbt) are those python3-dbfread finds in them.
TEST(DBFRead, ReadsWhatAnIndependentReaderReads) {
  for (const char* name : {"dbase3.dbf", "foxpro.dbf", "lo_dbase.dbf", "dbf_cp1252.dbf", "dbf_cp850.dbf", "dbf_cp866.dbf",
                           "dbf_cp437.dbf"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> expected = ReadLines(ReaderFixture(std::string(name) + ".records"));
    ASSERT_FALSE(expected.empty());
    TDBFRead table(ReaderFixture(name));
    std::string fields = "fields\t";
    for (int i = 0; i < table.FieldCount(); ++i)
      fields += (i ? " " : "") + table.FieldName(i) + ":" + table.FieldType(i) + ":" + std::to_string(table.FieldLength(i));
    EXPECT_EQ(fields, expected[0]);
    // The independent reader lists live and deleted records apart; each group keeps file order.
    std::vector<std::string> got = ReadAll(table);
    // Live lines are moved ahead of deleted ones, keeping file order inside each group, to match
    // the expected file.
    std::stable_partition(got.begin(), got.end(), [](const std::string& l) { return l.rfind("live", 0) == 0; });
    EXPECT_EQ(got, std::vector<std::string>(expected.begin() + 1, expected.end()));
  }
}

TEST(DBFRead, TableAndMemoFileNames) {
  struct Case {
    std::string given, table, dbt, fpt;
  };
  // A name without an extension gets .DBF, another extension is replaced, .Dbf is kept as written,
  // and a dot in a folder name is no extension. The memo name takes .dbt for version byte 0x83 and
  // .fpt for 0xF5.
  const Case cases[] = {
      {"data/orders", "data/orders.DBF", "data/orders.dbt", "data/orders.fpt"},
      {"data/orders.txt", "data/orders.DBF", "data/orders.dbt", "data/orders.fpt"},
      {"data/orders.Dbf", "data/orders.Dbf", "data/orders.dbt", "data/orders.fpt"},
      {"my.data/orders", "my.data/orders.DBF", "my.data/orders.dbt", "my.data/orders.fpt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TDBFRead::TableFileName(c.given), c.table) << c.given;
    EXPECT_EQ(TDBFRead::MemoFileName(c.given, 0x83), c.dbt) << c.given;
    EXPECT_EQ(TDBFRead::MemoFileName(c.given, 0xF5), c.fpt) << c.given;
  }
  TScratchDir dir;
  dir.Write("t.DBF", DbfTable({.fields = kNameQty, .records = {Rec(' ', "abc", "1")}}));
  // The table is opened through a .txt name, so the constructor resolves the name with the same
  // rule before opening t.DBF.
  TDBFRead table(dir.File("t.txt"));
  EXPECT_EQ(table.FileName(), dir.File("t.DBF"));
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST(DBFRead, FailsOnTablesItCannotOpenOrRead) {
  TScratchDir dir;
  std::string header = DbfTable({.fields = kNameQty, .records = {}}).substr(0, 32);
  struct Case {
    std::string bytes;  // empty: no file at all
    std::string message;
  };
  // 20 bytes are shorter than the 32-byte header; 40 more bytes hold the first 32-byte descriptor
  // whole but only 8 bytes of the second.
  const Case cases[] = {
      {"", "File open error"},
      {header.substr(0, 20), "Table file is invalid!"},
      {header + std::string(40, 'x'), "File read error!"},  // the second descriptor is cut short
  };
  for (const auto& c : cases) {
    std::string path = c.bytes.empty() ? dir.File("absent.dbf") : dir.Write("t.dbf", c.bytes);
    try {
      TDBFRead table(path);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(DBFRead, EmptyFileHasNoFieldsAndNoRecords) {
  TScratchDir dir;
  // An empty file does not throw, unlike a cut header: the reader reports dbfFileIsEmpty,
  // FieldCount is -1 rather than 0, and field lookups give their empty answers.
  TDBFRead table(dir.Write("empty.dbf", ""));
  EXPECT_EQ(table.LastError(), TDBFRead::dbfFileIsEmpty);
  EXPECT_FALSE(table.Ready());
  EXPECT_EQ(table.FieldCount(), -1);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_TRUE(table.EndOfTable());
  EXPECT_EQ(table.FieldType(0), '\0');
}

// Damaged or unusual layouts end after the records the file really holds, and never read past it.
TEST(DBFRead, ReadsOnlyTheRecordsTheFileHolds) {
  struct Case {
    const char* what;
    TTableLayout layout;
    std::vector<std::string> expected;
  };
  // The reader stops at the records present: two of a claimed 1000, one of a claimed 0xFFFFFFFF. A
  // last record of 3 bytes where 9 are needed is dropped, record length 11 skips the two padding
  // bytes, and records start past the 263 extra header bytes.
  const std::vector<Case> cases = {
      {"no field descriptors", {.fields = {}, .records = {" ", " "}, .recordCount = 5}, {}},
      {"header claims more records", {.fields = kNameQty, .records = {Rec(' ', "abc", "1"), Rec('*', "de", "2")}, .recordCount = 1000},
       {"live\tabc  \t  1", "deleted\tde   \t  2"}},
      {"count beyond 2^31", {.fields = kNameQty, .records = {Rec(' ', "abc", "1")}, .recordCount = 0xFFFFFFFF},
       {"live\tabc  \t  1"}},
      {"last record cut short", {.fields = kNameQty, .records = {Rec(' ', "abc", "1"), " xy"}, .recordCount = 2, .endMarker = false},
       {"live\tabc  \t  1"}},
      {"padding after the fields", {.fields = kNameQty, .records = {Rec(' ', "abc", "1") + "--", Rec(' ', "def", "2") + "--"}, .recordLength = 11},
       {"live\tabc  \t  1", "live\tdef  \t  2"}},
      {"bytes after the descriptor terminator", {.fields = kNameQty, .records = {Rec(' ', "abc", "1")}, .headerSlack = 263},
       {"live\tabc  \t  1"}},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    TDBFRead table(dir.Write("t.dbf", DbfTable(c.layout)));
    EXPECT_EQ(ReadAll(table), c.expected) << c.what;
    EXPECT_EQ(table.FieldCount(), static_cast<int>(c.layout.fields.size())) << c.what;
    const std::string what = c.what;
    // CutShort is expected only for the three layouts whose header count exceeds the records
    // present; the table without descriptors is not cut short although it claims 5.
    const bool cutShort = what == "header claims more records" || what == "count beyond 2^31" || what == "last record cut short";
    EXPECT_EQ(table.CutShort(), cutShort) << c.what;
  }
}

TEST(DBFRead, FieldAccessOutOfRange) {
  TScratchDir dir;
  TDBFRead table(dir.Write("t.dbf", DbfTable({.fields = kNameQty, .records = {Rec(' ', "abc", "1")}})));
  // Lookups outside the field list give an empty name or a '\0' type, while ReadFieldValue throws;
  // names come back in upper case though the table holds qty.
  EXPECT_EQ(table.FieldName(2), "");
  EXPECT_EQ(table.FieldType(-1), '\0');
  EXPECT_EQ(table.FieldName(1), "QTY");
  EXPECT_EQ(table.FieldType(1), 'N');
  try {
    table.ReadFieldValue(2);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Out of range!");
  }
}

namespace {
// The FPT header and memo blocks below are written big-endian with this, unlike the DBF header's
// Le16 and Le32.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>(v & 0xFF)};
}

std::string Block(std::string text, size_t size) {
  text.resize(((text.size() + size - 1) / size) * size, '\0');
  return text;
}

// The memo texts of one-field tables whose records hold the given block numbers.
std::vector<std::string> Memos(const TScratchDir& dir, uint8_t version, const std::vector<std::string>& blocks) {
  TTableLayout layout{.version = version, .fields = {{"notes", 'M', 10}}, .records = {}};
  for (const auto& b : blocks) layout.records.push_back(" " + std::string(10 - b.size(), ' ') + b);
  TDBFRead table(dir.Write("m.dbf", DbfTable(layout)));
  std::vector<std::string> memos;  // a memo that cannot be read as "!" and why
  while (!table.EndOfTable()) {
    std::string text(table.ReadFieldValue(0));
    memos.push_back(table.ValueProblem().empty() ? text : "!" + table.ValueProblem());
  }
  return memos;
}
}  // namespace

TEST(DBFRead, DbtMemoTexts) {
  TScratchDir dir;
  std::string straddling = std::string(511, 'a') + "\x1A";  // its second 0x1A opens the next block
  // Block 0 is the header and the first memo ends with the 0x1A pair straddling into block 2, so
  // its text is the 511 letters and the next memo is block 3. A 0x8D before a newline becomes a
  // carriage return, an unterminated memo runs to the file's end, and block 0 or a non-number
  // gives empty text with no problem.
  std::string memo = Block("\x05", 512)                                      // header
                     + Block(straddling + "\x1A", 512)                       // block 1..2
                     + Block("next memo\x1A\x1A", 512)                       // block 3
                     + Block("soft\x8D\nbreak\x1A\x1A", 512)                 // block 4
                     + "unterminated at the end";                            // block 5
  dir.Write("m.dbt", memo);
  std::vector<std::string> expected = {std::string(511, 'a'), "next memo", "soft\r\nbreak", "unterminated at the end",
                                       "", "!the memo in block 99999 lies beyond the end of the memo file", ""};
  EXPECT_EQ(Memos(dir, 0x83, {"1", "3", "4", "5", "0", "99999", "x1"}), expected);
}

TEST(DBFRead, FptMemoTexts) {
  TScratchDir dir;
  std::string text300(300, 'p');
  // The 300-byte memo needs 8 + 300 = 308 bytes, rounded to 320, five 64-byte blocks, so the next
  // memo is block 6. A block of type 0 comes back as "(Picture)", and a stated length past the
  // file's end is reported, not read.
  std::string memo = Block(Be32(4) + "\0\0\0\x40"s, 64)  // next free block, block size 64
                     + Block(Be32(1) + Be32(300) + text300, 64)   // block 1: 300 bytes, 00 00 01 2C
                     + Block(Be32(0) + Be32(3) + "pic", 64)       // block 6: a picture
                     + Be32(1) + Be32(1000) + "short";            // block 7: length beyond the file
  dir.Write("m.fpt", memo);
  EXPECT_EQ(Memos(dir, 0xF5, {"1", "6", "7", "500"}),
            (std::vector<std::string>{text300, "(Picture)", "!the memo in block 7 is cut short by the end of the memo file",
                                      "!the memo in block 500 lies beyond the end of the memo file"}));

  // A header giving block size 0 leaves the memo in block 1 unreadable, and the problem says why.
  dir.Write("m.fpt", std::string(8, '\0') + Be32(1) + Be32(3) + "abc");  // block size 0
  EXPECT_EQ(Memos(dir, 0xF5, {"1"}),
            std::vector<std::string>{"!the memo in block 1 cannot be read: the memo file gives no block size"});
}

TEST(DBFRead, MissingMemoFileGivesEmptyTexts) {
  TScratchDir dir;
  EXPECT_EQ(Memos(dir, 0x83, {"1"}), std::vector<std::string>{""});
}

// The language-driver byte names the code page of every text: field values, memos and field names.
// A byte that names none is windows-1252 as the server's latin1, where every byte is a character.
TEST(DBFRead, DecodesTextByTheLanguageDriver) {
  struct Case {
    uint8_t driver;
    int codePage;
    std::string bytes, text;
  };
  const Case cases[] = {
      {0x00, 1252, "\x80 \x8c \x81\x9d", "€ Œ \u0081\u009d"}, {0xF0, 1252, "M\xfcller", "Müller"},
      {0x03, 1252, "Stra\xdf" "e", "Straße"},     {0x57, 1252, "\xe9", "é"},
      {0x01, 437, "\x81\xe1", "üß"},              {0x02, 850, "\x81\x82\xd2", "üéÊ"},
      {0x64, 852, "\xa5\x88", "ął"},              {0x65, 866, "\x8c\xae\xe1\xaa\xa2\xa0", "Москва"},
      {0x26, 866, "\xef", "я"},                    {0x66, 865, "\x9b", "ø"},
      {0x67, 861, "\x8b", "Ð"},                    {0x6A, 737, "\x80\x98", "Αα"},
      {0x6B, 857, "\x8d", "ı"},                    {0x7C, 874, "\xa1", "ก"},
      {0xC8, 1250, "\x8a\xb9", "Šą"},             {0xC9, 1251, "\xcc\xee\xf1\xea\xe2\xe0", "Москва"},
      {0xCB, 1253, "\xd9\xec\xdd\xe3\xe1", "Ωμέγα"}, {0xCA, 1254, "\xd0", "Ğ"},
      {0x7D, 1255, "\xf9\xec\xe5\xed", "שלום"},   {0x7E, 1256, "\xc7\xe1", "ال"},
      {0x7B, 932, "\x93\x8c\x8b\x9e", "東京"},      {0x13, 932, "\x93\x8c", "東"},
      {0x7A, 936, "\xb1\xb1\xbe\xa9", "北京"},      {0x79, 949, "\xbc\xad\xbf\xef", "서울"},
      {0x78, 950, "\xa5\x78\xa5\x5f", "台北"},
  };
  TScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.driver});
    TTableLayout layout{.languageDriver = c.driver, .fields = {{"t", 'C', 10}}, .records = {" " + Left(c.bytes, 10)}};
    TDBFRead table(dir.Write("t.dbf", DbfTable(layout)));
    EXPECT_EQ(table.CodePage(), c.codePage);
    // Values come out as UTF-8 and keep the field's padding spaces, so the expected width follows
    // the text: the 6 bytes "M\xfcller" leave 4 spaces, and the 7-byte "Müller" plus those spaces
    // is 11 bytes.
    EXPECT_EQ(std::string(table.ReadFieldValue(0)), Left(c.text, 10 - c.bytes.size() + c.text.size()));
  }

  // Field names, values and a .dbt memo of one table all go through the code page its driver byte
  // selects.
  TTableLayout cyrillic{.version = 0x83, .languageDriver = 0x26, .fields = {{"\x88\x8c\x9f", 'C', 4}, {"notes", 'M', 10}},
                        .records = {" \xa4\xa0  " + Right("1", 10)}};
  dir.Write("c.dbt", Block("\x02", 512) + Block("\x8f\xe0\xa8\xa2\xa5\xe2\x1a\x1a", 512));
  TDBFRead table(dir.Write("c.dbf", DbfTable(cyrillic)));
  EXPECT_EQ(table.FieldName(0), "ИМЯ");
  EXPECT_EQ(std::string(table.ReadFieldValue(0)), "да  ");
  EXPECT_EQ(std::string(table.ReadFieldValue(1)), "Привет");
}

// A value that is no text in the table's code page is not handed out: it is empty, the problem
// names the field, and the reading goes on.
TEST(DBFRead, TextOutsideTheCodePageIsNotHandedOut) {
  TScratchDir dir;
  // The literal is split after \xaa so that the d is not read as a further hex digit.
  TTableLayout layout{.languageDriver = 0xCB, .fields = kNameQty,
                      .records = {Rec(' ', "ok", "1"), Rec(' ', "b\xaa" "d", "2"), Rec(' ', "\xe1", "3")}};
  TDBFRead table(dir.Write("t.dbf", DbfTable(layout)));
  EXPECT_EQ(std::string(table.ReadFieldValue(0)), "ok   ");
  EXPECT_EQ(table.ValueProblem(), "");
  table.ReadFieldValue(1);
  // Reading field 0 starts the second record, whose name is no text in the code page: it comes
  // back empty, and the problem names the field in upper case.
  EXPECT_EQ(std::string(table.ReadFieldValue(0)), "");
  EXPECT_EQ(table.ValueProblem(), "the text of field NAME is not valid in code page 1253");
  // The next field of the same record reads normally and clears the problem.
  EXPECT_EQ(std::string(table.ReadFieldValue(1)), "  2");
  EXPECT_EQ(table.ValueProblem(), "");
  EXPECT_EQ(std::string(table.ReadFieldValue(0)), "α    ");
  // Only the third record's first field has been read, yet EndOfTable is already true, since that
  // record is the last.
  EXPECT_TRUE(table.EndOfTable());
}

TEST(DBFRead, CodePageThatCannotBeDecodedFailsTheOpen) {
  TScratchDir dir;
  // These drivers fail the constructor itself, before any record is read, with a message
  // containing "is not supported".
  for (uint8_t driver : {0x68, 0x69, 0x98}) {
    std::string path = dir.Write("t.dbf", DbfTable({.languageDriver = driver, .fields = kNameQty, .records = {}}));
    try {
      TDBFRead table(path);
      ADD_FAILURE() << int{driver};
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("is not supported"), std::string::npos) << e.what();
    }
  }
}

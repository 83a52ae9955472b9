// Sources read exactly on both roads: text after a closing quote, a stray line in another encoding,
// DBF fields named twice, binary field types and memos of bytes, the workbook stream of a compound
// file that embeds another, sources that are no regular files; and template values read as written.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/console/console_fixture.h"

namespace {

std::string ReaderFixture(const std::string& name) { return std::string(KV_FIXTURES) + "/readers/" + name; }

const char* const kRoads[] = {"row by row", "bulk"};

class SourceEdges : public Console {
 protected:
  // Imports `file` of `type` into table t by the map; `extra` adds template sections.
  TRun Import(const std::string& file, int type, int kind, const std::string& map, const std::string& extra = "") {
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + file +
                       "\nImportType=" + std::to_string(type) + "\n[FILE_00_MAP]\n" + map +
                       "[FILE_00_IMPORT_OPTIONS]\nImportKind=" + std::to_string(kind) + "\n" + extra);
    return Run({"t.itm"});
  }
  void CreateTable(const std::string& columns) {
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (" + columns + ") ENGINE=InnoDB");
  }
  std::string Stored(const std::string& columns, const std::string& order = "id") {
    return Rows("SELECT GROUP_CONCAT(CONCAT_WS(':', " + columns + ") ORDER BY " + order + " SEPARATOR ';') FROM `" +
                database + "`.t");
  }
};

}  // namespace

// The text after a closing quote stays in the value; a Windows-1252 line in a UTF-8 file fails alone.
TEST_F(SourceEdges, QuotesAndAStrayLine) {
  const std::string file = Write("q.csv", "id,name\n1,\"12\" pipe\n2,\"a\" \"b\"\n3,caf\xC3\xA9\n4,caf\xE9\n5,\"x,y\"z\n");
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kRoads[kind]);
    CreateTable("id INT PRIMARY KEY, name VARCHAR(20) CHARACTER SET utf8mb4");
    TRun run = Import(file, 3, kind, "id=1\nname=2\n", "[FILE_00_CSV]\nSkipRows=1\n");
    EXPECT_NE(run.Errors.find("q.csv: line 5: Line 5 is not valid UTF-8 text"), std::string::npos) << run.Errors;
    EXPECT_EQ(Stored("id, HEX(name)"), "1:" + Hex("12 pipe") + ";2:" + Hex("a \"b\"") + ";3:" + Hex("caf\u00e9") +
                                           ";5:" + Hex("x,yz"));
  }
}

// A field named by two map lines fills both columns; memos reach columns of bytes as the memo file
// holds them (picture and object memos too) and text columns as text.
TEST_F(SourceEdges, DbfFieldsNamedTwiceAndMemosOfBytes) {
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kRoads[kind]);
    CreateTable("name VARCHAR(10), again VARCHAR(10), bytes BLOB, pic VARBINARY(20), pic_text VARCHAR(20), obj BLOB");
    TRun run = Import(ReaderFixture("foxpro/fp_bytes.dbf"), 1, kind,
                      "name=NAME\nagain=name\nbytes=BLOB\npic=PIC\npic_text=PIC\nobj=OBJ\n");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Stored("name, again, HEX(bytes), HEX(pic), pic_text, HEX(obj)", "name"),
              "bytes:bytes:" + Hex(allBytes) + ":" + Hex(std::string("\0\1PIC\x1A\x8D", 7)) + ":(Picture):" +
                  Hex(std::string(" \0OBJ", 5)));
  }
}

// Visual FoxPro's binary fields are refused when mapped and pass unnoticed when not; its memos, whose
// block numbers are binary, are read.
TEST_F(SourceEdges, VisualFoxProFieldTypes) {
  const std::string table = ReaderFixture("foxpro/vfp_types.dbf");
  for (const char* field : {"QTY", "PRICE", "COST", "STAMP"}) {
    SCOPED_TRACE(field);
    CreateTable("name VARCHAR(10), v VARCHAR(30)");
    TRun run = Import(table, 1, 0, std::string("name=NAME\nv=") + field + "\n");
    EXPECT_NE(run.Output.find("Import failed."), std::string::npos) << run.Output;
    EXPECT_NE(run.Errors.find("Field " + std::string(field) + " of the table " + table + " is of type "),
              std::string::npos)
        << run.Errors;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "0");
  }
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kRoads[kind]);
    CreateTable("name VARCHAR(10), notes VARCHAR(20) CHARACTER SET utf8mb4, bytes BLOB");
    TRun run = Import(table, 1, kind, "name=NAME\nnotes=NOTES\nbytes=BLOB\n");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Stored("name, HEX(notes), HEX(bytes)", "name"),
              "first:" + Hex("caf\u00e9 memo") + ":" + Hex(allBytes) + ";second::");
  }
}

// The workbook is the root's "Workbook" stream, not an embedded workbook stored or listed before it.
TEST_F(SourceEdges, TheWorkbookStreamOfTheRoot) {
  for (const char* workbook : {"embedded_first.xls", "embedded_listed_first.xls"}) {
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::string(workbook) + " " + kRoads[kind]);
      CreateTable("v VARCHAR(10)");
      TRun run = Import(ReaderFixture(workbook), 0, kind, "v=A1\n");
      EXPECT_EQ(run.Status, 0) << run.Errors;
      EXPECT_EQ(Stored("v", "v"), "outer");
    }
  }
}

// A FIFO as a source fails its file at once instead of waiting for a writer.
TEST_F(SourceEdges, AFifoIsRefusedAtOnce) {
  const std::string fifo = dir + "/pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CreateTable("v VARCHAR(10)");
  TRun run = Import(fifo, 3, 0, "v=1\n");
  EXPECT_EQ(run.Status, 4) << run.Errors;
  EXPECT_NE(run.Errors.find("is a FIFO, not a regular file"), std::string::npos) << run.Errors;
}

// The import type's low eight bits count; a key the reader does not know is named on standard error
// and the run goes on with the rest.
TEST_F(SourceEdges, TemplateTypeAndUnknownKeys) {
  CreateTable("v VARCHAR(10)");
  TRun run = Import(ReaderFixture("embedded_first.xls"), 256, 0, "v=A1\n",
                    "[FILE_00_BASE_FORMATS]\nDecimalSeperator=,\nDateSeparator=.\n");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(Stored("v", "v"), "outer");
  EXPECT_NE(run.Errors.find("unknown key DecimalSeperator in section FILE_00_BASE_FORMATS, which is ignored"),
            std::string::npos)
      << run.Errors;
  EXPECT_EQ(run.Errors.find("DateSeparator"), std::string::npos) << run.Errors;

  run = Import(ReaderFixture("embedded_first.xls"), 7, 0, "v=A1\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Errors.find("Unknown import type \"7\""), std::string::npos) << run.Errors;
}

// A Windows-1252 template names a file by its Latin-1 bytes: the file is found by those bytes, and the
// template is not rewritten, which would store the name in UTF-8 for good.
TEST_F(SourceEdges, AWindows1252TemplateKeepsItsFileNameBytes) {
  const std::string data = Write("caf\xE9.csv", "v\nx\n");
  CreateTable("v VARCHAR(10)");
  const std::string templateText = Connection(server.Password) + "[FILE_00]\nDatabase=" + database +
                                   "\nTable=t\nFileName=" + data + "\nImportType=3\n[FILE_00_CSV]\nSkipRows=1\n"
                                   "[FILE_00_MAP]\nv=1\n";
  Write("t.itm", templateText);
  TRun run = Run({"t.itm"});
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(Stored("v", "v"), "x");
  EXPECT_EQ(ReadFile(dir + "/t.itm"), templateText);
  EXPECT_NE(run.Errors.find("not rewritten: it is read as Windows-1252 and the FileName of section FILE_00"),
            std::string::npos)
      << run.Errors;
}

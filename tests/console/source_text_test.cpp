// Text of workbooks and DBF tables reaches utf8mb4 (and latin1) columns exactly, row by row and by
// bulk load: the stored bytes are compared as HEX with the source's characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/console_fixture.h"

namespace {

std::string HexList(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += (list.empty() ? "" : ",") + Hex(text);
  return list;
}

// The texts that make_sources.py writes into the workbooks, one a row from A1.
const std::vector<std::string> kWorkbookTexts = {
    "Zürich été Ærø ñ", "Ωμέγα Αθήνα", "Москва ёж", "東京 北京 서울", "smile 😀 rocket 🚀", "€ 12,50 Œuvre œ",
};

struct TSource {
  std::string File;     // in the reader fixtures
  int Type;             // 0 workbook, 1 DBF table
  std::string Map;      // map lines of the template
  std::string Charset;  // of the destination columns
  std::string Select;   // the stored values, one HEX list
  std::vector<std::string> Expected;
};

}  // namespace

TEST_F(Console, SourceTextArrivesExactly) {
  const std::string hexOfBoth = "SELECT GROUP_CONCAT(CONCAT(HEX(name), ':', HEX(notes)) ORDER BY id) FROM t";
  auto dbfRows = [](const std::vector<std::string>& names) {
    std::vector<std::string> rows;
    for (const std::string& name : names) {
      std::string reversed;  // by characters, as the script writes the memo
      for (size_t i = name.size(); i > 0;) {
        size_t start = i - 1;
        while (start > 0 && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) --start;
        reversed += name.substr(start, i - start);
        i = start;
      }
      rows.push_back(Hex(name) + ":" + Hex("memo: " + name + " " + reversed));
    }
    return rows;
  };
  const TSource sources[] = {
      {"xlwt_unicode.xls", 0, "name=A1-A6\n", "utf8mb4", "SELECT GROUP_CONCAT(HEX(name) ORDER BY id) FROM t",
       {HexList(kWorkbookTexts)}},
      {"lo_unicode.xls", 0, "name=A1-A6\n", "utf8mb4", "SELECT GROUP_CONCAT(HEX(name) ORDER BY id) FROM t",
       {HexList(kWorkbookTexts)}},
      {"dbf_cp1252.dbf", 1, "name=NAME\nnotes=NOTES\n", "utf8mb4", hexOfBoth,
       dbfRows({"Zürich été Ærø", "€ 12,50 Œuvre œ"})},
      {"dbf_cp850.dbf", 1, "name=NAME\nnotes=NOTES\n", "utf8mb4", hexOfBoth, dbfRows({"Zürich été Ærø", "Ça ß ñ ¿"})},
      {"dbf_cp437.dbf", 1, "name=NAME\nnotes=NOTES\n", "utf8mb4", hexOfBoth, dbfRows({"Müller é ñ", "αΓ Σπ £"})},
      {"dbf_cp866.dbf", 1, "name=NAME\nnotes=NOTES\n", "utf8mb4", hexOfBoth, dbfRows({"Москва ёж", "Привет"})},
      // The server's latin1 is windows-1252: the table's own bytes come back.
      {"dbf_cp1252.dbf", 1, "name=NAME\n", "latin1", "SELECT GROUP_CONCAT(HEX(name) ORDER BY id) FROM t",
       {HexList({"Z\xfcrich \xe9t\xe9 \xc6r\xf8", "\x80 12,50 \x8cuvre \x9c"})}},
  };
  for (const TSource& source : sources) {
    for (int kind : {0, 1}) {
      SCOPED_TRACE(source.File + " into " + source.Charset + (kind ? ", bulk" : ", row by row"));
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
      admin->Exec("CREATE TABLE `" + database + "`.t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100), " +
                  "notes TEXT) ENGINE=InnoDB DEFAULT CHARSET=" + source.Charset);
      std::string path = std::string(KV_FIXTURES) + "/readers/" + source.File;
      Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + path +
                         "\nImportType=" + std::to_string(source.Type) + "\n[FILE_00_MAP]\n" + source.Map +
                         "[FILE_00_IMPORT_OPTIONS]\nImportKind=" + std::to_string(kind) + "\n");
      TRun run = Run({"t.itm"});
      if (kind == 0) {
        EXPECT_NE(run.Output.find("Import finished successfully."), std::string::npos) << run.Output;
      }
      // A bulk load says on standard error what the server counted.
      std::string loaded = "kelvadoc: " + path + ": records " + std::to_string(source.Type == 0 ? 6 : 2) +
                           ", deleted 0, skipped 0, warnings 0\n";
      EXPECT_EQ(run.Errors, kind ? loaded : "");
      EXPECT_EQ(run.Status, 0);
      admin->Exec("USE `" + database + "`");
      std::string expected;
      for (const std::string& row : source.Expected) expected += (expected.empty() ? "" : ",") + row;
      EXPECT_EQ(Rows(source.Select), expected);
    }
  }
}

// A DBF record whose text is not valid in the table's code page is not stored, on either road; the
// other records are, and standard error names the record and the field.
TEST_F(Console, DbfTextOutsideItsCodePageFailsItsRecord) {
  // Code page 1253 (language driver 0xCB) leaves byte 0xAA unassigned.
  std::string table = std::string("\x03\x7c\x0c\x0c", 4) + std::string("\x03\0\0\0", 4) + std::string("\x41\0\x07\0", 4) +
                      std::string(17, '\0') + "\xCB" + std::string(2, '\0');
  std::string field = "NAME" + std::string(7, '\0') + "C" + std::string(4, '\0') + "\x06" + std::string(15, '\0');
  table += field + "\x0D" + " \xd9\xec\xdd\xe3\xe1 " + " b\xaa    " + " c     " + "\x1A";
  std::string path = Write("greek.dbf", table);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind ? "bulk" : "row by row");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10)) " +
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + path +
                       "\nImportType=1\n[FILE_00_MAP]\nname=NAME\n[FILE_00_IMPORT_OPTIONS]\nImportKind=" +
                       std::to_string(kind) + "\n");
    TRun run = Run({"t.itm"});
    if (kind == 0) {
      EXPECT_NE(run.Output.find("Error count - 1\nImport finished with errors."), std::string::npos) << run.Output;
    }
    EXPECT_EQ(run.Status, 5);
    std::string loaded = kind ? "kelvadoc: " + path + ": records 2, deleted 0, skipped 0, warnings 0\n" : "";
    EXPECT_EQ(run.Errors, "kelvadoc: " + path +
                              ": record 2: Column 'name': the text of field NAME is not valid in code page 1253\n" + loaded);
    admin->Exec("USE `" + database + "`");
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(HEX(name) ORDER BY id) FROM t"), HexList({"Ωμέγα", "c"}));
  }
}

// Text files in every encoding and with every kind of line end, imported by kelvadoc on both roads:
// the stored bytes (HEX) are the UTF-8 of the file's characters, whatever the file was written in.
#include "tests/console/console_fixture.h"
#include "tests/support/address_sanitizer.h"

namespace {

std::string TextFixture(const std::string& name) { return std::string(KV_FIXTURES) + "/text/" + name; }

class TextSources : public Console {
 protected:
  // Imports `file` (delimited, header line skipped) into table t by the map; answers the run.
  TRun Import(const std::string& file, int kind, const std::string& map) {
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + file +
                       "\nImportType=3\n[FILE_00_CSV]\nSkipRows=1\n[FILE_00_MAP]\n" + map +
                       "[FILE_00_IMPORT_OPTIONS]\nImportKind=" + std::to_string(kind) + "\n");
    return Run({"t.itm"});
  }
  void CreateTable(const std::string& columns) {
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (" + columns + ") ENGINE=InnoDB");
  }
  // "id:HEX(column);..." in id order.
  std::string Stored(const std::string& columns) {
    return Rows("SELECT GROUP_CONCAT(CONCAT_WS(':', id, " + columns + ") ORDER BY id SEPARATOR ';') FROM `" +
                database + "`.t");
  }
};

const char* const kRoads[] = {"row by row", "bulk"};

}  // namespace

TEST_F(TextSources, EveryEncodingAndLineEndStoresTheSameCharacters) {
  const std::string names[] = {"Z\u00fcrich", "\u0391\u03b8\u03ae\u03bd\u03b1", "\u041c\u043e\u0441\u043a\u0432\u0430",
                               "\u6771\u4eac", "\U0001F600 ok", "\u20ac \u0152"};
  std::string table;
  for (int i = 0; i < 6; ++i) table += (i ? ";" : "") + std::to_string(i + 1) + ":" + Hex(names[i]);
  for (const char* file : {"utf8.csv", "utf8_bom.csv", "utf16le_bom.csv", "utf16be_bom.csv", "crlf.csv", "cr.csv"}) {
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::string(file) + ", " + kRoads[kind]);
      CreateTable("id INT PRIMARY KEY, name VARCHAR(20) CHARACTER SET utf8mb4");
      TRun run = Import(TextFixture(file), kind, "id=1\nname=2\n");
      EXPECT_EQ(run.Status, 0) << run.Errors;
      EXPECT_EQ(Stored("HEX(name)"), table);
    }
  }
}

// A Windows-1252 file lands in a latin1 column as the very bytes it holds (the server's latin1 is
// Windows-1252 with the five unassigned bytes as controls), and in a utf8mb4 column as their
// characters. A UTF-8 file with a byte order mark and no header keeps its first id.
TEST_F(TextSources, Windows1252AndAMarkWithoutHeader) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kRoads[kind]);
    CreateTable("id INT PRIMARY KEY, l VARCHAR(40) CHARACTER SET latin1, u VARCHAR(40) CHARACTER SET utf8mb4");
    TRun run = Import(TextFixture("cp1252.csv"), kind, "id=1\nl=2\nu=2\n");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Stored("HEX(l), HEX(u)"),
              "1:5AFC72696368:" + Hex("Z\u00fcrich") + ";6:80208C:" + Hex("\u20ac \u0152") +
                  ";7:8283848589208A8E9A9E9F:" + Hex("\u201a\u0192\u201e\u2026\u2030 \u0160\u017d\u0161\u017e\u0178") +
                  ";8:818D8F909D:" + Hex("\u0081\u008d\u008f\u0090\u009d"));

    CreateTable("id INT PRIMARY KEY, name VARCHAR(20) CHARACTER SET utf8mb4");
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" +
                       TextFixture("utf8_bom_no_header.csv") + "\nImportType=3\n[FILE_00_MAP]\nid=1\nname=2\n"
                       "[FILE_00_IMPORT_OPTIONS]\nImportKind=" + std::to_string(kind) + "\n");
    run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Stored("HEX(name)"), "1:" + Hex("Z\u00fcrich") + ";2:78");
  }
}

// Quoted values keep their LF and CR LF; a NUL stays inside its text and makes a number no number;
// a quote that never closes fails its row with the line where it opened.
TEST_F(TextSources, QuotedLineEndsNulAndAnUnclosedQuote) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kRoads[kind]);
    CreateTable("id INT PRIMARY KEY, note VARCHAR(40) CHARACTER SET utf8mb4, more VARCHAR(5)");
    TRun run = Import(TextFixture("quoted_line_ends.csv"), kind, "id=1\nnote=2\nmore=3\n");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Stored("HEX(note), HEX(more)"),
              "1:" + Hex("line one\nline two") + ":;2:" + Hex("crlf one\r\nline two") + ":;3:" +
                  Hex("say \"hi\", then\nbye") + ":78;4:" + Hex("plain") + ":");

    CreateTable("id INT PRIMARY KEY, note VARCHAR(40) CHARACTER SET utf8mb4");
    run = Import(TextFixture("unclosed_quote.csv"), kind, "id=1\nnote=2\n");
    EXPECT_EQ(run.Status, 5);
    EXPECT_NE(run.Errors.find(": line 3: The quoted value opened in line 3 is not closed: 2 lines not imported"),
              std::string::npos)
        << run.Errors;
    if (kind == 0) {
      EXPECT_NE(run.Output.find("Error count - 2\n"), std::string::npos) << run.Output;
    }
    EXPECT_EQ(Stored("HEX(note)"), "1:" + Hex("ok"));

    CreateTable("id INT PRIMARY KEY, note VARCHAR(40) CHARACTER SET utf8mb4");
    run = Import(TextFixture("nul.csv"), kind, "id=1\nnote=2\n");
    EXPECT_EQ(Stored("HEX(note)"), "1:" + Hex(std::string("a\0b", 3)) + ";2:" + Hex(std::string("3\0" "4", 3)));
  }
  // Row by row the engine reads the number itself: with a NUL inside it is none.
  CreateTable("note VARCHAR(10), id INT");
  Import(TextFixture("nul.csv"), 0, "note=1\nid=2\n");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t WHERE id = 3 OR id = 34"), "0");
}

// A source whose one line is longer than memory allows (a sparse file of 2 GiB of NULs), read under an
// address-space limit of 1 GiB: the file fails with a message, not an allocation failure, on both roads.
TEST_F(TextSources, ALineThatNeverEndsFailsWithAMessage) {
  if (kAddressSanitizer) GTEST_SKIP() << kNoAddressLimitUnderSanitizer;
  CreateTable("name LONGTEXT");
  const std::string zeros = Write("zeros.csv", "");
  std::filesystem::resize_file(zeros, std::uintmax_t{2} << 30);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kRoads[kind]);
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database +
                       "\nTable=t\nFileName=" + zeros + "\nImportType=3\n[FILE_00_MAP]\nname=1\n"
                       "[FILE_00_IMPORT_OPTIONS]\nImportKind=" + std::to_string(kind) + "\n");
    std::string command = "cd " + ShellQuote(dir) + " && ulimit -v 1048576 && HOME=" + ShellQuote(home) + " " +
                          KV_KELVADOC + " t.itm 2>stderr.txt";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int status = ::pclose(pipe);
    std::string errors = ReadFile(dir + "/stderr.txt");
    EXPECT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_NE(output.find("Import failed."), std::string::npos) << output;
    EXPECT_NE(errors.find("kelvadoc: " + zeros + ": Text "), std::string::npos) << errors;
    EXPECT_NE(errors.find(" at line 1"), std::string::npos) << errors;
  }
}

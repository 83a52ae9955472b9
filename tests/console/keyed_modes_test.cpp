// The keyed modes against the server's own statements: for every key column type, each mode and a
// file of probe keys (equal, another case, an accent, a trailing blank, a thousand separator, NULL,
// a key that sorts next to a stored one), kelvadoc's table must end as a copy of it does when each
// row that did not fail is applied by the statements that mean that mode, with the server deciding
// which rows a key matches. A row may fail only where the key matches several rows and the mode
// would change one, or where the server's own statement fails too. The change must land on the row
// the key found also where the table's own key reads ambiguously: a TIMESTAMP in the hour a zone
// with daylight saving repeats, two codes of one character, a FLOAT read to six digits, or a unique
// key that holds NULLs.
#include <regex>
#include <set>

#include "tests/console/console_fixture.h"

namespace {

struct Probe {
  std::vector<std::string> Fields;    // the file's key texts, as the CSV line holds them
  std::vector<std::string> Literals;  // the values they store, as SQL literals ("NULL" for none)
};

struct KeyCase {
  std::string Name;
  std::string Columns;                // the columns' definitions but v's, comma-separated
  std::vector<std::string> Keys;      // the key columns' names
  std::string Index;                  // the table's keys
  std::vector<std::string> Stored;    // rows of literals (TIMESTAMPs in UTC), one VALUES item each without v
  std::vector<Probe> Probes;
  std::vector<std::string> Filled = {};  // the columns of Stored when not only the key columns
  std::vector<std::string> Shown = {};   // what is compared of a row beside v, when not the keys' bytes
  std::string Zone = {};                 // the time zone of every session, when not the server's
  bool OwnKeysOnly = false;              // no row numbers for a primary key where Index has none
};

Probe P(std::vector<std::string> fields, std::vector<std::string> literals) { return {std::move(fields), std::move(literals)}; }
Probe P(const std::string& text) { return {{text}, {"'" + text + "'"}}; }

const char* const kModeStatements[] = {"insert all", "insert new", "update", "update or insert", "delete",
                                       "delete or insert"};

std::vector<KeyCase> Cases() {
  const std::string utf8 = " CHARACTER SET utf8mb4 COLLATE ";
  return {
      {"varbinary", "k VARBINARY(10)", {"k"}, "PRIMARY KEY (k)",
       {"'ABC'", "'abd'", "'x'", "'zzz'", "'\u00e9'", "'b '", "'Stra\u00dfe'", "'K1'"},
       {P("abc"), P("abd"), P("X"), P("b"), P("new"), P("K1")}},
      {"binary(4)", "k BINARY(4)", {"k"}, "PRIMARY KEY (k)", {"'ABC'", "'abd'", "'x'", "'zzz'"},
       {P({"abc"}, {"CAST('abc' AS BINARY(4))"}), P({"abd"}, {"CAST('abd' AS BINARY(4))"}),
        P({"x"}, {"CAST('x' AS BINARY(4))"}), P({"ab"}, {"CAST('ab' AS BINARY(4))"})}},
      {"utf8mb4_bin", "k VARCHAR(10)" + utf8 + "utf8mb4_bin", {"k"}, "PRIMARY KEY (k)",
       {"'ABC'", "'abd'", "'b '", "'\u00e9'"}, {P("abc"), P("ABC"), P("b"), P("e"), P("abe")}},
      {"utf8mb4_nopad_bin", "k VARCHAR(10)" + utf8 + "utf8mb4_nopad_bin", {"k"}, "PRIMARY KEY (k)",
       {"'ABC'", "'b '", "'b'"}, {P("b"), P("ABC"), P("abc")}},
      {"utf8mb4_general_ci", "k VARCHAR(10)" + utf8 + "utf8mb4_general_ci", {"k"}, "PRIMARY KEY (k)",
       {"'ABC'", "'\u00e9'", "'b '", "'x'"}, {P("abc"), P("e"), P("b"), P("y"), P("ABD")}},
      {"utf8mb4_unicode_ci", "k VARCHAR(10)" + utf8 + "utf8mb4_unicode_ci", {"k"}, "PRIMARY KEY (k)",
       {"'Stra\u00dfe'", "'ABC'"}, {P("strasse"), P("abc"), P("strassf")}},
      {"latin1", "k VARCHAR(10) CHARACTER SET latin1", {"k"}, "PRIMARY KEY (k)", {"'\u00e9'", "'ABC'"},
       {P("e"), P("abc"), P("\u00c9"), P("abd")}},
      {"int", "k INT", {"k"}, "PRIMARY KEY (k)", {"1", "1500", "7"},
       {P({"\"1,500\""}, {"1500"}), P({"007"}, {"7"}), P({"8"}, {"8"})}},
      {"decimal", "k DECIMAL(10,2)", {"k"}, "PRIMARY KEY (k)", {"1500", "2.5"},
       {P({"\"1,500\""}, {"1500"}), P({"2.50"}, {"2.5"}), P({"3"}, {"3"})}},
      {"date", "k DATE", {"k"}, "PRIMARY KEY (k)", {"'2024-01-02'", "'2024-03-04'"},
       {P("2024-01-02"), P("2024-05-06")}},
      {"year", "k YEAR", {"k"}, "PRIMARY KEY (k)", {"2024", "1999"},
       {P({"24"}, {"2024"}), P({"1999"}, {"1999"}), P({"2030"}, {"2030"})}},
      {"bit", "k BIT(8)", {"k"}, "PRIMARY KEY (k)", {"5", "7"}, {P({"5"}, {"5"}), P({"6"}, {"6"})}},
      {"two columns", "a INT, b VARCHAR(10)" + utf8 + "utf8mb4_general_ci", {"a", "b"}, "PRIMARY KEY (a, b)",
       {"1, 'x'", "1, 'y'", "2, 'x'"},
       {P({"1", "X"}, {"1", "'X'"}), P({"2", "y"}, {"2", "'y'"}), P({"3", "x"}, {"3", "'x'"})}},
      // Not unique, NULL allowed: NULL = NULL is never true, and one key may match several rows.
      {"null and repeated", "k INT NULL", {"k"}, "KEY (k)", {"NULL", "NULL", "5", "5", "6"},
       {P({"Null"}, {"NULL"}), P({"5"}, {"5"}), P({"6"}, {"6"}), P({"9"}, {"9"})}},
      // The only unique key holds NULLs, so it names no row: the write goes by the search's own key.
      {"nullable unique key", "k INT NOT NULL, u INT NULL", {"k"}, "UNIQUE (u)",
       {"1, NULL", "2, NULL", "3, NULL", "4, 7"}, {P({"1"}, {"1"}), P({"4"}, {"4"}), P({"5"}, {"5"})},
       {"k", "u"}, {"k", "u"}, "", true},
      // 00:30 and 01:30 UTC both read 02:30 in Berlin on that day.
      {"timestamp key, searched by another", "ts TIMESTAMP NOT NULL DEFAULT '2030-01-01 00:00:00', code VARCHAR(2)",
       {"code"}, "PRIMARY KEY (ts)",
       {"'2024-10-27 00:30:00', 'A'", "'2024-10-27 01:30:00', 'B'", "'2024-10-27 03:00:00', 'C'"},
       {P("B"), P("A"), P("Z")}, {"ts", "code"}, {"UNIX_TIMESTAMP(ts)", "code"}, "Europe/Berlin"},
      {"timestamp key", "ts TIMESTAMP NOT NULL", {"ts"}, "PRIMARY KEY (ts)",
       {"'2024-10-27 00:30:00'", "'2024-10-27 01:30:00'"}, {P("2024-10-27 02:30:00"), P("2024-10-27 03:30:00")},
       {}, {"UNIX_TIMESTAMP(ts)"}, "Europe/Berlin"},
      {"datetime key, searched by another", "dt DATETIME NOT NULL DEFAULT '2030-01-01 00:00:00', code VARCHAR(2)",
       {"code"}, "PRIMARY KEY (dt)", {"'2024-10-27 02:30:00', 'A'", "'2024-10-27 02:30:01', 'B'"},
       {P("B"), P("A"), P("Z")}, {"dt", "code"}, {"dt", "code"}, "Europe/Berlin"},
      // 0xED40 and 0xFA5C are one character, which the server writes as 0xFA5C.
      {"cp932 key, searched by another", "k VARCHAR(4) CHARACTER SET cp932 NOT NULL DEFAULT 'n', code VARCHAR(2)",
       {"code"}, "PRIMARY KEY (k)", {"_cp932 X'ED40', 'A'", "_cp932 X'FA5C', 'B'", "'x', 'C'"},
       {P("A"), P("B"), P("Z")}, {"k", "code"}, {"HEX(k)", "code"}},
      {"cp932 key", "k VARCHAR(4) CHARACTER SET cp932", {"k"}, "PRIMARY KEY (k)", {"_cp932 X'ED40'", "_cp932 X'FA5C'"},
       {P("\u7e8a"), P("x")}},
      // Both 1.0000001 and 1.0000002 read as 1.
      {"float key, searched by another", "f FLOAT NOT NULL DEFAULT 9, code VARCHAR(2)", {"code"}, "PRIMARY KEY (f)",
       {"1.1, 'A'", "2.5, 'B'", "1.0000001, 'C'", "1.0000002, 'D'"}, {P("A"), P("C"), P("D"), P("Z")},
       {"f", "code"}, {"f + 0e0", "code"}},
  };
}

}  // namespace

class KeyedModes : public Console {
 protected:
  // Every row of the table as text, bytes in hexadecimal, sorted.
  std::string Table(const std::string& table, const KeyCase& c) {
    std::string columns;
    if (c.Shown.empty())
      for (const std::string& key : c.Keys) columns += "IFNULL(HEX(" + key + "), 'N'), ";
    for (const std::string& shown : c.Shown) columns += "IFNULL(" + shown + ", 'N'), ";
    return Rows("SELECT IFNULL(GROUP_CONCAT(r ORDER BY r SEPARATOR ';'), '') FROM (SELECT CONCAT_WS('|', " + columns +
                "IFNULL(v, 'N')) r FROM `" + database + "`." + table + ") x");
  }
  void Create(const std::string& table, const KeyCase& c) {
    // A table whose key is not its primary key has the rows' own numbers for one.
    const std::string id =
        c.OwnKeysOnly || c.Index.starts_with("PRIMARY") ? "" : "id INT AUTO_INCREMENT PRIMARY KEY, ";
    admin->Exec("SET time_zone = '+00:00'");  // of TIMESTAMP defaults too
    admin->Exec("CREATE TABLE `" + database + "`." + table + " (" + id + c.Columns + ", v VARCHAR(10), " + c.Index +
                ") ENGINE=InnoDB");
    for (size_t r = 0; r < c.Stored.size(); ++r)
      admin->Exec("INSERT INTO `" + database + "`." + table + " (" + Join(c.Filled.empty() ? c.Keys : c.Filled) +
                  ", v) VALUES (" + c.Stored[r] + ", 'old" + std::to_string(r) + "')");
    admin->Exec("SET time_zone = " + (c.Zone.empty() ? std::string("DEFAULT") : "'" + c.Zone + "'"));
  }
  // kelvadoc's sessions in the zone, through the client library's option file in its home.
  void SetKelvadocZone(const std::string& zone) {
    const std::string options = home + "/.my.cnf";
    if (zone.empty()) std::filesystem::remove(options);
    else std::ofstream(options) << "[client]\ninit-command=SET time_zone = '" << zone << "'\n";
  }
  static std::string Join(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
  }
  // The server's own statements of the mode for one file row, on the copy; answers whether the row
  // must fail (several rows match a change, or the statement itself fails).
  bool ApplyByServer(int mode, const KeyCase& c, const Probe& p, const std::string& v) {
    const std::string table = "`" + database + "`.ref";
    std::string where, set;
    for (size_t i = 0; i < c.Keys.size(); ++i) {
      where += (i ? " AND " : "") + c.Keys[i] + " = " + p.Literals[i];
      set += c.Keys[i] + " = " + p.Literals[i] + ", ";
    }
    const std::string insert = "INSERT INTO " + table + " (" + Join(c.Keys) + ", v) VALUES (" + Join(p.Literals) +
                               ", '" + v + "')";
    const int matches = mode == 0 ? 0 : std::stoi(Rows("SELECT COUNT(*) FROM " + table + " WHERE " + where));
    if (matches > 1 && mode != 1) return true;
    std::string statement;
    if (matches == 0 && mode != 2 && mode != 4) statement = insert;
    if (matches == 1 && (mode == 2 || mode == 3)) statement = "UPDATE " + table + " SET " + set + "v = '" + v + "' WHERE " + where;
    if (matches == 1 && (mode == 4 || mode == 5)) statement = "DELETE FROM " + table + " WHERE " + where;
    if (statement.empty()) return false;
    admin->Exec(statement);
    return admin->Query.Status == qryFailed;
  }
};

TEST_F(KeyedModes, EachModeChangesTheRowsTheServerMatches) {
  ASSERT_EQ(Rows("SELECT COUNT(*) FROM mysql.time_zone_name WHERE Name = 'Europe/Berlin'"), "1")
      << "the test server knows no zone Europe/Berlin: start it with scripts/test-server.sh";
  for (const KeyCase& c : Cases()) {
    SetKelvadocZone(c.Zone);
    std::string csv, map;
    for (size_t i = 0; i < c.Keys.size(); ++i) map += c.Keys[i] + "=" + std::to_string(i + 1) + "\n";
    map += "v=" + std::to_string(c.Keys.size() + 1) + "\n";
    for (size_t r = 0; r < c.Probes.size(); ++r) {
      for (const std::string& field : c.Probes[r].Fields) csv += field + ",";
      csv += "p" + std::to_string(r) + "\n";
    }
    const std::string file = Write("a.csv", csv);
    for (int mode = 0; mode < 6; ++mode) {
      SCOPED_TRACE(c.Name + ", " + kModeStatements[mode]);
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`.ref");
      Create("t", c);
      Create("ref", c);
      std::string keys;
      for (size_t i = 0; i < c.Keys.size(); ++i) keys += "Item_" + std::to_string(i) + "=" + c.Keys[i] + "\n";
      Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database +
                         "\nTable=t\nFileName=" + file + "\nImportType=3\n[FILE_00_MAP]\n" + map +
                         "[FILE_00_IMPORT_OPTIONS]\nImportMode=" + std::to_string(mode) +
                         "\n[FILE_00_KEY_COLUMNS]\n" + keys +
                         "[FILE_00_BASE_FORMATS]\nDecimalSeparator=.\nThousandSeparator=,\nShortDate=yyyy-mm-dd\n"
                         "DateSeparator=-\n");
      TRun run = Run({"t.itm"});
      std::set<int> failed;
      const std::regex line(": line ([0-9]+): ");
      for (std::sregex_iterator m(run.Errors.begin(), run.Errors.end(), line), end; m != end; ++m)
        failed.insert(std::stoi((*m)[1]));
      for (size_t r = 0; r < c.Probes.size(); ++r) {
        const int number = static_cast<int>(r) + 1;
        const bool mustFail = ApplyByServer(mode, c, c.Probes[r], "p" + std::to_string(r));
        EXPECT_EQ(failed.count(number) == 1, mustFail) << "line " << number << "\n" << run.Errors;
      }
      EXPECT_EQ(Table("t", c), Table("ref", c)) << run.Errors;
    }
  }
}

// A key column that neither the map nor a field format fills fails the file before its first row, by
// name, in every keyed mode; the table keeps its rows.
TEST_F(KeyedModes, AKeyColumnNothingFillsFailsTheFile) {
  const std::string file = Write("a.csv", "x,1\n");
  for (int mode = 1; mode < 6; ++mode) {
    SCOPED_TRACE(kModeStatements[mode]);
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (k INT PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB");
    admin->Exec("INSERT INTO `" + database + "`.t VALUES (1, 'a'), (2, 'b')");
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + file +
                       "\nImportType=3\n[FILE_00_MAP]\nv=1\n[FILE_00_IMPORT_OPTIONS]\nImportMode=" +
                       std::to_string(mode) + "\n[FILE_00_KEY_COLUMNS]\nItem_0=k\n");
    TRun run = Run({"t.itm"});
    EXPECT_NE(run.Output.find("Import failed."), std::string::npos) << run.Output;
    EXPECT_NE(run.Errors.find("Key column k has no value: neither the map nor a field format fills it"),
              std::string::npos)
        << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(k, v) ORDER BY k) FROM `" + database + "`.t"), "1a,2b");
  }
}

#include "import/jobs/import_session.h"

#include <string_view>

namespace {

// The flags cleared from the server's sql_mode. Every other flag stays: it either only refuses values
// (NO_ZERO_DATE, NO_ZERO_IN_DATE, ERROR_FOR_DIVISION_BY_ZERO, STRICT_TRANS_TABLES, TRADITIONAL: under
// the strict mode a refused value fails its row with the server's reason), is followed by the quoting
// service (NO_BACKSLASH_ESCAPES), is the server's rule for values the file leaves to it
// (NO_AUTO_VALUE_ON_ZERO, ALLOW_INVALID_DATES, TIME_ROUND_FRACTIONAL), or touches only statements the
// import never sends (table definitions, GROUP BY, subtraction, assignments between columns).
constexpr std::string_view ClearedFlags[] = {
    // Expressions and names read otherwise: "..." names a column (the catalogue patterns are
    // written so), "||" joins texts, function names become reserved words, NOT binds closer.
    "ANSI_QUOTES", "PIPES_AS_CONCAT", "IGNORE_SPACE", "HIGH_NOT_PRECEDENCE",
    // Values stored or read otherwise: an empty text becomes NULL, CHAR values come back padded.
    "EMPTY_STRING_IS_NULL", "PAD_CHAR_TO_FULL_LENGTH",
    // The groups that the server would set flags above from again; ORACLE also reads statements in
    // another grammar.
    "ANSI", "DB2", "MAXDB", "MSSQL", "MYSQL323", "MYSQL40", "ORACLE", "POSTGRESQL",
    // Added once at the end.
    "STRICT_ALL_TABLES"};

// The session's mode as an expression over the server's: the list is framed by commas, each cleared
// flag with its commas becomes one comma, and the leading comma goes at the end. It uses no empty
// text and no function that ORACLE's mode reads otherwise for these values.
std::string SqlModeExpression() {
  std::string expression = "CONCAT(',', @@SESSION.sql_mode, ',')";
  for (std::string_view flag : ClearedFlags)
    expression = "REPLACE(" + expression + ", '," + std::string(flag) + ",', ',')";
  return "SUBSTRING(CONCAT(" + expression + ", 'STRICT_ALL_TABLES'), 2)";
}

}  // namespace

std::string ImportSessionSetup() {
  return "SET @@SESSION.autocommit = 1, @@SESSION.completion_type = 'NO_CHAIN', "
         "@@SESSION.sql_select_limit = 18446744073709551615, @@SESSION.sql_auto_is_null = 0, "
         "@@SESSION.sql_mode = " +
         SqlModeExpression();
}

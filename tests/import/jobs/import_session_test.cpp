// The import session's set-up against the test server: from sessions that begin with the settings
// a server may hold globally, it leaves the settings the import's statements rely on.
#include <gtest/gtest.h>

#include "import/jobs/import_session.h"
#include "tests/mysql/driver/server_fixture.h"

using ImportSession = ServerTest;

TEST_F(ImportSession, ClearsWhatChangesHowStatementsReadOrStore) {
  struct Case {
    std::string Begins;  // the session's sql_mode before the set-up
    std::string Mode;    // its mode after, in the server's order
  };
  const Case cases[] = {
      {"''", "STRICT_ALL_TABLES"},
      {"DEFAULT", "STRICT_TRANS_TABLES,STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,"
                  "NO_ENGINE_SUBSTITUTION"},
      {"'ORACLE'", "NO_KEY_OPTIONS,NO_TABLE_OPTIONS,NO_FIELD_OPTIONS,STRICT_ALL_TABLES,NO_AUTO_CREATE_USER,"
                   "SIMULTANEOUS_ASSIGNMENT"},
      {"'ANSI,EMPTY_STRING_IS_NULL,PAD_CHAR_TO_FULL_LENGTH,HIGH_NOT_PRECEDENCE,NO_BACKSLASH_ESCAPES'",
       "REAL_AS_FLOAT,NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES"},
      {"'MSSQL'", "NO_KEY_OPTIONS,NO_TABLE_OPTIONS,NO_FIELD_OPTIONS,STRICT_ALL_TABLES"},
      {"'POSTGRESQL,DB2,MAXDB'",
       "NO_KEY_OPTIONS,NO_TABLE_OPTIONS,NO_FIELD_OPTIONS,STRICT_ALL_TABLES,NO_AUTO_CREATE_USER"},
      {"'MYSQL323,MYSQL40'", "STRICT_ALL_TABLES"},
      // Flags that only refuse values, or that the import follows, stay.
      {"'TRADITIONAL,NO_AUTO_VALUE_ON_ZERO,ALLOW_INVALID_DATES,TIME_ROUND_FRACTIONAL'",
       "NO_AUTO_VALUE_ON_ZERO,STRICT_TRANS_TABLES,STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ALLOW_INVALID_DATES,"
       "ERROR_FOR_DIVISION_BY_ZERO,TRADITIONAL,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION,TIME_ROUND_FRACTIONAL"},
  };
  const std::string setup = ImportSessionSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Begins);
    auto session = Session();
    ASSERT_TRUE(session->Open());
    session->Exec("SET SESSION sql_mode = " + c.Begins +
                  ", autocommit = 0, completion_type = 'RELEASE', sql_select_limit = 2, sql_auto_is_null = 1");
    ASSERT_EQ(session->Query.Status, qryDone) << session->Query.GetErrorText();
    session->Exec(setup);
    ASSERT_EQ(session->Query.Status, qryDone) << session->Query.GetErrorText();
    EXPECT_EQ(session->Value("SELECT @@SESSION.sql_mode"), c.Mode);
    EXPECT_EQ(session->Value("SELECT CONCAT_WS('|', @@SESSION.autocommit, @@SESSION.completion_type, "
                             "@@SESSION.sql_select_limit, @@SESSION.sql_auto_is_null)"),
              "ON|NO_CHAIN|18446744073709551615|OFF");
  }
}

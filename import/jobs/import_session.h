#pragma once
// What the import's own session sets on every connect, whatever the server's global settings: the
// statements it sends (key searches, INSERT, UPDATE, DELETE, LOAD DATA, the catalogue questions)
// read and store alike on every server. Scripts keep the server's settings: they run on connections
// of their own.
#include <string>

// One SET statement, read alike under every sql_mode:
// - autocommit 1 and completion_type NO_CHAIN: the shared transaction starts each transaction itself,
//   and an acknowledged COMMIT leaves the connection open and nothing begun;
// - sql_select_limit at its largest: every question learns all its rows (the columns of a table);
// - sql_auto_is_null 0: "IS NULL" never finds the row inserted last;
// - sql_mode: the server's, less the flags that change how these statements read or store, plus
//   STRICT_ALL_TABLES, so that a value its column cannot take fails its statement, which the server
//   then takes back, instead of being stored changed with a warning.
std::string ImportSessionSetup();

#pragma once
// The destination table of a job file as both roads of its import need it: opened in the shared
// table query, and described column by column for the importer's conversion of values.
#include "import/engine/destination_column.h"
#include "import/jobs/import_file.h"

class TZMySqlQuery;

// The columns of an open table query as its server described them when it was opened, with what
// the server says of the table `tableName` (its TIMESTAMP rules, triggers and JSON checks).
TDestinationColumns DescribeTable(TZMySqlQuery& table, const std::string& tableName);

// Opens the file's destination table ("limit 0" when limitZero) and gives the file's importer the
// table's columns; answers the table query. The table's errors (missing table or database) raise.
// Opened with "limit 0" for an insert-all import, which reads no row back, the table lets go of its
// written rows every thousand or so, so that its memory stays flat however long the file is.
TZMySqlQuery* OpenDestination(TkvImportFile& file, bool limitZero);

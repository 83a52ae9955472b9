#pragma once
// The destination table of a job file as both roads of its import need it: opened in the shared
// table query, and described column by column for the importer's conversion of values.
#include "import/engine/destination_column.h"
#include "import/jobs/import_file.h"

class TZMySqlQuery;

// The columns of an open table query as its server described them when it was opened, with what
// the server says of the table `tableName` (its TIMESTAMP rules, triggers and JSON checks).
TDestinationColumns DescribeTable(TZMySqlQuery& table, const std::string& tableName);

// Opens the file's destination table and gives the file's importer the table's columns; answers the
// table query. The table's errors (missing table or database) raise. It is opened with "limit 0":
// an import reads no row of the table but those its key searches ask the server for, so that its
// cost follows its file, not its table. The rows it wrote or found are let go every thousand or so,
// before it begins a new one.
TZMySqlQuery* OpenDestination(TkvImportFile& file);

#pragma once
// Runs of the source components into a stream, the way a bulk load runs them.
#include <sstream>
#include <string>
#include <vector>

#include "import/engine/import.h"
#include "platform/streams.h"

// Sets the map from "field=source" lines.
inline void SetMapLines(TQImport& import, const std::vector<std::string>& lines) {
  import.Map().Clear();
  for (const auto& line : lines) import.Map().Add(line);
}

// The rows written by ExecuteToStream with "|" between values and no quote character; the messages
// of the rows that failed go to `failures` when given.
inline std::vector<std::string> StreamRows(TQImport& import, std::vector<std::string>* failures = nullptr) {
  if (failures) import.OnImportError = [failures](TQImport* sender) { failures->push_back(sender->LastError()); };
  TStringStream stream;
  import.ExecuteToStream(&stream, '|', '\0');
  std::vector<std::string> rows;
  std::istringstream text(stream.DataString());
  for (std::string line; std::getline(text, line);) rows.push_back(line);
  return rows;
}

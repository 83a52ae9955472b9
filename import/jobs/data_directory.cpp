#include "import/jobs/data_directory.h"

#include <cstdlib>

std::string DataDirectory() {
  const char* home = std::getenv("HOME");
  std::string directory = home ? home : "";
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory + ".zarn/.kelvado/";
}

std::string DataFilePath(const std::string& fileName) {
  return fileName.find('/') != std::string::npos ? fileName : DataDirectory() + fileName;
}

std::string FileNamePart(std::string_view name) {
  std::string part(name);
  for (char& c : part)
    if (c == '/') c = '_';
  return part;
}

/*
 * Shortens a path by repeating CutFirstDirectory on its directory part until textWidth reports
 * that the whole text fits.
 */
#include "wizard/common/path_shortening.h"

void CutFirstDirectory(std::string& path) {
  if (path == "/") {
    path.clear();
    return;
  }
  const bool rooted = !path.empty() && path.front() == '/';
  if (rooted) path.erase(0, 1);
  // A leading "." is taken as the ".../" left by a previous step, so four characters go.
  // "/.../user/" becomes ".../user/", then "user/", then ".../", and finally "/.../" again.
  if (!path.empty() && path.front() == '.') path.erase(0, 4);
  const size_t slash = path.find('/');
  path = slash == std::string::npos ? std::string() : ".../" + path.substr(slash + 1);
  if (rooted) path.insert(0, "/");
}

std::string ShortenPath(const std::string& fileName, const TTextWidth& textWidth, int maxWidth) {
  std::string result = fileName;
  const size_t slash = fileName.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
  const std::string name = fileName.substr(directory.size());
  std::string drive;
  if (directory.size() >= 2 && directory[1] == ':') {
    drive = directory.substr(0, 2);
    directory.erase(0, 2);
  }
  while ((!directory.empty() || !drive.empty()) && textWidth(result) > maxWidth) {
    // From "/.../" only the root slash is dropped, giving ".../".
    if (directory == "/.../") {
      drive.clear();
      directory = ".../";
    } else if (directory.empty()) {
      drive.clear();
    } else {
      CutFirstDirectory(directory);
    }
    result = drive + directory + name;
  }
  return result;
}

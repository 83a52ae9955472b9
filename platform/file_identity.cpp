/*
 * Compares two path names: files that exist compare by device and inode, and names of missing
 * files by their resolved absolute path text.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

std::string ResolvedPath(const std::string& name) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  if (error) return name;
  // weakly_canonical resolves the existing part of the path; when it fails, the lexically
  // normalized absolute path is compared instead.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal().string() : resolved.string();
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  const bool firstExists = ::stat(a.c_str(), &first) == 0;
  const bool secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (firstExists || secondExists) return false;
  return ResolvedPath(a) == ResolvedPath(b);
}

/*
 * Creates a temporary file holding the given bytes and deletes it when the object is destroyed.
 * Its name joins the process id and a per-process counter, so files from concurrent tests and runs
 * do not collide.
 */
#pragma once
// A text file under the system's temporary directory that lives as long as the object.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class TempTextFile {
 public:
  explicit TempTextFile(const std::string& content, const std::string& suffix = ".txt") {
    static std::atomic<int> counter{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("kv_engine_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + suffix))
                .string();
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempTextFile() { std::remove(path_.c_str()); }
  // Copying is disabled: two copies would each delete the same file in their destructors.
  TempTextFile(const TempTextFile&) = delete;
  TempTextFile& operator=(const TempTextFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

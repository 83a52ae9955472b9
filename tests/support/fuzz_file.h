#pragma once
// The readers take file names: each fuzz input is written to files in a folder of this process, which
// goes when the process ends normally.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

struct TFuzzFolder {
  std::filesystem::path Path;
  TFuzzFolder() {
    std::filesystem::path shm = "/dev/shm";
    std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    Path = base / ("kv-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(Path);
  }
  ~TFuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

// The path of `name` in the folder, without writing it.
inline std::string FuzzPath(const std::string& name) {
  static const TFuzzFolder folder;
  return (folder.Path / name).string();
}

inline std::string FuzzFile(const std::string& name, std::string_view data) {
  std::string path = FuzzPath(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
  return path;
}

inline std::string FuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  return FuzzFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

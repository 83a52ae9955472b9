#pragma once
// A fresh HOME for one test: a new directory under /tmp, set as HOME while the object lives and
// removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TFreshHome {
  std::string Path;
  std::string OldHome;
  TFreshHome() {
    char pattern[] = "/tmp/kv_wizard_XXXXXX";
    Path = ::mkdtemp(pattern);
    if (const char* home = std::getenv("HOME")) OldHome = home;
    ::setenv("HOME", Path.c_str(), 1);
  }
  ~TFreshHome() {
    ::setenv("HOME", OldHome.c_str(), 1);
    std::filesystem::remove_all(Path);
  }
  std::string DataDirectory() const { return Path + "/.zarn/.kelvado/"; }
  std::string SettingsFile() const { return DataDirectory() + "settings.ini"; }
  std::string ReadSettings() const { return Read(SettingsFile()); }
  void WriteSettings(const std::string& text) const {
    std::filesystem::create_directories(DataDirectory());
    std::ofstream(SettingsFile(), std::ios::binary) << text;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

/*
 * Gives each test a directory of its own made by mkdtemp, with helpers that write and read whole
 * files in binary mode inside it; the destructor deletes the whole tree.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TTempDir {
  std::string Path;
  TTempDir() {
    char pattern[] = "/tmp/kv_jobs_XXXXXX";
    // mkdtemp fills in the XXXXXX of the buffer in place, and Path copies the result before the
    // buffer goes away.
    Path = ::mkdtemp(pattern);
  }
  ~TTempDir() { std::filesystem::remove_all(Path); }
  std::string File(const std::string& name) const { return Path + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

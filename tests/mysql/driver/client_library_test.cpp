/*
 * Tests how the client library is loaded. A copy named with ".0.0" in the given directory is tried
 * before the plain name, which the system search finds. Every failed attempt is named in one
 * message, and a copy the process already holds is reused and left loaded. A library without the
 * client entry points is refused. ScratchDirectory gives each test an empty directory,
 * SystemLibraryPath finds where the system loads ClientLibraryName from, and LoadFailure turns a
 * thrown Exception into its text.
 */
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "mysql/driver/client_library.h"
#include "platform/errors.h"

namespace fs = std::filesystem;

namespace {

// A fresh empty directory that stands for the program's own.
fs::path ScratchDirectory(const std::string& name) {
  // The process id keeps runs apart. remove_all clears whatever an earlier run with the same id
  // left.
  fs::path dir = fs::temp_directory_path() / ("kv_driver_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string SystemLibraryPath() {
  void* handle = dlopen(ClientLibraryName, RTLD_LAZY);
  link_map* map = nullptr;
  // RTLD_DI_LINKMAP gives the link map, whose l_name is the path the loader resolved.
  dlinfo(handle, RTLD_DI_LINKMAP, &map);
  std::string path = map->l_name;
  dlclose(handle);
  return path;
}

std::string LoadFailure(TClientLibrary& library) {
  try {
    library.Load();
  } catch (const Exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace

TEST(ClientLibrary, MissingLibraryNamesEveryAttemptAndTriesAgain) {
  fs::path dir = ScratchDirectory("missing");
  TClientLibrary library("libkv-missing.so.3", dir.string());
  // A second try shows that a failure leaves the loader able to try again with the same message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string message = LoadFailure(library);
    // The name, then the system's text for the copy beside the program and for the plain name.
    std::string expectedStart =
        "Cannot load dynamic library libkv-missing.so.3\n" + (dir / "libkv-missing.so.3.0.0").string();
    EXPECT_EQ(message.substr(0, expectedStart.size()), expectedStart) << message;
    EXPECT_NE(message.find("\nlibkv-missing.so.3: cannot open shared object file"), std::string::npos) << message;
    // Two line breaks: the headline ends with one and the first attempt's line with the other.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
    EXPECT_FALSE(library.Loaded());
    EXPECT_TRUE(library.LoadedHere());
  }
}

TEST(ClientLibrary, ThrowsAPlainExceptionNotADatabaseError) {
  TClientLibrary library("libkv-missing.so.3", ScratchDirectory("plain").string());
  try {
    library.Load();
    FAIL() << "loaded";
  } catch (const EDatabaseError&) {
    FAIL() << "a database error";
  } catch (const Exception&) {
  }
}

TEST(ClientLibrary, CopyBesideTheProgramComesBeforeTheSystemSearch) {
  fs::path dir = ScratchDirectory("beside");
  // The copy is given a name that only this directory can supply, so loading it shows the
  // directory came first.
  fs::copy_file(SystemLibraryPath(), dir / "libkvcopy.so.3.0.0");
  TClientLibrary library("libkvcopy.so.3", dir.string());
  library.Load();
  EXPECT_TRUE(library.Loaded());
  EXPECT_TRUE(library.LoadedHere());
  EXPECT_EQ(library.LoadedFrom(), (dir / "libkvcopy.so.3.0.0").string());
  EXPECT_NE(library.Entries().mysql_init, nullptr);
  EXPECT_NE(library.Entries().mysql_set_local_infile_handler, nullptr);
}

TEST(ClientLibrary, ACopyAlreadyInTheProcessIsUsedAndLeftLoaded) {
  // The library is already mapped into the process before Load runs.
  void* own = dlopen(ClientLibraryName, RTLD_LAZY);  // as another library of the program would
  ASSERT_NE(own, nullptr);
  fs::path dir = ScratchDirectory("loaded");
  fs::copy_file(SystemLibraryPath(), dir / (std::string(ClientLibraryName) + ".0.0"));
  {
    TClientLibrary library(ClientLibraryName, dir.string());
    library.Load();
    EXPECT_FALSE(library.LoadedHere());
    EXPECT_EQ(library.LoadedFrom(), SystemLibraryPath());  // not the copy beside the program
  }
  // RTLD_NOLOAD only returns a library that is already mapped. A handle after the loader is gone
  // shows that it did not unload the shared copy.
  EXPECT_NE(dlopen(ClientLibraryName, RTLD_LAZY | RTLD_NOLOAD), nullptr);
  dlclose(own);
}

TEST(ClientLibrary, ALibraryWithoutTheEntriesIsNotLoadable) {
  // libz loads but lacks mysql_init, so the failure names that symbol.
  TClientLibrary library("libz.so.1", ScratchDirectory("other").string());
  std::string message = LoadFailure(library);
  EXPECT_EQ(message.rfind("Cannot load dynamic library libz.so.1\n", 0), 0u) << message;
  EXPECT_NE(message.find("undefined symbol: mysql_init"), std::string::npos) << message;
  EXPECT_FALSE(library.Loaded());
}

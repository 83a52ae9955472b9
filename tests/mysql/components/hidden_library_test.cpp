// A program without the client library: this test program hides it from the loader by answering
// every dlopen of it with a failure, as a machine without the library would.
#include <dlfcn.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/driver/client_library.h"
#include "platform/errors.h"

namespace {

const char* const kHidden = "hidden by the test";
bool lastOpenHidden = false;

}  // namespace

extern "C" void* dlopen(const char* file, int mode) {
  using TDlopen = void* (*)(const char*, int);
  static auto realDlopen = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
  lastOpenHidden = file && std::string_view(file).find(ClientLibraryName) != std::string_view::npos;
  return lastOpenHidden ? nullptr : realDlopen(file, mode);
}

extern "C" char* dlerror() {
  using TDlerror = char* (*)();
  static auto realDlerror = reinterpret_cast<TDlerror>(dlsym(RTLD_NEXT, "dlerror"));
  if (!lastOpenHidden) return realDlerror();
  lastOpenHidden = false;
  return const_cast<char*>(kHidden);
}

TEST(HiddenLibrary, ProgramsRunUntilTheyConnect) {
  TZMySqlDatabase db;
  TZMySqlTransact transact;
  transact.SetDatabase(&db);
  db.SetHost("localhost");
  std::string expected =
      std::string("Cannot load dynamic library ") + ClientLibraryName + "\n" + kHidden + "\n" + kHidden;
  for (int attempt = 0; attempt < 2; ++attempt) {  // each connect tries to load it again
    try {
      transact.Connect();
      FAIL() << "connected";
    } catch (const EDatabaseError& error) {
      FAIL() << "a database error: " << error.what();
    } catch (const Exception& error) {
      EXPECT_EQ(std::string(error.what()), expected);
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(transact.Connected());
    EXPECT_FALSE(ClientLibrary().Loaded());
  }
  // Without a transaction nothing needs the library.
  TZMySqlDatabase alone;
  alone.Connect();
  EXPECT_TRUE(alone.Connected());
}

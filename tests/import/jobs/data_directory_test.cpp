// The missing data directory is named with a command that creates it, quoted for the shell where the
// home folder needs it; an existing one passes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "import/jobs/data_directory.h"
#include "platform/errors.h"

namespace {

class DataDirectoryHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_data_dir_XXXXXX";
    dir = ::mkdtemp(pattern);
    const char* home = std::getenv("HOME");
    savedHome = home ? home : "";
  }
  void TearDown() override {
    ::setenv("HOME", savedHome.c_str(), 1);
    std::filesystem::remove_all(dir);
  }
  std::string dir, savedHome;
};

TEST_F(DataDirectoryHome, AMissingOneSaysHowToCreateIt) {
  struct Case {
    const char* Home;  // below the test's folder
    const char* Command;
  };
  const Case cases[] = {
      {"plain", "mkdir -p DIR/plain/.zarn/.kelvado/"},
      {"with blank", "mkdir -p 'DIR/with blank/.zarn/.kelvado/'"},
      {"it's", "mkdir -p 'DIR/it'\\''s/.zarn/.kelvado/'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Home);
    const std::string home = dir + "/" + c.Home;
    ::setenv("HOME", home.c_str(), 1);
    std::string command = c.Command;
    command.replace(command.find("DIR"), 3, dir);
    try {
      RequireDataDirectory();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(),
                "The data directory " + home + "/.zarn/.kelvado/ does not exist; create it with: " + command);
    }
    std::filesystem::create_directories(home + "/.zarn/.kelvado");
    EXPECT_NO_THROW(RequireDataDirectory());
  }
}

}  // namespace

/*
 * Tests reading and replacing files only when they are regular files. TFolder makes a fresh
 * directory under /tmp with mkdtemp, writes files with chosen permission bits, reads them back
 * byte for byte and removes the whole tree when destroyed. Both tests put a FIFO in the folder,
 * which a plain open for reading would wait on until a writer appears; the expected results show
 * it is refused instead.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/streams.h"

namespace {

struct TFolder {
  std::string Path;
  TFolder() {
    char pattern[] = "/tmp/kv_regular_XXXXXX";
    Path = ::mkdtemp(pattern);
  }
  ~TFolder() { std::filesystem::remove_all(Path); }
  // The mode is set after writing, so modes 0 and 0444 still leave the content in place; the full
  // path is returned for the case tables.
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(Path + "/" + name, std::ios::binary) << text;
    ::chmod((Path + "/" + name).c_str(), mode);
    return Path + "/" + name;
  }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace

TEST(RegularFile, OnlyRegularFilesAreReadAndNothingBlocks) {
  TFolder folder;
  std::string fifo = folder.Path + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string Path;
    TFileReadResult Result;
    std::string Text, Reason;
  };
  // A file with an embedded NUL must come back with all three bytes, and a path below a regular
  // file gives the system's "Not a directory" text. text and reason start as "stale", so each case
  // shows both are overwritten, to empty where expected.
  const Case cases[] = {
      {folder.Write("a.ini", std::string("x\0y", 3)), frrRead, std::string("x\0y", 3), ""},
      {folder.Write("empty.ini", ""), frrRead, "", ""},
      {folder.Path + "/none.ini", frrMissing, "", "No such file or directory"},
      {folder.Path + "/a.ini/below", frrMissing, "", "Not a directory"},
      {fifo, frrUnreadable, "", "not a regular file"},
      {folder.Path, frrUnreadable, "", "not a regular file"},
      {"/dev/null", frrUnreadable, "", "not a regular file"},
  };
  for (const Case& c : cases) {
    std::string text = "stale", reason = "stale";
    EXPECT_EQ(ReadRegularFile(c.Path, text, reason), c.Result) << c.Path;
    EXPECT_EQ(text, c.Text) << c.Path;
    EXPECT_EQ(reason, c.Reason) << c.Path;
  }
}

// What the user marked read-only, and what is no regular file, is never replaced.
TEST(RegularFile, ReplacingRefusesWhatMayNotBeReplaced) {
  TFolder folder;
  std::string fifo = folder.Path + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string Path;
    std::string Message;
  };
  // Mode 0444 and mode 0 both give the read-only message, since neither lets the owner write.
  const Case cases[] = {
      {folder.Write("ro.ini", "old", 0444), "Cannot replace " + folder.Path + "/ro.ini: the file is read-only for this user"},
      {folder.Write("none.ini", "old", 0), "Cannot replace " + folder.Path + "/none.ini: the file is read-only for this user"},
      {fifo, "Cannot replace " + fifo + ": not a regular file"},
      {folder.Path, "Cannot replace " + folder.Path + ": not a regular file"},
  };
  for (const Case& c : cases) {
    try {
      ReplaceRegularFile(c.Path, "new", false);
      ADD_FAILURE() << c.Path << " replaced";
    } catch (const EFCreateError& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
  ::chmod((folder.Path + "/none.ini").c_str(), 0644);
  EXPECT_EQ(folder.Read(folder.Path + "/ro.ini"), "old");
  EXPECT_EQ(folder.Read(folder.Path + "/none.ini"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 3);  // no leftovers
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/support/poll.h"
#include "tests/wizard/home_dir.h"
#include "wizard/common/help_viewer.h"

namespace {

constexpr char HelpPath[] = "file:///opt/kelvado/help/";

// A folder of fake browsers put alone on PATH; they write what happens to them into log.txt.
class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_help_XXXXXX";
    dir_ = ::mkdtemp(pattern);
    if (const char* path = std::getenv("PATH")) oldPath_ = path;
    ::setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  void Fake(const std::string& name, const std::string& body) {
    const std::string file = dir_ + "/" + name;
    std::ofstream(file) << "#!/bin/sh\nlog=" << Log() << "\n" << body;
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  // Writes "start <pid> <arguments>" and loops until interrupted, writing "INT <pid>" then.
  void FakeBrowser(const std::string& name) {
    Fake(name, "trap 'echo \"INT $$\" >> $log; exit 0' INT\necho \"start $$ $*\" >> $log\n"
               "while :; do /bin/sleep 0.05; done\n");
  }
  std::string Log() const { return dir_ + "/log.txt"; }
  std::string ReadLog() const { return TFreshHome::Read(Log()); }
  // Polls the log until it holds `lines` lines: the fake browsers are processes of their own.
  std::string WaitForLines(int lines) const {
    std::string text;
    PollUntil([&] {
      text = ReadLog();
      return std::count(text.begin(), text.end(), '\n') >= lines;
    });
    return text;
  }
  // Polls until the browser is no longer running.
  static TBrowserState EndedState(TSimpleHelpViewer& viewer) {
    TBrowserState state = TBrowserState::Running;
    PollUntil([&] { return (state = viewer.BrowserState()) != TBrowserState::Running; });
    return state;
  }

  std::string dir_;
  std::string oldPath_;
};

std::string Line(const std::string& text, int index) {
  std::istringstream lines(text);
  std::string line;
  for (int i = 0; i <= index; ++i) std::getline(lines, line);
  return line;
}

TEST_F(HelpViewerTest, KonquerorGetsThePageOfTheKeywordAndIsInterruptedBeforeTheNext) {
  FakeBrowser("konqueror");
  TSimpleHelpViewer viewer(HelpPath);
  viewer.ShowHelp("20");
  const pid_t first = viewer.ChildPid();
  ASSERT_GT(first, 0);
  EXPECT_EQ(::getsid(first), first) << "the browser leads a session of its own";
  WaitForLines(1);
  viewer.ShowHelp("");
  const pid_t second = viewer.ChildPid();
  const std::string text = WaitForLines(3);
  EXPECT_EQ(Line(text, 0), "start " + std::to_string(first) + " file:///opt/kelvado/help/index20.html");
  EXPECT_EQ(Line(text, 1), "INT " + std::to_string(first));
  EXPECT_EQ(Line(text, 2), "start " + std::to_string(second) + " file:///opt/kelvado/help/index.html");

  viewer.KillChild();  // as at quit
  EXPECT_EQ(Line(WaitForLines(4), 3), "INT " + std::to_string(second));
  EXPECT_EQ(viewer.ChildPid(), 0);
}

TEST_F(HelpViewerTest, ABrowserIgnoringTheInterruptIsKilled) {
  Fake("konqueror", "trap '' INT\necho started >> $log\nwhile :; do /bin/sleep 0.05; done\n");
  TSimpleHelpViewer viewer(HelpPath);
  viewer.ShowHelp("10");
  const pid_t pid = viewer.ChildPid();
  WaitForLines(1);
  viewer.KillChild();  // after the grace it allows, whatever the browser does
  EXPECT_NE(::kill(pid, 0), 0) << "ended and reaped";
  EXPECT_EQ(viewer.BrowserState(), TBrowserState::Shown) << "a browser ended on purpose did not fail";
}

TEST_F(HelpViewerTest, WithoutKonquerorXdgOpenGetsTheAddress) {
  Fake("xdg-open", "echo \"xdg-open $*\" >> $log\n");
  TSimpleHelpViewer viewer(HelpPath);
  viewer.OpenURL("file:///opt/kelvado/help/index.html");
  EXPECT_EQ(WaitForLines(1), "xdg-open file:///opt/kelvado/help/index.html\n");
  viewer.ShowHelp("30");  // the ended launcher is collected without waiting
  EXPECT_EQ(Line(WaitForLines(2), 1), "xdg-open file:///opt/kelvado/help/index30.html");
}

TEST_F(HelpViewerTest, NoBrowserAtAllShowsNothing) {
  TSimpleHelpViewer viewer(HelpPath);
  EXPECT_NO_THROW(viewer.ShowHelp("20"));
  EXPECT_EQ(viewer.ChildPid(), 0);
  EXPECT_EQ(viewer.BrowserState(), TBrowserState::Failed);
}

// What became of the browser tells whether the page was shown: a konqueror runs on, a launcher that
// hands the address on ends well, one that finds no method ends with a failure.
TEST_F(HelpViewerTest, TheBrowsersEndTellsWhetherThePageWasShown) {
  struct Case {
    const char* name;
    const char* body;
    TBrowserState state;
  } cases[] = {
      {"konqueror", "while :; do /bin/sleep 0.05; done\n", TBrowserState::Running},
      {"xdg-open", "exit 0\n", TBrowserState::Shown},
      {"xdg-open", "echo 'xdg-open: no method available' >&2\nexit 3\n", TBrowserState::Failed},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_ + "/konqueror");
    std::filesystem::remove(dir_ + "/xdg-open");
    Fake(c.name, c.body);
    TSimpleHelpViewer viewer(HelpPath);
    viewer.ShowHelp("20");
    ASSERT_GT(viewer.ChildPid(), 0) << c.body;
    if (c.state == TBrowserState::Running) EXPECT_EQ(viewer.BrowserState(), TBrowserState::Running);
    else EXPECT_EQ(EndedState(viewer), c.state) << c.body;
  }
}

}  // namespace

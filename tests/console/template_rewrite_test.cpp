// kelvadoc and the template it was given: opened only when it is a regular file, rewritten only when
// it was read whole as a template and may be replaced, never lost. No server is needed: the templates
// point at a closed port, and the rewrite comes before the connection.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "tests/console/console_fixture.h"

namespace {

const std::string BadName = Banner + "Bad template filename\n";
const std::string Refused = Banner + "Connecting to 127.0.0.1...\nConnection failed.\n";
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// A template that kelvadoc may rewrite; its long login makes its text larger than what kelvadoc prints.
const std::string Template = "; made by hand\n[CONNECTION]\nHost=127.0.0.1\nPort=1\nLogin=" + std::string(300, 'u') +
                             "\n\n[FILE_00]\nDatabase=db\nTable=t\nFileName=a.csv\nImportType=3\n";
const std::string Normalized = "[CONNECTION]\nHost=127.0.0.1\nPort=1\nLogin=" + std::string(300, 'u') +
                               "\n\n[FILE_00]\nDatabase=db\nTable=t\nFileName=a.csv\nImportType=3\n\n";
constexpr rlim_t SmallerThanTheTemplate = 200;

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The folder of one case, owned by the user that runs kelvadoc.
class TemplateRewrite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A copy of kelvadoc that an unprivileged user may run, wherever the build folder is.
    char pattern[] = "/tmp/kv_kelvadoc_XXXXXX";
    programDir_ = ::mkdtemp(pattern);
    ::chmod(programDir_.c_str(), 0755);
    std::filesystem::copy_file(KV_KELVADOC, programDir_ + "/kelvadoc");
    ::chmod((programDir_ + "/kelvadoc").c_str(), 0755);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(programDir_); }

  void SetUp() override {
    char pattern[] = "/tmp/kv_template_XXXXXX";
    dir = ::mkdtemp(pattern);
    Own(dir);
    NewFolder("work");
  }
  void TearDown() override {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) ::chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(dir);
  }

  // The folder in which the next template is made and kelvadoc runs.
  void NewFolder(const std::string& name) {
    folder = dir + "/" + name;
    std::filesystem::create_directory(folder);
    Own(folder);
  }

  // Runs as root are run as nobody, so that permissions count as they do for a user.
  static bool AsNobody() { return ::geteuid() == 0; }
  static void Own(const std::string& path) {
    if (AsNobody() && ::lchown(path.c_str(), Nobody, NoGroup) != 0) ADD_FAILURE() << "cannot give " << path;
  }

  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    Own(path);
    return path;
  }

  // kelvadoc on `argument`, in the case's folder, as the user (nobody under root, unless `privileged`),
  // with a file-size limit when asked; it is killed after 20 seconds, so a blocked read fails the case.
  TRun Run(const std::string& argument, bool privileged = false, rlim_t fileSizeLimit = RLIM_INFINITY) const {
    std::string outPath = dir + "/out", errPath = dir + "/err";
    pid_t child = ::fork();
    if (child == 0) {
      int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      if (AsNobody() && !privileged &&
          (::setgroups(0, nullptr) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0))
        ::_exit(126);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::setenv("HOME", dir.c_str(), 1);
      ::alarm(20);
      std::string program = programDir_ + "/kelvadoc";
      ::execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    TRun run;
    int status = 0;
    ::waitpid(child, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    run.Output = ReadFile(outPath);
    run.Errors = ReadFile(errPath);
    return run;
  }

  std::string dir, folder;
  static inline std::string programDir_;
};

}  // namespace

// Each kind of file that once lost its text, or hung kelvadoc: the file keeps every byte, kelvadoc says
// why on standard error, and no new file stays beside it.
TEST_F(TemplateRewrite, TemplatesThatMustNotBeReplacedKeepEveryByte) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
  struct Case {
    std::string Name;
    std::function<std::string()> Make;  // makes the file in `folder`, answers the argument
    std::string Text;                   // the file's text before and after
    std::string Output;                 // standard output, when it does not hang on the environment
    std::string Reason;                 // on standard error
    bool Privileged = false;
    rlim_t FileSizeLimit = RLIM_INFINITY;
  };
  auto file = [this](const std::string& text, mode_t mode) { return [=, this] { return Write("t.itm", text, mode); }; };
  const Case cases[] = {
      {"unreadable", file(Template, 0), Template, BadName, "t.itm: Permission denied"},
      // no CONNECTION: the connection goes to the local server, whatever is there
      {"binary", file(binary, 0644), binary, "", "not rewritten: it holds no CONNECTION section or no file"},
      {"read-only", file(Template, 0444), Template, Refused, "the file is read-only for this user"},
      {"read-only for a privileged user", file(Template, 0444), Template, Refused,
       "the file is read-only for this user", true},
      {"unwritable folder",
       [this] {
         std::string path = Write("t.itm", Template, 0644);
         ::chmod(folder.c_str(), 0555);
         return path;
       },
       Template, Refused, "Cannot create a new file beside"},
      {"FIFO",
       [this] {
         std::string path = folder + "/t.itm";
         ::mkfifo(path.c_str(), 0666);
         Own(path);
         return path;
       },
       "", BadName, "t.itm: not a regular file"},
      {"folder", [this] { return folder; }, "", BadName, ": not a regular file"},
      {"file-size limit", file(Template, 0644), Template, Refused, "Cannot write file", false, SmallerThanTheTemplate},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewFolder("case" + std::to_string(n++));
    std::string path = c.Make();
    std::set<std::string> names = Names(folder);
    TRun run = Run(path, c.Privileged, c.FileSizeLimit);
    if (!c.Output.empty()) {
      EXPECT_EQ(run.Output, c.Output);
    }
    EXPECT_NE(run.Errors.find("kelvadoc: "), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Reason), std::string::npos) << run.Errors;
    ::chmod(folder.c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    if (!c.Text.empty()) {
      EXPECT_EQ(ReadFile(path), c.Text);
    }
    EXPECT_EQ(Names(folder), names);
  }
}

// A character device is refused unopened: replacing it would replace the device (as with /dev/null).
TEST_F(TemplateRewrite, ADeviceIsNeverOpenedOrReplaced) {
  std::string path = folder + "/null.itm";
  if (!AsNobody() || ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no privilege to make a device";
  TRun run = Run(path, true);
  EXPECT_EQ(run.Output, BadName);
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Errors.find("kelvadoc: " + path + ": not a regular file"), std::string::npos) << run.Errors;
  struct stat info;
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Line ends of CR alone: whether or not the reader takes them as line ends, the template is never
// emptied: it stays as it was, or it is rewritten with the same keys and values.
TEST_F(TemplateRewrite, ACarriageReturnTemplateIsNeverEmptied) {
  std::string crOnly = Template;
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  std::string path = Write("t.itm", crOnly);
  TRun run = Run(path);
  std::string after = ReadFile(path);
  EXPECT_TRUE(after == crOnly || after == Normalized) << after;
  EXPECT_EQ(Names(folder), std::set<std::string>{"t.itm"});
}

// The template that may be replaced is rewritten in its normalized form, keeping its mode.
TEST_F(TemplateRewrite, AWritableTemplateIsRewrittenNormalized) {
  std::string path = Write("t.itm", Template, 0640);
  TRun run = Run(path);
  EXPECT_EQ(run.Output, Refused);
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(ReadFile(path), Normalized);
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(folder), std::set<std::string>{"t.itm"});
}

/*
 * Tests TIniFile: how it parses lines, how it rewrites them in a normal form, which encodings and
 * line ends it reads, how it converts values and what order sections take. Most tests cover how
 * UpdateFile replaces a file on disk: owner-only mode, symlinks, a write cut short, files that
 * could not be read, and paths that cannot be created. Real files live in a TTempDir. Tests that
 * need no disk use a path under /nonexistent, so the object starts empty.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/errors.h"
#include "platform/streams.h"

#include "tests/import/jobs/temp_dir.h"

// Shows each parsing rule at once: a comment line and a key before any section are dropped;
// section lines and keys are trimmed; a line without '=' becomes a key with an empty value; only
// the first '=' splits the line; a section left with no keys is not kept.
TEST(IniFile, ReadsTrimmedLinesAndRewritesThemNormalized) {
  TTempDir dir;
  std::string path = dir.Write("a.ini",
                               "; comment\r\n"
                               "ignored=before any section\n"
                               "  [One]  \n"
                               "  Key  =  value with blanks  \n"
                               "\n"
                               "NoEquals\n"
                               "[Empty]\n"
                               "[Two]\n"
                               "a=1=2\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("One", "Key", "?"), "value with blanks");
  EXPECT_EQ(ini.ReadString("One", "NoEquals", "?"), "");
  EXPECT_EQ(ini.ReadString("Two", "a", "?"), "1=2");
  // Section names are matched case-sensitively, so "one" misses "One" and the default comes back.
  EXPECT_EQ(ini.ReadString("one", "Key", "case counts"), "case counts");
  EXPECT_FALSE(ini.SectionExists("Empty"));
  ini.UpdateFile();
  // The rewrite puts each section as [name], then key=value lines, then one blank line, with LF
  // line ends.
  EXPECT_EQ(dir.Read("a.ini"), "[One]\nKey=value with blanks\nNoEquals=\n\n[Two]\na=1=2\n\n");
}

// Whatever the encoding and line ends a file was saved with, it is read in UTF-8 and written back
// in UTF-8 with LF line ends.
TEST(IniFile, ReadsEveryEncodingAndLineEnd) {
  TTempDir dir;
  const std::string utf8 = "[CONNECTION]\nHost=h\u00f6st\n\n[FILE_00]\nTable=\u6771\u4eac\n\n";
  // Builds the same short text in both UTF-16 byte orders after its byte order mark, with each
  // byte of the text becoming one 16-bit unit.
  std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
  for (unsigned char c : std::string("[A]\r\nk=\xE9\r\n")) {
    unsigned unit = c == 0xE9 ? 0xE9 : c;
    utf16le += {static_cast<char>(unit), '\0'};
    utf16be += {'\0', static_cast<char>(unit)};
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Each case's text is both what Text() returns and what UpdateFile writes back. Bytes that are
  // not valid UTF-8 are read as Windows-1252, so 0x80 becomes the euro sign. A file without a
  // final line end still gets the closing blank line.
  const Case cases[] = {
      {"UTF-8", utf8, utf8},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8, utf8},
      {"CR LF", "[CONNECTION]\r\nHost=h\u00f6st\r\n[FILE_00]\r\nTable=\u6771\u4eac\r\n", utf8},
      {"lone CR", "[CONNECTION]\rHost=h\u00f6st\r[FILE_00]\rTable=\u6771\u4eac", utf8},
      {"Windows-1252", "[A]\nk=\xE9t\xE9 \x80\n", "[A]\nk=\u00e9t\u00e9 \u20ac\n\n"},
      {"UTF-16LE", utf16le, "[A]\nk=\u00e9\n\n"},
      {"UTF-16BE", utf16be, "[A]\nk=\u00e9\n\n"},
  };
  for (const Case& c : cases) {
    // Every case overwrites the same file, so each read sees only that case's bytes.
    std::string path = dir.Write("t.itm", c.bytes);
    TIniFile ini(path);
    EXPECT_EQ(ini.Text(), c.text) << c.name;
    ini.UpdateFile();
    EXPECT_EQ(dir.Read("t.itm"), c.text) << c.name;
  }
}

TEST(IniFile, ValueForms) {
  struct Case {
    std::string Value;
    int Integer;
    bool Boolean;
  };
  // ReadInteger accepts decimal, a leading minus, and hex with 0x or 0X (0X1f gives 31). Empty
  // text, trailing letters, words and values beyond int range all give the default 99. Of these
  // values only "0" reads as false; every other one gives true, the same as the default.
  const Case cases[] = {
      {"12", 12, true}, {"0x10", 16, true}, {"0X1f", 31, true}, {"-3", -3, true}, {"0", 0, false},
      {"yes", 99, true}, {"", 99, true}, {"12abc", 99, true}, {"99999999999", 99, true},
  };
  TIniFile ini("/nonexistent/none.ini");
  for (const Case& c : cases) {
    ini.WriteString("S", "k", c.Value);
    EXPECT_EQ(ini.ReadInteger("S", "k", 99), c.Integer) << c.Value;
    EXPECT_EQ(ini.ReadBool("S", "k", true), c.Boolean) << c.Value;
  }
  // A missing key gives ReadBool's default.
  EXPECT_FALSE(TIniFile("/nonexistent/none.ini").ReadBool("S", "yes", false));
  ini.WriteBool("S", "b", true);
  ini.WriteInteger("S", "i", -7);
  // WriteBool stores 1. Writing k again replaced its value in place, so k keeps its first
  // position.
  EXPECT_EQ(ini.Text(), "[S]\nk=99999999999\nb=1\ni=-7\n\n");
}

// Sections are listed in the order of their first write. Rewriting x updates its value but keeps
// its place before z. EraseSection removes the section together with its keys.
TEST(IniFile, SectionsKeepTheOrderOfFirstWriteAndEraseDropsThem) {
  TIniFile ini("/nonexistent/none.ini");
  ini.WriteString("B", "x", "1");
  ini.WriteString("A", "y", "2");
  ini.WriteString("B", "z", "3");
  ini.WriteString("B", "x", "4");
  TStringList sections, keys, lines;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (TStringList{"B", "A"}));
  ini.ReadSection("B", keys);
  EXPECT_EQ(keys, (TStringList{"x", "z"}));
  ini.ReadSectionValues("B", lines);
  EXPECT_EQ(lines, (TStringList{"x=4", "z=3"}));
  ini.EraseSection("B");
  EXPECT_EQ(ini.Text(), "[A]\ny=2\n\n");
}

// With OwnerOnly set, the file ends up 0600 even though it already existed as 0644; its mode is
// not simply carried over.
TEST(IniFile, OwnerOnlyFilesAreWritten0600AlsoOverAnExistingFile) {
  TTempDir dir;
  std::string path = dir.Write("t.itm", "[CONNECTION]\nPassword=secret\n");
  ::chmod(path.c_str(), 0644);
  TIniFile ini(path);
  ini.OwnerOnly = true;
  ini.UpdateFile();
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Writing through a symlink replaces the target's contents. The link stays a link, the target
// keeps its 0640 mode, and the directory still holds exactly the file and the link.
TEST(IniFile, RewritingKeepsLinksAndModes) {
  TTempDir dir;
  std::string real = dir.Write("real.itm", "[A]\nb=1\n");
  ::chmod(real.c_str(), 0640);
  std::string link = dir.File("link.itm");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  TIniFile ini(link);
  ini.WriteString("A", "b", "2");
  ini.UpdateFile();
  struct stat info;
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Read("real.itm"), "[A]\nb=2\n\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 2);  // no leftovers
}

// A write that fails half way (here: a file size limit, as a full disk would) leaves the old file whole;
// the limit's signal, which would end the program with the new file left behind, is not sent.
TEST(IniFile, AFailedRewriteLeavesTheOldFile) {
  TTempDir dir;
  std::string path = dir.Write("t.itm", "[A]\nb=1\n");
  // Runs in a forked child because the file size limit applies to the whole process and would hit
  // the test runner too.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A 4-byte limit; the new contents need about a thousand bytes, so the write fails part way.
    rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TIniFile ini(path);
    ini.WriteString("A", "b", std::string(1000, 'x'));
    // The child exits with 0 only when UpdateFile throws EWriteError. If it returns, the exit code
    // is 1; if it ends by a signal or an uncaught exception, WIFEXITED fails.
    try {
      ini.UpdateFile();
    } catch (const EWriteError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
  // The parent finds the old eight bytes unchanged, and no temporary file is left next to them.
  EXPECT_EQ(dir.Read("t.itm"), "[A]\nb=1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);  // no leftovers
}

// A file that exists but was not read whole is never written over.
TEST(IniFile, AFileThatWasNotReadIsNotReplaced) {
  TTempDir dir;
  std::string path = dir.File("fifo.ini");
  // A FIFO exists but is not a regular file. Opening it must not wait for a writer, and it must
  // not be replaced.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  TIniFile ini(path);  // does not block
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.LoadError(), "not a regular file");
  ini.WriteString("A", "b", "c");
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  struct stat info;
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A file that does not exist is also not loaded, yet UpdateFile may create it, unlike the FIFO.
  TIniFile missing(dir.File("new.ini"));
  EXPECT_FALSE(missing.Loaded());
  missing.WriteString("A", "b", "c");
  missing.UpdateFile();
  EXPECT_EQ(dir.Read("new.ini"), "[A]\nb=c\n\n");
}

TEST(IniFile, AFileThatCannotBeCreatedRaises) {
  // The parent directory does not exist, so creating the file fails with an exception.
  TIniFile ini("/nonexistent/dir/t.ini");
  ini.WriteString("A", "b", "c");
  EXPECT_THROW(ini.UpdateFile(), Exception);
}

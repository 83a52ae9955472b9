// String lists, streams and the text file reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/streams.h"
#include "platform/string_list.h"
#include "platform/string_utils.h"
#include "platform/text_file_reader.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kv_platform_" + std::to_string(::getpid()) + "_" + name)).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ReadLines(const std::string& path) {
  TTextFileReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (!reader.Eof() && reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(StringList, NameValueLinesIgnoreCase) {
  TStringList map{"Id=1", "NAME=2", "note", "a=b=c"};
  EXPECT_EQ(map.Names(0), "Id");
  EXPECT_EQ(map.ValueFromIndex(3), "b=c");
  EXPECT_EQ(map.Values("name"), "2");
  EXPECT_EQ(map.Values("note"), "");
  EXPECT_EQ(map.IndexOfName("A"), 3);
  EXPECT_EQ(map.IndexOf("NOTE"), 2);
  EXPECT_THROW(map.Strings(4), EListError);
  map.SetText("x\r\ny\n\nz");
  EXPECT_EQ(map, (TStringList{"x", "y", "", "z"}));
  EXPECT_EQ(map.Text(), "x\ny\n\nz\n");
}

TEST(StringUtils, TrimAndFormat) {
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");                    // bytes above 127 are no blanks
  EXPECT_EQ(Trim(" \xC3\xA9\xC2\xA0 "), "\xC3\xA9\xC2\xA0");  // nor is any byte of a character
  EXPECT_EQ(Format("%s - %d", "x", 3), "x - 3");
}

// Letter case works on the characters of UTF-8 text, beyond ASCII too.
TEST(StringUtils, CaseOfUnicodeLetters) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"Name 1", "NAME 1", "name 1"},
      {"Z\u00fcrich \u00e9t\u00e9 \u0153", "Z\u00dcRICH \u00c9T\u00c9 \u0152", "z\u00fcrich \u00e9t\u00e9 \u0153"},
      {"\u0395\u03bb\u03bb\u03ac\u03c2", "\u0395\u039b\u039b\u0386\u03a3", "\u03b5\u03bb\u03bb\u03ac\u03c2"},  // Greek, final sigma
      {"\u041c\u043e\u0441\u043a\u0432\u0430", "\u041c\u041e\u0421\u041a\u0412\u0410", "\u043c\u043e\u0441\u043a\u0432\u0430"},
      {"\u6771\u4eac \U0001F600 \u20ac", "\u6771\u4eac \U0001F600 \u20ac", "\u6771\u4eac \U0001F600 \u20ac"},  // no case
      {"stra\u00dfe", "STRA\u00dfE", "stra\u00dfe"},  // simple mapping: sharp s has no one-letter capital
      {"\u0131i", "II", "\u0131i"},                       // dotless i
      {"a\xE9\xC3b\xF0\x9F\x98", "A\xE9\xC3B\xF0\x9F\x98", "a\xE9\xC3b\xF0\x9F\x98"},  // bytes that are no UTF-8 stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiUpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(AnsiLowerCase(c.text), c.lower) << c.text;
    EXPECT_TRUE(SameText(c.upper, c.lower)) << c.text;
    EXPECT_EQ(CompareText(c.lower, c.upper), 0) << c.text;
  }
}

TEST(StringUtils, ComparisonWithoutRegardToCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"Name", "nAME", 0},
      {"abc", "ABD", -1},
      {"ab", "AB c", -1},
      {"\u00e9cole", "\u00c9COLE", 0},
      {"\u03c3\u03bf\u03c6\u03cc\u03c2", "\u03a3\u039f\u03a6\u038c\u03a3", 0},  // both small sigmas meet the capital
      {"\u0436", "\u0416", 0},
      {"\u212a", "k", 0},                // Kelvin sign
      {"e", "\u00e9", -1},               // an accent is no case
      {"\u00e9", "f", 1},                // order by characters, not by bytes' sign
      {"\xE9", "\xC9", 1},              // invalid bytes compare as themselves
      {"\xE9", "\u00e9", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameText(c.a, c.b), c.order == 0) << c.a << " " << c.b;
    EXPECT_EQ(CompareText(c.a, c.b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(CompareText(c.b, c.a), -c.order) << c.a << " " << c.b;
  }
}

TEST(TextFileReader, SplitsLinesAtLfAcrossBlocks) {
  std::string path = TempPath("lines.txt");
  std::string longLine(300000, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},
      {longLine + "\n" + longLine, {longLine, longLine}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    EXPECT_EQ(ReadLines(path), c.lines);
  }
  std::remove(path.c_str());
  EXPECT_THROW(TTextFileReader("/nonexistent/file.txt"), EFOpenError);
}

TEST(Streams, FileAndStringStreams) {
  std::string path = TempPath("stream.bin");
  {
    TFileStream out(path, fmCreate);
    out.Write("hello ");
    out.Write("world");
    EXPECT_EQ(out.Size(), 11);
  }
  {
    TFileStream append(path, fmOpenWrite);
    append.Seek(0, soEnd);
    append.Write("!");
  }
  TFileStream in(path, fmOpenRead);
  char buffer[32] = {};
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 12u);
  EXPECT_STREQ(buffer, "hello world!");
  EXPECT_THROW(in.Write("x"), EWriteError);
  std::remove(path.c_str());
  EXPECT_THROW(TFileStream("/nonexistent/dir/x", fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);

  TStringStream s;
  s.Write("abc");
  s.Seek(1, soBeginning);
  s.Write("X");
  EXPECT_EQ(s.DataString(), "aXc");
}

TEST(Streams, WriteToAFullDeviceFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TFileStream full("/dev/full", fmOpenWrite);
  EXPECT_THROW(full.Write("x"), EWriteError);
}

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

TEST(StringUtils, TrimAndCase) {
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // bytes above 127 are no blanks
  EXPECT_TRUE(SameText("Name", "nAME"));
  EXPECT_FALSE(SameText("\xE9", "\xC9"));  // names compare ASCII only
  EXPECT_EQ(AnsiUpperCase("\xE9t\xE9 \xDF\xFF"), "\xC9T\xC9 \xDF\xFF");
  EXPECT_EQ(AnsiLowerCase("\xC9T\xD7"), "\xE9t\xD7");
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(Format("%s - %d", "x", 3), "x - 3");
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

// String lists, streams and the text file reader.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/streams.h"
#include "platform/string_list.h"
#include "platform/string_utils.h"
#include "platform/text_file_reader.h"
#include "tests/support/address_sanitizer.h"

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
      {"a\xE9\xC3" "b\xF0\x9F\x98", "A\xE9\xC3" "B\xF0\x9F\x98", "a\xE9\xC3" "b\xF0\x9F\x98"},  // bytes that are no UTF-8 stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiUpperCase(c.text), c.upper) << c.text;
    std::string inPlace = c.text;
    AnsiUpperCaseInPlace(inPlace);
    EXPECT_EQ(inPlace, c.upper) << c.text;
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

TEST(TextFileReader, EndsLinesAtLfCrLfAndCrAcrossBlocks) {
  std::string path = TempPath("lines.txt");
  std::string longLine(300000, 'x');
  std::string blockLine(256 * 1024 - 1, 'y');  // its CR ends the first block, the LF starts the next
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
      {longLine + "\n" + longLine, {longLine, longLine}},
      {blockLine + "\r\nz", {blockLine, "z"}},
      {blockLine + "\rz", {blockLine, "z"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    EXPECT_EQ(ReadLines(path), c.lines) << c.bytes.substr(0, 20);
  }
  std::remove(path.c_str());
  EXPECT_THROW(TTextFileReader("/nonexistent/file.txt"), EFOpenError);
}

// The encoding is decided once per file; every line comes out in UTF-8 with its number, its end and
// whether its bytes were valid.
TEST(TextFileReader, DecodesTheFileAndNumbersItsLines) {
  std::string path = TempPath("encoded.txt");
  const std::string ascii(300000, 'a');  // longer than a block: the next block decides
  const std::string beyondLookAhead((size_t{4} << 20) + 1000, 'a');  // beyond the 4 MiB looked ahead
  struct Case {
    std::string bytes;
    TTextEncoding encoding;
    std::vector<std::string> lines;
    std::vector<bool> valid;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFid\n\u00e9", TTextEncoding::Utf8, {"id", "\u00e9"}, {true, true}},
      // One valid multi-byte sequence makes the file UTF-8; a line of another encoding then fails.
      {"\u00e9\n\xE9\n", TTextEncoding::Utf8, {"\u00e9", "\xE9"}, {true, false}},
      {"\xE9\n\u00e9\n", TTextEncoding::Utf8, {"\xE9", "\u00e9"}, {false, true}},
      {"caf\xE9\n\xE0 la\n", TTextEncoding::Windows1252, {"caf\u00e9", "\u00e0 la"}, {true, true}},
      {"\xC3\x28\n", TTextEncoding::Windows1252, {"\u00c3("}, {true}},
      {ascii + "\n\u00e9\n" + ascii + "\xE9\n", TTextEncoding::Utf8, {ascii, "\u00e9", ascii + "\xE9"},
       {true, true, false}},
      {ascii + "\n\xE9", TTextEncoding::Windows1252, {ascii, "\u00e9"}, {true, true}},
      // A stray byte early does not decide while a UTF-8 sequence follows within the 4 MiB looked
      // ahead, also past the first block; one beyond them comes too late.
      {"x\xE9\n" + ascii + "\n\u00e9\n", TTextEncoding::Utf8, {"x\xE9", ascii, "\u00e9"}, {false, true, true}},
      {"x\xE9\n" + beyondLookAhead + "\n\u00e9\n", TTextEncoding::Windows1252,
       {"x\u00e9", beyondLookAhead, "\u00c3\u00a9"}, {true, true, true}},
      {ascii + "\n\u00e9", TTextEncoding::Utf8, {ascii, "\u00e9"}, {true, true}},
      {std::string(262143, 'b') + "\u00e9", TTextEncoding::Utf8, {std::string(262143, 'b') + "\u00e9"}, {true}},
      {std::string(262143, 'b') + "\xE9", TTextEncoding::Windows1252, {std::string(262143, 'b') + "\u00e9"}, {true}},
      {std::string("\xFF\xFE" "a\0\r\0\n\0\x3D\xD8\x00\xDE", 12), TTextEncoding::Utf16LE, {"a", "\U0001F600"},
       {true, true}},
      {std::string("\xFE\xFF\0a\xDC\x00\0\n\0b", 10), TTextEncoding::Utf16BE, {"a\xFF", "b"}, {false, true}},
      {"\xEF\xBB\xBF", TTextEncoding::Utf8, {}, {}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    TTextFileReader reader(path);
    std::vector<std::string> lines;
    std::vector<bool> valid;
    std::string line;
    while (reader.ReadLine(line)) {
      EXPECT_EQ(reader.LineNumber(), static_cast<int64_t>(lines.size() + 1));
      lines.push_back(line);
      valid.push_back(reader.LineValid());
    }
    std::string name = c.bytes.substr(0, 8) + "... of " + std::to_string(c.bytes.size());
    EXPECT_EQ(reader.Encoding(), c.encoding) << name;
    EXPECT_TRUE(lines == c.lines) << name;  // not printed: some are long
    EXPECT_EQ(valid, c.valid) << name;
  }
  std::remove(path.c_str());
}

// The encoding is decided on the look-ahead, or when that is ASCII on the first block that is not;
// text beyond it does not change the decision.
TEST(TextFileReader, DecidesTheEncodingOnItsLookAhead) {
  std::string path = TempPath("look_ahead.txt");
  const std::string ascii(40, 'a');
  struct Case {
    std::string bytes;
    size_t lookAhead;
    TTextEncoding encoding;
    std::vector<bool> valid;
  };
  const Case cases[] = {
      {"x\xE9\n" + ascii + "\n\u00e9\n", 4096, TTextEncoding::Utf8, {false, true, true}},
      {"x\xE9\n" + ascii + "\n\u00e9\n", 16, TTextEncoding::Windows1252, {true, true, true}},
      // ASCII as far as the look-ahead goes: the first block with more than ASCII decides.
      {ascii + "\n\xE9\n\u00e9\n", 16, TTextEncoding::Utf8, {true, false, true}},
      {ascii + "\n\xE9\nabc\n", 16, TTextEncoding::Windows1252, {true, true, true}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    TTextFileReader reader(path, TTextFileReader::kMaxLineLength, 16, c.lookAhead);
    std::vector<bool> valid;
    std::string line;
    while (reader.ReadLine(line)) valid.push_back(reader.LineValid());
    EXPECT_EQ(reader.Encoding(), c.encoding) << c.bytes << " looking ahead " << c.lookAhead;
    EXPECT_EQ(valid, c.valid) << c.bytes << " looking ahead " << c.lookAhead;
  }
  std::remove(path.c_str());
}

TEST(TextFileReader, LineEndsAndAppendedLines) {
  std::string path = TempPath("ends.txt");
  WriteFile(path, "a\r\nb\rc\nd");
  TTextFileReader reader(path);
  std::string text;
  std::vector<std::string> ends;
  while (reader.AppendLine(text)) ends.emplace_back(reader.LineEnd());
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(ends, (std::vector<std::string>{"\r\n", "\r", "\n", ""}));
  std::remove(path.c_str());
}

// The viewing read answers the lines, line ends, numbers and validity that ReadLine answers, with
// blocks small enough that lines run from one block into the next and a CR ends a block (its LF in
// the next); a line beyond the limit fails the same way.
TEST(TextFileReader, ReadLineViewAnswersWhatReadLineDoes) {
  std::string path = TempPath("views.txt");
  struct Read {
    std::vector<std::string> lines, ends;
    std::vector<int64_t> numbers;
    std::vector<bool> valid;
    bool failed = false;
    bool operator==(const Read&) const = default;
  };
  auto readAll = [&](size_t blockSize, size_t limit, bool view) {
    TTextFileReader reader(path, limit, blockSize);
    Read read;
    std::string line, spill;
    std::string_view viewed;
    try {
      // Eof first, as the row loop asks: it may begin the next block before the line is read.
      while (!reader.Eof() && (view ? reader.ReadLineView(viewed, spill) : reader.ReadLine(line))) {
        read.lines.emplace_back(view ? std::string(viewed) : line);
        read.ends.emplace_back(reader.LineEnd());
        read.numbers.push_back(reader.LineNumber());
        read.valid.push_back(reader.LineValid());
      }
    } catch (const EReadError&) {
      read.failed = true;
    }
    return read;
  };
  const std::string files[] = {
      "a,b\r\ncd\re\n\nfg",
      "one\r\ntwo\r\nthree\r\n",
      "x\ry\rz\r",
      "caf\u00e9\nx\nabcdefg\nna\xEFve\nok\n\u00e9t\u00e9\r\n",  // UTF-8 by its first 16 bytes, then a line not valid
      "a\xE9" "b\r\nc\n",                         // Windows-1252
      std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 8),  // UTF-16
      "short\nmuch too long for the limit\nx\n",
  };
  for (const std::string& file : files) {
    WriteFile(path, file);
    for (size_t blockSize : {4u, 5u, 7u, 16u, 4096u}) {
      const Read expected = readAll(blockSize, 16, false);
      EXPECT_TRUE(readAll(blockSize, 16, true) == expected) << file << " in blocks of " << blockSize;
    }
  }
  EXPECT_TRUE(readAll(4096, 16, true).failed);  // the last file's long line
  std::remove(path.c_str());
}

// A line, or the text that lines are appended to, longer than the limit ends the reading with a
// message; so does a source that never ends a line.
TEST(TextFileReader, TextLongerThanTheLimitFails) {
  std::string path = TempPath("long.txt");
  WriteFile(path, "short\n" + std::string(5000, 'x') + "\n");
  TTextFileReader reader(path, 1000);
  std::string line;
  EXPECT_TRUE(reader.ReadLine(line));
  try {
    reader.ReadLine(line);
    ADD_FAILURE() << "no failure";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Text longer than 1000 bytes at line 2");
  }
  WriteFile(path, "1234\n5678\n");
  TTextFileReader appending(path, 7);
  std::string text;
  EXPECT_TRUE(appending.AppendLine(text));
  EXPECT_THROW(appending.AppendLine(text), EReadError);
  WriteFile(path, "");
  std::filesystem::resize_file(path, 4 << 20);  // NULs without a line end
  EXPECT_THROW(
      {
        TTextFileReader zeros(path, 1 << 20);
        while (zeros.ReadLine(line)) {
        }
      },
      EReadError);
  std::remove(path.c_str());
}

// Reading a file whose one line runs beyond the limit (a sparse file of NULs) under an address-space
// limit: with room for the line limit, the limit stops it; with less room, the memory that runs out;
// both with a message (the child reports how it ended).
TEST(TextFileReader, EndlessLineStaysWithinMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << kNoAddressLimitUnderSanitizer;
  constexpr size_t kLimit = 64 << 20;
  const std::string path = TempPath("endless.txt");
  WriteFile(path, "");
  std::filesystem::resize_file(path, 4 * kLimit);
  struct Case {
    size_t room;  // address space beyond what the process holds
    const char* message;
  };
  const Case cases[] = {
      {2 * kLimit + (32 << 20), "Text longer than 67108864 bytes at line 1"},
      {kLimit / 2, "is too long to hold in memory"},
  };
  for (const Case& c : cases) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      long pages = 0;
      if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE)) + c.room;
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
      try {
        TTextFileReader zeros(path, kLimit);
        std::string line;
        while (zeros.ReadLine(line)) {
        }
      } catch (const EReadError& e) {
        ::_exit(std::string(e.what()).find(c.message) != std::string::npos ? 0 : 4);
      } catch (const std::bad_alloc&) {
        ::_exit(1);
      }
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.message << " (1: out of memory, 2: no failure, 3: no limit set, 4: "
                                      << "another message)";
  }
  std::remove(path.c_str());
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

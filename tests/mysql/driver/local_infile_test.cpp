/*
 * Checks the guard that decides which file a LOAD DATA LOCAL INFILE request may read.
 * LocalInfileName finds the file a statement names. Once Expect records the statement being run,
 * the guard's Init, Read, Error and End callbacks serve only that file. A file registered with
 * TGrowingFile is read from the writer's own descriptor. Its reads stop at the sizes the writer
 * has confirmed and end with the writer's finish or failure.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "mysql/driver/growing_file.h"
#include "mysql/driver/local_infile.h"

TEST(LocalInfile, FileNamedByTheStatement) {
  struct Case {
    const char* statement;
    // Empty when the statement names no local file.
    std::optional<std::string> file;
  } cases[] = {
      {"LOAD DATA LOCAL INFILE '/tmp/a.txt' INTO TABLE t", "/tmp/a.txt"},
      {"load data low_priority local infile \"/tmp/b c.txt\" replace into table t", "/tmp/b c.txt"},
      {"LOAD DATA CONCURRENT LOCAL INFILE '/tmp/it\\'s' INTO TABLE t", "/tmp/it's"},
      {"LOAD XML LOCAL INFILE '/tmp/x.xml' INTO TABLE t", "/tmp/x.xml"},
      {"-- bulk\nLOAD /* load it */ DATA LOCAL INFILE '/tmp/c' INTO TABLE t", "/tmp/c"},
      {"LOAD DATA INFILE '/tmp/server-side' INTO TABLE t", std::nullopt},
      {"SELECT 'LOAD DATA LOCAL INFILE ''/etc/passwd'''", std::nullopt},
      {"SELECT 1 -- LOAD DATA LOCAL INFILE '/etc/passwd'", std::nullopt},
      {"", std::nullopt},
      {" \t\r\n load data local infile '/tmp/d' into table t", "/tmp/d"},
      {"/* load it */ LOAD DATA LOCAL INFILE '/tmp/e' INTO TABLE t", "/tmp/e"},
      {"# bulk\nLOAD DATA LOCAL INFILE '/tmp/f' INTO TABLE t", "/tmp/f"},
      {"INSERT INTO t VALUES ('LOAD DATA LOCAL INFILE ''/etc/passwd''')", std::nullopt},
      {"LOCAL INFILE '/etc/passwd'", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalInfileName(c.statement), c.file) << c.statement;
  // Where the session takes a backslash as it stands (NO_BACKSLASH_ESCAPES), so does the guard.
  const Case doubled[] = {
      {"LOAD DATA LOCAL INFILE '/tmp/back\\slash' INTO TABLE t", "/tmp/back\\slash"},
      {"LOAD DATA LOCAL INFILE '/tmp/a\\b' INTO TABLE t", "/tmp/a\\b"},
      {"LOAD DATA INFILE '/tmp/server-side' INTO TABLE t", std::nullopt},
  };
  // With QuotesDoubled a backslash is an ordinary character and stays in the name.
  for (const Case& c : doubled)
    EXPECT_EQ(LocalInfileName(c.statement, TLiteralEscaping::QuotesDoubled), c.file) << c.statement;
}

namespace {

// Runs the library's callbacks as the library would for a file the server asks for.
struct TRequest {
  int initAnswer = 0;
  std::string error;
  std::string data;
};

// Calls Init, then Read until it answers 0 or less, then End, which runs even after a refusing
// Init. A refusal or a negative Read takes its text from Error.
TRequest Request(TLocalInfileGuard& guard, const std::string& file) {
  TRequest request;
  void* state = nullptr;
  request.initAnswer = TLocalInfileGuard::Init(&state, file.c_str(), &guard);
  if (request.initAnswer != 0) {
    char message[512];
    TLocalInfileGuard::Error(state, message, sizeof message);
    request.error = message;
  } else {
    // A four-byte buffer makes each file take many reads, so reads that stop partway through are
    // exercised.
    char buffer[4];
    int count;
    while ((count = TLocalInfileGuard::Read(state, buffer, sizeof buffer)) > 0) request.data.append(buffer, count);
    if (count < 0) {
      char message[512];
      TLocalInfileGuard::Error(state, message, sizeof message);
      request.error = message;
    }
  }
  TLocalInfileGuard::End(state);
  return request;
}

}  // namespace

TEST(LocalInfile, OnlyTheNamedFileIsSent) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "kv_local_infile_test.txt";
  std::ofstream(file) << "1|a\n2|b\n";
  TLocalInfileGuard guard;
  guard.Expect("LOAD DATA LOCAL INFILE '" + file.string() + "' INTO TABLE t");
  TRequest named = Request(guard, file.string());
  EXPECT_EQ(named.initAnswer, 0);
  EXPECT_EQ(named.data, "1|a\n2|b\n");

  // A path other than the one the expected statement names is refused at Init, with a message that
  // names it.
  TRequest other = Request(guard, "/etc/passwd");
  EXPECT_NE(other.initAnswer, 0);
  EXPECT_EQ(other.error,
            "LOAD DATA LOCAL INFILE refused: the server asked for the file '/etc/passwd', which the statement being "
            "run does not name");

  // Once a statement naming no file is expected, the same file is refused too.
  guard.Expect("SELECT 1");
  EXPECT_NE(Request(guard, file.string()).initAnswer, 0);
  std::filesystem::remove(file);
}

// A file still being written goes out as its writer finishes lines, never beyond them: the reader
// waits for more until the writer is done, and fails with the writer's reason when the writer fails.
// Only the file that the statement names is ever sent, growing or not.
TEST(LocalInfile, AGrowingFileIsSentAsItIsWritten) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kv_growing_infile_test.txt";
  TLocalInfileGuard guard;
  guard.Expect("LOAD DATA LOCAL INFILE '" + file.string() + "' INTO TABLE t");
  // One round has a writer that finishes and one a writer that fails. Each round starts from an
  // emptied file.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the writer fails" : "the writer finishes");
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const auto growing = TGrowingFile::Begin(file.string(), descriptor, [](TGrowingFile&) {});
    std::string whole;
    // The writer runs beside the request. This thread reads whole only after join.
    std::thread writer([&] {
      std::ofstream out(file, std::ios::binary | std::ios::app);
      for (int i = 0; i < 300; ++i) {
        const std::string line = std::to_string(i) + "|row\n";
        // The line is written in two pieces; only the finished line may go out.
        out << line.substr(0, 2) << std::flush;
        out << line.substr(2) << std::flush;
        whole += line;
        // Grow gets the total size only once a whole line is written. "0|row\n" is 6 bytes, so the
        // first call is Grow(6), and a reader never passes a line end.
        growing->Grow(whole.size());
      }
      // The unfinished 300|cut lies beyond every size given to Grow and Finish, so it must never
      // appear in the data.
      out << "300|cut" << std::flush;
      fails ? growing->Fail("No space left on device") : growing->Finish(whole.size());
    });
    const TRequest request = Request(guard, file.string());
    writer.join();
    // Init succeeds either way; a failure shows only later, through Read and Error.
    EXPECT_EQ(request.initAnswer, 0);
    if (fails) {
      EXPECT_EQ(request.error, "No space left on device");
      // On failure the data is a prefix of the finished lines, as much as had been read when the
      // failure came.
      EXPECT_EQ(request.data, whole.substr(0, request.data.size()));
    } else {
      EXPECT_EQ(request.error, "");
      EXPECT_EQ(request.data, whole);
    }
    // While the growing file is registered, another path is still refused.
    EXPECT_NE(Request(guard, "/etc/passwd").initAnswer, 0);
    ::close(descriptor);
  }
  std::filesystem::remove(file);
}

// The file goes out from the writer's own descriptor: another file that has taken its name meanwhile
// (another run's, a planted one) is never sent in its place.
TEST(LocalInfile, TheWritersOwnFileIsSentWhateverHoldsItsNameNow) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kv_own_infile_test.txt";
  std::filesystem::remove(file);
  // O_EXCL fails if the name exists, which is why the name is removed first.
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(descriptor, 0);
  const std::string rows = "1|mine\n2|mine\n";
  ASSERT_EQ(::write(descriptor, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  // The name is then removed and given to a different file with other content.
  std::filesystem::remove(file);
  std::ofstream(file, std::ios::binary) << "1|theirs\n";
  const auto growing = TGrowingFile::Begin(file.string(), descriptor, [](TGrowingFile&) {});
  growing->Finish(rows.size());
  TLocalInfileGuard guard;
  guard.Expect("LOAD DATA LOCAL INFILE '" + file.string() + "' INTO TABLE t");
  const TRequest request = Request(guard, file.string());
  EXPECT_EQ(request.initAnswer, 0);
  // The rows sent are those written through the descriptor, not what the name now holds.
  EXPECT_EQ(request.data, rows);
  ::close(descriptor);
  std::filesystem::remove(file);
}

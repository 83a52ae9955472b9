#pragma once
// Sequential reading of a text file by lines, decoded into UTF-8. The encoding is decided once per
// file (text_encoding.h): a byte order mark decides and is dropped; otherwise the first block that
// holds a byte above 127 decides between UTF-8 (when that block is valid UTF-8) and Windows-1252
// (the blocks before it are ASCII, the same in both). A line ends at LF, CR LF or a lone CR; the
// last line needs no end. The file is read in large blocks; a line longer than the limit (1 GiB, the
// server's largest packet), or too long to hold in memory, ends the reading with EReadError, so
// memory stays bounded even on a source that never ends a line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams.h"
#include "platform/text_encoding.h"

class TTextFileReader {
 public:
  static constexpr size_t kMaxLineLength = size_t(1) << 30;
  static constexpr size_t kBlockSize = 256 * 1024;

  // A block is read at a time (at least 4 bytes, room for a byte order mark). EFOpenError.
  explicit TTextFileReader(const std::string& fileName, size_t maxLineLength = kMaxLineLength,
                           size_t blockSize = kBlockSize);

  // No further line. Inline: the row loop asks before every line, and mostly the window holds it.
  bool Eof() { return start_ == end_ && !Fill(); }
  // Reads the next line into `line` (its end not included); false at the end of the file.
  bool ReadLine(std::string& line);
  // Appends the next line to `text`, whose whole length is held to the limit (a value that runs over
  // several lines); false at the end of the file. EReadError when the file cannot be read or the
  // text grows beyond the limit.
  bool AppendLine(std::string& text);
  // Reads the next line, as ReadLine, and answers a view of it: into the reader's own block where the
  // line and its end lie whole in it (no copy: the row loop reads most lines so), else into `spill`,
  // which then holds the line. The view is valid until the next call that reads or asks for Eof.
  bool ReadLineView(std::string_view& line, std::string& spill);

  // Of the line read last: its number (from 1), what ended it ("\n", "\r\n", "\r", or "" at the
  // end of the file), and whether its bytes were valid in the file's encoding.
  int64_t LineNumber() const { return lineNumber_; }
  std::string_view LineEnd() const { return lineEnd_; }
  bool LineValid() const { return lineValid_; }
  // The file's encoding; UTF-8 while every byte so far was ASCII.
  TTextEncoding Encoding() const { return encoding_; }

 private:
  // The line end (LF, or a CR before it) in the `available` bytes at `begin`, or null when there is none.
  const char* FindLineEnd(const char* begin, size_t available) const;
  enum class TState { Start, AsciiSoFar, Decided };
  bool Fill();  // makes the next block of decoded text the window; false at the end of the file
  bool Decode(std::string_view bytes, bool final);
  void MakeRoom(std::string& text, size_t more) const;

  TFileStream file_;
  size_t maxLineLength_;
  std::vector<char> raw_;
  std::string pending_;    // bytes of a character that the last block cut, read again with the next
  std::string decoded_;    // the window when the file is not UTF-8
  TState state_ = TState::Start;
  TTextEncoding encoding_ = TTextEncoding::Utf8;
  const char* window_ = nullptr;
  size_t start_ = 0, end_ = 0;
  size_t checkedBegin_ = 0, checkedEnd_ = 0;  // the window's text known to be valid
  bool windowHasCr_ = false;
  int64_t lineNumber_ = 0;
  std::string_view lineEnd_;
  bool lineValid_ = true;
};

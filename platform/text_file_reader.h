#pragma once
// Sequential reading of a text file by lines, decoded into UTF-8. The encoding is decided once per
// file (text_encoding.h): a byte order mark decides and is dropped. Otherwise the reader looks
// ahead at the first 4 MiB (the whole file when smaller), or when those are ASCII at the first
// block beyond them that is not: the file is UTF-8 when that text holds a valid multi-byte UTF-8
// sequence, else Windows-1252 (the blocks before are ASCII, the same in both). So a stray line of
// another encoding cannot decide for a UTF-8 file: it fails as a line that is not valid UTF-8. A line ends at LF, CR LF or a lone CR; the
// last line needs no end. The file is read in large blocks; a line longer than the limit (1 GiB, the
// server's largest packet), or too long to hold in memory, ends the reading with EReadError, so
// memory stays bounded even on a source that never ends a line.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/regular_file.h"
#include "platform/streams.h"
#include "platform/text_encoding.h"

class TTextFileReader {
 public:
  static constexpr size_t kMaxLineLength = size_t(1) << 30;
  static constexpr size_t kBlockSize = 256 * 1024;
  static constexpr size_t kLookAhead = 4 * 1024 * 1024;

  // A block is read at a time (at least 4 bytes, room for a byte order mark), the first one
  // `lookAhead` bytes long (at least a block). EFOpenError, also for a file that is not a regular
  // file. A file whose size or modification time changes while it is read ends the reading with
  // EReadError at its end.
  explicit TTextFileReader(const std::string& fileName, size_t maxLineLength = kMaxLineLength,
                           size_t blockSize = kBlockSize, size_t lookAhead = kLookAhead);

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
  // Inline: the row loop reads every line here; a line that the block does not hold is read out of line.
  bool ReadLineView(std::string_view& line, std::string& spill) {
    if (start_ < end_) {
      const char* begin = window_ + start_;
      const size_t available = end_ - start_;
      const char* stop = FindLineEnd(begin, available);
      const size_t take = stop ? static_cast<size_t>(stop - begin) : available;
      // A CR at the block's end may be followed by the LF of the next block: AppendLine looks there.
      if (stop != nullptr && take <= maxLineLength_ && (*stop == '\n' || take + 1 < available)) {
        ++lineNumber_;
        line = {begin, take};
        lineValid_ = (start_ >= checkedBegin_ && start_ + take <= checkedEnd_) || IsValidUtf8(line);
        start_ += take + 1;
        lineEnd_ = "\n";
        if (*stop == '\r') {
          lineEnd_ = "\r";
          if (window_[start_] == '\n') {
            ++start_;
            lineEnd_ = "\r\n";
          }
        }
        return true;
      }
    }
    return ReadLineViewSpilled(line, spill);
  }

  // Of the line read last: its number (from 1), what ended it ("\n", "\r\n", "\r", or "" at the
  // end of the file), and whether its bytes were valid in the file's encoding.
  int64_t LineNumber() const { return lineNumber_; }
  std::string_view LineEnd() const { return lineEnd_; }
  bool LineValid() const { return lineValid_; }
  // The file's encoding; UTF-8 while every byte so far was ASCII.
  TTextEncoding Encoding() const { return encoding_; }

 private:
  // The line end (LF, or a CR before it) in the `available` bytes at `begin`, or null when there is
  // none. Inline into both readers of a line: it is looked for once a line. Lines are mostly short,
  // where a call of memchr costs more than the looking: sixteen bytes are compared at once here, the
  // last ones of the window by comparing its last sixteen.
  [[gnu::always_inline]] const char* FindLineEnd(const char* begin, size_t available) const {
#if defined(__SSE2__)
    if (available >= 16) {
      const __m128i lf = _mm_set1_epi8('\n'), other = _mm_set1_epi8(windowHasCr_ ? '\r' : '\n');
      auto ends = [&](const char* block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, other))));
      };
      size_t from = 0;
      for (; available - from >= 16; from += 16)
        if (const unsigned found = ends(begin + from)) return begin + from + std::countr_zero(found);
      if (from == available) return nullptr;
      const unsigned found = ends(begin + available - 16) >> (16 - (available - from));  // bytes before `from` out
      return found ? begin + from + std::countr_zero(found) : nullptr;
    }
#endif
    const char* stop = static_cast<const char*>(std::memchr(begin, '\n', available));
    if (windowHasCr_) {
      const void* cr = std::memchr(begin, '\r', stop ? static_cast<size_t>(stop - begin) : available);
      if (cr) stop = static_cast<const char*>(cr);
    }
    return stop;
  }
  // ReadLineView of a line that its block does not hold whole: read into `spill`.
  bool ReadLineViewSpilled(std::string_view& line, std::string& spill);
  enum class TState { Start, AsciiSoFar, Decided };
  bool Fill();  // makes the next block of decoded text the window; false at the end of the file
  bool Decode(std::string_view bytes, bool final);
  void MakeRoom(std::string& text, size_t more) const;

  TFileStream file_;
  TFileStamp stamp_;  // of the file when it was opened
  size_t maxLineLength_;
  size_t blockSize_;
  std::vector<char> raw_;  // room for the look-ahead; later blocks use blockSize_ of it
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

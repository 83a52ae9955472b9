#pragma once
// Writes row-buffer rows as lines of delimited text for a bulk load: values in column order, each
// enclosed in the quote character when there is one, the delimiter between them, LF at the end.
//
// The file is read back by LOAD DATA with the backslash as escape character, so a value must not
// be able to end its field or line early or turn into NULL: a backslash is written as two, LF, CR
// and NUL as \n, \r and \0, a quote character inside a value is doubled, and without a quote
// character the delimiter is escaped with a backslash. A NULL is written \N, never enclosed. Lines
// are buffered; the stream sees them in blocks and at Flush.
//
// A line is written straight into the buffer value by value as its row is converted (BeginLine,
// TBulkLine::Append, EndLine): the file gets it only at EndLine, so a row that fails on the way
// leaves nothing.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_words.h"
#include "platform/streams.h"

// One value of a line: its text, or NULL. A plain text holds only digits, "-", ".", ":" and blanks
// (a number or a date in the server's form), which needs no escaping unless the file delimits or
// quotes by one of them.
struct TBulkValue {
  std::string_view Text;
  bool Null = false;
  bool Plain = false;
};

class TBulkFileWriter;

// A line being written: where its next value goes, and whether one had no room left (EndLine
// then writes the line from its row, in pieces when it is long).
class TBulkLine {
 public:
  // Writes the value and a delimiter after it.
  inline void Append(const TBulkValue& value);

 private:
  friend class TBulkFileWriter;
  const TBulkFileWriter* writer_;
  char* start_;
  char* out_;
  char* limit_;  // one byte short of the buffer's end: room for the LF
  bool overflow_ = false;
};

class TBulkFileWriter {
 public:
  TBulkFileWriter(TStream& stream, char delimiter, char quote);

  void WriteRow(const std::vector<TBulkValue>& row);  // EWriteError from the stream when a block fails
  void Flush();

  TBulkLine BeginLine();
  // Ends the line whose values are `row`, all appended; EWriteError as WriteRow.
  void EndLine(TBulkLine line, const std::vector<TBulkValue>& row);

 private:
  friend class TBulkLine;

  // The value enclosed in the quote character, then the delimiter, at out, which has room for the
  // worst case (every byte escaped); answers the end. Inline: it runs for every value.
  char* AppendField(char* out, const TBulkValue& value) const {
    if (value.Null) {
      *out++ = '\\';
      *out++ = 'N';
    } else {
      if (quote_ != '\0') *out++ = quote_;
      out = value.Plain && plainSafe_ ? CopyBytes(out, value.Text.data(), value.Text.size())
                                      : AppendEscaped(out, value.Text);
      if (quote_ != '\0') *out++ = quote_;
    }
    *out++ = delimiter_;
    return out;
  }
  char* AppendEscaped(char* out, std::string_view value) const;
  // Eight bytes at a time: whether one is a control character (which covers LF, CR and NUL), the
  // backslash or the quote character (without one, the delimiter). False answers are exact; a true
  // one may be a tab, which the byte by byte way then copies.
  bool MayNeedEscape(std::string_view value) const {
    const char* const p = value.data();
    const size_t size = value.size();
    auto special = [this](uint64_t word) {
      return HasByteBelow(word, ' ') | HasByte(word, '\\') | HasByte(word, enclosing_);
    };
    if (size <= 8) return size > 0 && special(LoadShortText(p, size, 'a'));
    for (size_t at = 0; at + 8 <= size; at += 8)
      if (special(LoadWord(p + at))) return true;
    return special(LoadWord(p + size - 8));  // the last bytes, overlapping those looked at
  }
  // Copies `size` bytes with at most four loads and stores where they are 32 or fewer, as most
  // values are: a call to memcpy costs more than such a value's copy.
  static char* CopyBytes(char* out, const char* from, size_t size) {
    if (size > 32) {
      std::memcpy(out, from, size);
    } else if (size >= 8) {
      uint64_t a, b, c, d;  // the first and last 8 bytes, and for more than 16 the next and the previous 8
      std::memcpy(&a, from, 8);
      std::memcpy(&b, from + size - 8, 8);
      if (size > 16) {
        std::memcpy(&c, from + 8, 8);
        std::memcpy(&d, from + size - 16, 8);
        std::memcpy(out + 8, &c, 8);
        std::memcpy(out + size - 16, &d, 8);
      }
      std::memcpy(out, &a, 8);
      std::memcpy(out + size - 8, &b, 8);
    } else if (size >= 4) {
      uint32_t a, b;
      std::memcpy(&a, from, 4);
      std::memcpy(&b, from + size - 4, 4);
      std::memcpy(out, &a, 4);
      std::memcpy(out + size - 4, &b, 4);
    } else if (size > 0) {  // 1 to 3 bytes: the first, the middle and the last
      out[0] = from[0];
      out[size / 2] = from[size / 2];
      out[size - 1] = from[size - 1];
    }
    return out + size;
  }
  void WriteLongRow(const std::vector<TBulkValue>& row);
  char* Room(size_t bytes);     // where `bytes` more fit, after a flush when needed
  void Used(const char* end);  // the buffer is used up to `end`

  TStream& stream_;
  char delimiter_;
  char quote_;
  bool special_[256] = {};  // bytes that AppendEscaped must escape
  bool plainSafe_ = true;   // no byte of a plain text is special
  char enclosing_;          // the quote character, or without one the delimiter
  // Lines are written straight into buffer_, whose size is its capacity; used_ bytes hold lines.
  std::string buffer_;
  size_t used_ = 0;
};

void TBulkLine::Append(const TBulkValue& value) {
  // Quotes, every byte escaped, the delimiter. A line out of room stays so: limit_ meets out_.
  if (static_cast<size_t>(limit_ - out_) < 2 * value.Text.size() + 3) {
    overflow_ = true;
    limit_ = out_;
    return;
  }
  out_ = writer_->AppendField(out_, value);
}

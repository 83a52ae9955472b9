#pragma once
// Writes row-buffer rows as lines of delimited text for a bulk load: values in column order, each
// enclosed in the quote character when there is one, the delimiter between them, LF at the end.
//
// The file is read back by LOAD DATA with the backslash as escape character, so a value must not
// be able to end its field or line early or turn into NULL: a backslash is written as two, LF, CR
// and NUL as \n, \r and \0, a quote character inside a value is doubled, and without a quote
// character the delimiter is escaped with a backslash. A NULL is written \N, never enclosed. Lines
// are buffered; the stream sees them in blocks and at Flush.
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams.h"

// One value of a line: its text, or NULL. A plain text holds only digits, "-", ".", ":" and blanks
// (a number or a date in the server's form), which needs no escaping unless the file delimits or
// quotes by one of them.
struct TBulkValue {
  std::string_view Text;
  bool Null = false;
  bool Plain = false;
};

class TBulkFileWriter {
 public:
  TBulkFileWriter(TStream& stream, char delimiter, char quote);

  void WriteRow(const std::vector<TBulkValue>& row);  // EWriteError from the stream when a block fails
  void Flush();

 private:
  // Enclosed in the quote character; a plain text copied as it stands where that is safe.
  char* AppendValue(char* out, std::string_view value, bool plain) const;
  char* AppendEscaped(char* out, std::string_view value) const;
  void WriteLongRow(const std::vector<TBulkValue>& row);
  char* Room(size_t bytes);     // where `bytes` more fit, after a flush when needed
  void Used(const char* end);  // the buffer is used up to `end`

  TStream& stream_;
  char delimiter_;
  char quote_;
  bool special_[256] = {};  // bytes that AppendValue must escape
  bool plainSafe_ = true;   // no byte of a plain text is special
  // Lines are written straight into buffer_, whose size is its capacity; used_ bytes hold lines.
  std::string buffer_;
  size_t used_ = 0;
};

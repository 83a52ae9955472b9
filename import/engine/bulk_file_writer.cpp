#include "import/engine/bulk_file_writer.h"

#include <cstring>

namespace {
constexpr size_t kBlockSize = 256 * 1024;
}

TBulkFileWriter::TBulkFileWriter(TStream& stream, char delimiter, char quote)
    : stream_(stream), delimiter_(delimiter), quote_(quote) {
  for (char c : {'\\', '\n', '\r', '\0'}) special_[static_cast<unsigned char>(c)] = true;
  special_[static_cast<unsigned char>(quote != '\0' ? quote : delimiter)] = true;
  for (char c : std::string_view("0123456789-.: "))
    if (special_[static_cast<unsigned char>(c)]) plainSafe_ = false;
  buffer_.resize(kBlockSize + 4096);
}

// Writes at out, which has room for the worst case (every byte escaped); answers the end. Values
// are short: bytes are copied as they are looked at.
char* TBulkFileWriter::AppendValue(char* out, std::string_view value, bool plain) const {
  if (quote_ != '\0') *out++ = quote_;
  if (plain && plainSafe_) {
    std::memcpy(out, value.data(), value.size());
    out += value.size();
  } else {
    out = AppendEscaped(out, value);
  }
  if (quote_ != '\0') *out++ = quote_;
  return out;
}

char* TBulkFileWriter::AppendEscaped(char* out, std::string_view value) const {
  for (char c : value) {
    if (!special_[static_cast<unsigned char>(c)]) {
      *out++ = c;
    } else if (c == '\n' || c == '\r' || c == '\0') {
      *out++ = '\\';
      *out++ = c == '\n' ? 'n' : c == '\r' ? 'r' : '0';
    } else {
      *out++ = c == quote_ ? c : '\\';  // a quote doubled; the backslash, or the bare delimiter, escaped
      *out++ = c;
    }
  }
  return out;
}

// Room for the whole row's worst case is made once, then the values are written into it.
void TBulkFileWriter::WriteRow(const std::vector<TBulkValue>& row) {
  size_t worst = 1;
  for (const TBulkValue& value : row) worst += 2 * value.Text.size() + 3;
  if (worst > kBlockSize) return WriteLongRow(row);
  if (used_ + worst > buffer_.size()) buffer_.resize(used_ + worst);
  char* begin = buffer_.data();
  char* out = begin + used_;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) *out++ = delimiter_;
    if (row[i].Null) {
      *out++ = '\\';
      *out++ = 'N';
    } else {
      out = AppendValue(out, row[i].Text, row[i].Plain);
    }
  }
  *out++ = '\n';
  used_ = static_cast<size_t>(out - begin);
  if (used_ >= kBlockSize) Flush();
}

// A row longer than a block goes out in pieces of a block at most: a long value is never held a
// second time, escaped, in the buffer.
void TBulkFileWriter::WriteLongRow(const std::vector<TBulkValue>& row) {
  constexpr size_t kPiece = kBlockSize / 2;  // escaped, at most a block
  for (size_t i = 0; i < row.size(); ++i) {
    char* out = Room(4);
    if (i > 0) *out++ = delimiter_;
    if (row[i].Null) {
      *out++ = '\\';
      *out++ = 'N';
      Used(out);
      continue;
    }
    if (quote_ != '\0') *out++ = quote_;
    Used(out);
    for (size_t at = 0; at < row[i].Text.size(); at += kPiece) {
      std::string_view piece = row[i].Text.substr(at, kPiece);
      Used(AppendEscaped(Room(2 * piece.size()), piece));
    }
    out = Room(1);
    if (quote_ != '\0') *out++ = quote_;
    Used(out);
  }
  char* out = Room(1);
  *out++ = '\n';
  Used(out);
  if (used_ >= kBlockSize) Flush();
}

char* TBulkFileWriter::Room(size_t bytes) {
  if (used_ + bytes > buffer_.size()) Flush();
  return buffer_.data() + used_;
}

void TBulkFileWriter::Used(const char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

void TBulkFileWriter::Flush() {
  if (used_ == 0) return;
  stream_.Write(buffer_.data(), used_);
  used_ = 0;
}

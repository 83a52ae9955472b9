#include "import/engine/bulk_file_writer.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kBlockSize = 256 * 1024;

}  // namespace

TBulkFileWriter::TBulkFileWriter(TStream& stream, char delimiter, char quote)
    : stream_(stream), delimiter_(delimiter), quote_(quote) {
  for (char c : {'\\', '\n', '\r', '\0'}) special_[static_cast<unsigned char>(c)] = true;
  special_[static_cast<unsigned char>(quote != '\0' ? quote : delimiter)] = true;
  for (char c : std::string_view("0123456789-.: "))
    if (special_[static_cast<unsigned char>(c)]) plainSafe_ = false;
  enclosing_ = quote != '\0' ? quote : delimiter;
  buffer_.resize(kBlockSize + 4096);
}

// Most values have nothing to escape: they are copied at once.
char* TBulkFileWriter::AppendEscaped(char* out, std::string_view value) const {
  if (!MayNeedEscape(value)) return CopyBytes(out, value.data(), value.size());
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
  TBulkLine line = BeginLine();
  for (const TBulkValue& value : row) line.Append(value);
  EndLine(line, row);
}

TBulkLine TBulkFileWriter::BeginLine() {
  TBulkLine line;
  line.writer_ = this;
  line.start_ = line.out_ = buffer_.data() + used_;
  line.limit_ = buffer_.data() + buffer_.size() - 1;
  return line;
}

void TBulkFileWriter::EndLine(TBulkLine line, const std::vector<TBulkValue>& row) {
  if (line.overflow_) return WriteRow(row);
  char* out = line.out_;
  if (out != line.start_) --out;  // the delimiter after the last value
  *out++ = '\n';
  Used(out);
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

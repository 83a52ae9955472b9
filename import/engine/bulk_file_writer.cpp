#include "import/engine/bulk_file_writer.h"

#include <cstring>

namespace {
constexpr size_t kBlockSize = 256 * 1024;
}

TBulkFileWriter::TBulkFileWriter(TStream& stream, char delimiter, char quote)
    : stream_(stream), delimiter_(delimiter), quote_(quote) {
  for (char c : {'\\', '\n', '\r', '\0'}) special_[static_cast<unsigned char>(c)] = true;
  special_[static_cast<unsigned char>(quote != '\0' ? quote : delimiter)] = true;
  buffer_.resize(kBlockSize + 4096);
}

// Writes at out, which has room for the worst case (every byte escaped); answers the end. Values
// are short: bytes are copied as they are looked at.
char* TBulkFileWriter::AppendValue(char* out, std::string_view value) const {
  if (quote_ != '\0') *out++ = quote_;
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
  if (quote_ != '\0') *out++ = quote_;
  return out;
}

// Room for the whole row's worst case is made once, then the values are written into it.
void TBulkFileWriter::WriteRow(const std::vector<TBulkValue>& row) {
  size_t worst = 1;
  for (const TBulkValue& value : row) worst += 2 * value.Text.size() + 3;
  if (used_ + worst > buffer_.size()) buffer_.resize(used_ + worst);
  char* begin = buffer_.data();
  char* out = begin + used_;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) *out++ = delimiter_;
    if (row[i].Null) {
      *out++ = '\\';
      *out++ = 'N';
    } else {
      out = AppendValue(out, row[i].Text);
    }
  }
  *out++ = '\n';
  used_ = static_cast<size_t>(out - begin);
  if (used_ >= kBlockSize) Flush();
}

void TBulkFileWriter::Flush() {
  if (used_ == 0) return;
  stream_.Write(buffer_.data(), used_);
  used_ = 0;
}

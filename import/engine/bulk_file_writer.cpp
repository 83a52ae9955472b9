#include "import/engine/bulk_file_writer.h"

#include <cstring>

namespace {
constexpr size_t kBlockSize = 256 * 1024;
}

TBulkFileWriter::TBulkFileWriter(TStream& stream, char delimiter, char quote)
    : stream_(stream), delimiter_(delimiter), quote_(quote) {
  for (char c : {'\\', '\n', '\r', '\0'}) special_[static_cast<unsigned char>(c)] = true;
  special_[static_cast<unsigned char>(quote != '\0' ? quote : delimiter)] = true;
  buffer_.reserve(kBlockSize + 4096);
}

// Written straight into room made for the worst case (every byte escaped), then cut to what was used.
void TBulkFileWriter::AppendValue(const std::string& value) {
  size_t used = buffer_.size();
  buffer_.resize(used + 2 * value.size() + 2);
  char* out = buffer_.data() + used;
  if (quote_ != '\0') *out++ = quote_;
  const char* data = value.data();
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = data[i];
    if (!special_[static_cast<unsigned char>(c)]) continue;
    std::memcpy(out, data + start, i - start);
    out += i - start;
    start = i + 1;
    if (c == '\n' || c == '\r' || c == '\0') {
      *out++ = '\\';
      *out++ = c == '\n' ? 'n' : c == '\r' ? 'r' : '0';
    } else {
      *out++ = c == quote_ ? c : '\\';  // a quote doubled; the backslash, or the bare delimiter, escaped
      *out++ = c;
    }
  }
  std::memcpy(out, data + start, value.size() - start);
  out += value.size() - start;
  if (quote_ != '\0') *out++ = quote_;
  buffer_.resize(static_cast<size_t>(out - buffer_.data()));
}

void TBulkFileWriter::WriteRow(const TQImportRow& row) {
  for (int i = 0; i < row.Count(); ++i) {
    if (i > 0) buffer_ += delimiter_;
    AppendValue(row[i].Value);
  }
  buffer_ += '\n';
  if (buffer_.size() >= kBlockSize) Flush();
}

void TBulkFileWriter::Flush() {
  if (buffer_.empty()) return;
  stream_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

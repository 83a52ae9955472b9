#include "import/engine/bulk_file_writer.h"

namespace {
constexpr size_t kBlockSize = 256 * 1024;
}

TBulkFileWriter::TBulkFileWriter(TStream& stream, char delimiter, char quote)
    : stream_(stream), delimiter_(delimiter), quote_(quote) {
  for (char c : {'\\', '\n', '\r', '\0'}) special_[static_cast<unsigned char>(c)] = true;
  special_[static_cast<unsigned char>(quote != '\0' ? quote : delimiter)] = true;
  buffer_.reserve(kBlockSize + 4096);
}

void TBulkFileWriter::AppendValue(const std::string& value) {
  if (quote_ != '\0') buffer_ += quote_;
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (!special_[static_cast<unsigned char>(c)]) continue;
    buffer_.append(value, start, i - start);
    start = i + 1;
    if (c == '\n') buffer_ += "\\n";
    else if (c == '\r') buffer_ += "\\r";
    else if (c == '\0') buffer_ += "\\0";
    else if (c == quote_) buffer_ += {c, c};
    else buffer_ += {'\\', c};  // the backslash itself, or the delimiter without a quote character
  }
  buffer_.append(value, start, std::string::npos);
  if (quote_ != '\0') buffer_ += quote_;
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

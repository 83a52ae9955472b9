#include "platform/text_file_reader.h"

#include <cstring>

namespace {
constexpr size_t kBlockSize = 256 * 1024;
}

TTextFileReader::TTextFileReader(const std::string& fileName)
    : file_(fileName, fmOpenRead), buffer_(kBlockSize) {}

bool TTextFileReader::Fill() {
  start_ = 0;
  end_ = file_.Read(buffer_.data(), buffer_.size());
  return end_ > 0;
}

bool TTextFileReader::Eof() { return start_ == end_ && !Fill(); }

bool TTextFileReader::ReadLine(std::string& line) {
  line.clear();
  if (Eof()) return false;
  for (;;) {
    const char* begin = buffer_.data() + start_;
    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
    if (lf != nullptr) {
      line.append(begin, lf);
      start_ += static_cast<size_t>(lf - begin) + 1;
      break;
    }
    line.append(begin, end_ - start_);
    start_ = end_;
    if (!Fill()) break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

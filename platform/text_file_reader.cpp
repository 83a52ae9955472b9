#include "platform/text_file_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/string_utils.h"

TTextFileReader::TTextFileReader(const std::string& fileName, size_t maxLineLength, size_t blockSize,
                                 size_t lookAhead)
    : file_(fileName, fmOpenRead),
      stamp_(StampOf(file_.Handle())),
      maxLineLength_(maxLineLength),
      blockSize_(std::max<size_t>(blockSize, 4)),
      // No more look-ahead room than the file needs: a small file is read in one block.
      raw_(std::max(std::min(lookAhead, static_cast<size_t>(std::max<int64_t>(stamp_.Size, 0)) + 1), blockSize_)) {}

bool TTextFileReader::Fill() {
  start_ = end_ = 0;
  for (;;) {
    std::memcpy(raw_.data(), pending_.data(), pending_.size());
    // The first read looks ahead as far as the buffer holds; the encoding is decided on it.
    const size_t room = state_ == TState::Start ? raw_.size() : std::min(raw_.size(), blockSize_ + pending_.size());
    size_t n = file_.Read(raw_.data() + pending_.size(), room - pending_.size());
    std::string_view bytes(raw_.data(), pending_.size() + n);
    pending_.clear();
    const bool final = n == 0;
    if (final && StampOf(file_.Handle()) != stamp_)
      throw EReadError(Format("Cannot read file %s: %s", file_.FileName().c_str(), FileChangedWhileRead));
    if (bytes.empty()) return false;
    if (state_ == TState::Start) {
      size_t bom = 0;
      state_ = DetectByteOrderMark(bytes, encoding_, bom) ? TState::Decided : TState::AsciiSoFar;
      bytes.remove_prefix(bom);
    }
    if (Decode(bytes, final)) return true;
    if (final) return false;
  }
}

// Makes the decoded form of `bytes` the window; answers whether it holds any text. Bytes that the
// block cuts off in the middle of a character wait in pending_ for the next block.
bool TTextFileReader::Decode(std::string_view bytes, bool final) {
  if (state_ == TState::AsciiSoFar && !IsAscii(bytes)) {
    const size_t valid = ValidUtf8Length(bytes);
    const bool cutAtEnd = !final && IsValidUtf8Start(bytes.substr(valid));
    if (cutAtEnd && IsAscii(bytes.substr(0, valid))) {
      pending_.assign(bytes.substr(valid));  // the one character so far beyond ASCII: the next block decides
      bytes = bytes.substr(0, valid);
    } else {
      state_ = TState::Decided;
      encoding_ = HoldsMultiByteUtf8(bytes, final) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    }
  }
  std::string_view window = bytes;
  bool clean = true;  // every byte sequence of the window is valid
  if (state_ == TState::Decided) {
    switch (encoding_) {
      case TTextEncoding::Utf8:
        clean = false;
        break;
      case TTextEncoding::Windows1252:
        decoded_.clear();
        AppendWindows1252AsUtf8(bytes, decoded_);
        window = decoded_;
        break;
      case TTextEncoding::Utf16LE:
      case TTextEncoding::Utf16BE: {
        decoded_.clear();
        size_t used = AppendUtf16AsUtf8(bytes, encoding_ == TTextEncoding::Utf16BE, final, decoded_);
        pending_.assign(bytes.substr(used));
        window = decoded_;
        clean = IsAscii(decoded_);
        break;
      }
    }
  }
  window_ = window.data();
  end_ = window.size();
  windowHasCr_ = std::memchr(window_, '\r', end_) != nullptr;
  // The lines that lie whole in the window are checked at once; a line that runs from one window
  // into the next is checked whole when it is complete.
  checkedBegin_ = 0;
  checkedEnd_ = end_;
  if (!clean) {
    const char* first = static_cast<const char*>(std::memchr(window_, '\n', end_));
    const char* last = static_cast<const char*>(memrchr(window_, '\n', end_));
    if (windowHasCr_) {
      const char* cr = static_cast<const char*>(std::memchr(window_, '\r', first ? first - window_ : end_));
      if (cr) first = cr;
      last = std::max(last, static_cast<const char*>(memrchr(window_, '\r', end_)));
    }
    checkedBegin_ = checkedEnd_ = 0;
    if (first) {
      const size_t begin = static_cast<size_t>(first - window_) + 1, end = static_cast<size_t>(last - window_) + 1;
      if (IsValidUtf8(window.substr(begin, end - begin))) {
        checkedBegin_ = begin;
        checkedEnd_ = end;
      }
    }
  }
  return end_ > 0;
}

bool TTextFileReader::ReadLine(std::string& line) {
  line.clear();
  return AppendLine(line);
}

bool TTextFileReader::AppendLine(std::string& text) {
  if (Eof()) return false;
  const size_t lineStart = text.size();
  bool check = false;  // a part of the line lies outside the windows' checked text
  ++lineNumber_;
  lineEnd_ = {};
  for (;;) {
    const char* begin = window_ + start_;
    const size_t available = end_ - start_;
    const char* stop = FindLineEnd(begin, available);
    const size_t take = stop ? static_cast<size_t>(stop - begin) : available;
    MakeRoom(text, take);
    text.append(begin, take);
    check = check || start_ < checkedBegin_ || start_ + take > checkedEnd_;
    start_ += take;
    if (stop) {
      ++start_;
      lineEnd_ = *stop == '\n' ? "\n" : "\r";
      if (*stop == '\r' && (start_ < end_ || Fill()) && window_[start_] == '\n') {
        ++start_;
        lineEnd_ = "\r\n";
      }
      break;
    }
    if (!Fill()) break;
  }
  lineValid_ = !check || IsValidUtf8(std::string_view(text).substr(lineStart));
  return true;
}

bool TTextFileReader::ReadLineViewSpilled(std::string_view& line, std::string& spill) {
  spill.clear();
  const bool read = AppendLine(spill);
  line = spill;
  return read;
}

// Grows `text` by half its size at a time (not double), and never beyond the limit.
void TTextFileReader::MakeRoom(std::string& text, size_t more) const {
  const size_t need = text.size() + more;
  if (need > maxLineLength_)
    throw EReadError(Format("Text longer than %zu bytes at line %lld", maxLineLength_,
                            static_cast<long long>(lineNumber_)));
  if (need <= text.capacity()) return;
  try {
    text.reserve(std::min(maxLineLength_, std::max(need, text.capacity() + text.capacity() / 2)));
  } catch (const std::bad_alloc&) {
    throw EReadError(Format("Text of %zu bytes at line %lld is too long to hold in memory", need,
                            static_cast<long long>(lineNumber_)));
  }
}

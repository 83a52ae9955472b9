#pragma once
// A statement written straight into its string: room is made ahead, the pieces are copied in through a
// pointer, and the string takes its length when the writing ends. The dataset keeps its statement
// buffer from row to row, so making room is mostly a change of length, without allocating.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class TStatementRoom {
 public:
  // Writes after what the text holds already.
  explicit TStatementRoom(std::string& text) : text_(text), start_(text.size()) { Open(start_); }
  // The text ends where the writing has come to (when it is not lent out by Text()).
  ~TStatementRoom() {
    if (out_) text_.resize(Written());
  }
  TStatementRoom(const TStatementRoom&) = delete;
  TStatementRoom& operator=(const TStatementRoom&) = delete;

  // Where the next `size` bytes go, with room for them; Advance passes what was written there.
  char* At(size_t size) {
    if (static_cast<size_t>(end_ - out_) < size) Open(Written(), size);  // out of line: seldom
    return out_;
  }
  void Advance(char* to) { out_ = to; }
  void Append(std::string_view piece) {
    std::memcpy(At(piece.size()), piece.data(), piece.size());
    out_ += piece.size();
  }
  // The text as written so far, for a piece appended to it the usual way; Reopen() before writing on.
  // Until then the text is the caller's: the room may have moved with what it appends (or with an
  // exception on the way) and is not looked at again.
  std::string& Text() {
    text_.resize(Written());
    out_ = nullptr;
    end_ = nullptr;
    return text_;
  }
  void Reopen() { Open(text_.size()); }
  // Drops everything written: the text ends as it was before.
  void Discard() { out_ = text_.data() + start_; }

 private:
  // Room made beyond what is asked for: a row's statement mostly fits in the first. Not the string's
  // whole capacity, which one long statement may have made large: the room is filled when it is made.
  static constexpr size_t kSpareRoom = 128;

  size_t Written() const { return static_cast<size_t>(out_ - text_.data()); }
  // Room after `written` bytes for `size` more and the spare room.
  void Open(size_t written, size_t size = 0);

  std::string& text_;
  const size_t start_;
  char* out_ = nullptr;
  const char* end_ = nullptr;
};

#pragma once
// kelvadoc's lines on standard error: the reason, place and count of every failure, one line each,
// starting "kelvadoc: ". Standard output keeps its fixed lines; it is flushed before each line so
// that a terminal shows both in the order they happened.
#include <string>
#include <utility>

void PrintError(const std::string& text);

// The failed rows of one source file (or its rows stored with a warning): a line each ("file: place:
// message") up to Limit, then one line with the number of those left out.
class TRowFailureLines {
 public:
  static constexpr int Limit = 100;

  // `rows`: what the rows are, in the line of those left out ("8 more failed rows not listed").
  explicit TRowFailureLines(std::string rows = "failed rows") : rows_(std::move(rows)) {}

  void Start(const std::string& fileName);
  void Add(const std::string& placeAndMessage);
  // The line of the rows left out, when any; then nothing more until the next Start.
  void Finish();

 private:
  std::string rows_;
  std::string fileName_;
  int count_ = 0;
};

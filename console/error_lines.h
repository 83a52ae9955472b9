#pragma once
// kelvadoc's lines on standard error: the reason, place and count of every failure, one line each,
// starting "kelvadoc: ". Standard output keeps its fixed lines; it is flushed before each line so
// that a terminal shows both in the order they happened.
#include <string>

void PrintError(const std::string& text);

// The failed rows of one source file: a line each ("file: place: message") up to Limit, then one
// line with the number of those left out.
class TRowFailureLines {
 public:
  static constexpr int Limit = 100;

  void Start(const std::string& fileName);
  void Add(const std::string& placeAndMessage);
  // The line of the rows left out, when any; then nothing more until the next Start.
  void Finish();

 private:
  std::string fileName_;
  int count_ = 0;
};

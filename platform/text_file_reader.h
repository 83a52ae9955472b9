#pragma once
// Sequential reading of a text file by lines. A line ends at LF; a CR right before the LF is
// dropped; the last line needs no LF. The file is read in large blocks.
#include <memory>
#include <string>
#include <vector>

#include "platform/streams.h"

class TTextFileReader {
 public:
  explicit TTextFileReader(const std::string& fileName);  // EFOpenError

  bool Eof();                       // no further line
  bool ReadLine(std::string& line);  // false at the end of the file; EReadError

 private:
  bool Fill();  // reads the next block; false at the end of the file

  TFileStream file_;
  std::vector<char> buffer_;
  size_t start_ = 0, end_ = 0;
};

#pragma once
// The bulk file of one load: a file for its owner alone, held by this process while it lives, so that
// two runs never write, load or remove each other's rows. The hold is a lock on the open file, which
// goes with the process however it ends: a file that no live run holds is a leftover.
#include <memory>
#include <string>

#include "platform/streams.h"

// Why no bulk file may be made at `path`: a symbolic link, something other than a regular file, a file
// of another user or with other names (hard links), or a file that a live run holds. Empty when
// nothing is there, or when what is there is a leftover of this user's own that the next load replaces.
std::string BulkFileRefusal(const std::string& path);

class TBulkFile {
 public:
  // Creates the file at `path`, or empties a leftover there (BulkFileRefusal), never through a
  // symbolic link; otherwise raises EFCreateError naming the file and the reason.
  explicit TBulkFile(const std::string& path);

  const std::string& Path() const { return stream_->FileName(); }
  TFileStream& Stream() { return *stream_; }
  // Removes the file, unless its name no longer leads to it (another run may have made its own since).
  void Remove();

 private:
  std::unique_ptr<TFileStream> stream_;
};

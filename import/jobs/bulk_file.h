#pragma once
// The bulk file of one load: a new file for its owner alone, held by this process while it lives, so
// that two runs never write, load or remove each other's rows.
#include <memory>
#include <string>

#include "platform/streams.h"

class TBulkFile {
 public:
  // Creates the file at `path`. Never an existing file and never through a symbolic link: when the
  // name is taken, raises EFCreateError naming the file and, when another run holds it, that run.
  explicit TBulkFile(const std::string& path);

  const std::string& Path() const { return stream_->FileName(); }
  TFileStream& Stream() { return *stream_; }
  // Removes the file, unless its name no longer leads to it (another run may have made its own since).
  void Remove();

 private:
  std::unique_ptr<TFileStream> stream_;
};

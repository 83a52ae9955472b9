#pragma once
// Small files read and written whole, such as INI files: only regular files are touched, reading never
// blocks (a FIFO or a device is refused, not opened for long), and a file is replaced so that a failure
// leaves the old one whole.
#include <cstdint>
#include <string>
#include <string_view>

// The outcome of reading a file whole.
enum TFileReadResult {
  frrRead,        // the text holds the whole file
  frrMissing,     // no file of that name
  frrUnreadable,  // it exists but was not read whole (not a regular file, no permission, a read error)
};

// Opens the regular file at `path` for reading, without blocking on a FIFO: the descriptor, or -1
// with `reason` saying why not ("is a directory", "is a FIFO, not a regular file", a system error).
int OpenRegularFileForReading(const std::string& path, std::string& reason);

// The size and modification time of an open file: read again at the end, they tell whether the file
// changed while it was read.
struct TFileStamp {
  int64_t Size = -1;
  int64_t ModifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp StampOf(int fd);
inline constexpr char FileChangedWhileRead[] = "the file changed while it was read";

// Reads the regular file at `path` into `text`; otherwise `reason` says why not (a system error text
// or "not a regular file").
TFileReadResult ReadRegularFile(const std::string& path, std::string& text, std::string& reason);

// Puts `text` in place of the file at `path` (the file a symbolic link names), or creates it. The text
// goes into a new file beside the old one, which then takes its place with the old file's mode and, with
// the privileges for it, its owner; with `ownerOnly` the mode is 0600. Interrupting signals wait until
// the replacement is done and a file-size limit fails the write, so no new file ever stays behind.
// Raises EFCreateError when the file may not be replaced (not a regular file, not writable for the
// user, no write permission bit at all) or no new file can be made beside it, EWriteError when
// writing fails; the old file is then unchanged.
void ReplaceRegularFile(const std::string& path, std::string_view text, bool ownerOnly);

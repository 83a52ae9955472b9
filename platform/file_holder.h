#pragma once
// A process marks a file it works on as held, so that another process that meets the file can tell
// which process has it. The mark is a write lock on the whole file: it goes when the process ends or
// closes any descriptor of that file, so the holder never opens the file a second time.
#include <sys/types.h>

#include <string>

// Holds the file open for writing at `fd`; answers false when another process holds it already.
bool HoldFile(int fd);

// The process that holds the file at `path`; 0 when none does, or when that cannot be told (the file
// cannot be opened for reading).
pid_t FileHolder(const std::string& path);

// "process 1234 (kelvadoc jan.itm)": the process and, when it can be read, its command line.
std::string ProcessDescription(pid_t pid);

/*
 * Marks file holders with POSIX record locks. HoldFile takes a non-blocking write lock over the
 * whole file on the caller's descriptor. FileHolder asks which process's lock would block such a
 * lock, and ProcessDescription names a process from /proc.
 */
#include "platform/file_holder.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

}  // namespace

bool HoldFile(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  return ::fcntl(fd, F_SETLK, &lock) == 0;
}

pid_t FileHolder(const std::string& path) {
  // Never blocks on a FIFO, never follows a link: only the file at that very name is asked about.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct flock lock = WholeFile(F_WRLCK);
  const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
  ::close(fd);
  // F_GETLK sets l_type to F_UNLCK when nothing would block the lock; otherwise l_pid names the
  // holder.
  return asked && lock.l_type != F_UNLCK ? lock.l_pid : 0;
}

std::string ProcessDescription(pid_t pid) {
  std::string description = "process " + std::to_string(pid);
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The command line's arguments end in NUL bytes: trailing ones go and inner ones become spaces.
  std::string command = bytes.str();
  while (!command.empty() && command.back() == '\0') command.pop_back();
  for (char& c : command)
    if (c == '\0') c = ' ';
  return command.empty() ? description : description + " (" + command + ")";
}

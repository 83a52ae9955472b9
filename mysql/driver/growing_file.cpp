#include "mysql/driver/growing_file.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include "platform/thread_without_signals.h"

namespace {

std::mutex registryMutex;
std::map<std::string, std::weak_ptr<TGrowingFile>>& Registry() {
  static std::map<std::string, std::weak_ptr<TGrowingFile>> files;
  return files;
}

}  // namespace

std::shared_ptr<TGrowingFile> TGrowingFile::Begin(const std::string& path, int descriptor,
                                                  std::function<void(TGrowingFile&)> writer,
                                                  std::function<bool()> stopRequested) {
  std::shared_ptr<TGrowingFile> file(
      new TGrowingFile(path, descriptor, std::move(writer), std::move(stopRequested)));
  std::lock_guard lock(registryMutex);
  Registry()[path] = file;
  return file;
}

std::shared_ptr<TGrowingFile> TGrowingFile::Find(const std::string& path) {
  std::lock_guard lock(registryMutex);
  auto found = Registry().find(path);
  return found == Registry().end() ? nullptr : found->second.lock();
}

TGrowingFile::~TGrowingFile() {
  std::lock_guard lock(registryMutex);
  auto found = Registry().find(path_);
  // A file begun again at the same path keeps its entry.
  if (found != Registry().end() && found->second.expired()) Registry().erase(found);
}

void TGrowingFile::Update(const std::function<void(TProgress&)>& change) {
  {
    std::lock_guard lock(mutex_);
    change(progress_);
  }
  changed_.notify_all();
}

void TGrowingFile::Grow(uint64_t size) {
  Update([size](TProgress& progress) { progress.Ready = size; });
}

void TGrowingFile::Finish(uint64_t size) {
  Update([size](TProgress& progress) {
    progress.Ready = size;
    progress.Whole = true;
  });
}

void TGrowingFile::Fail(const std::string& reason) {
  Update([&reason](TProgress& progress) { progress.Failure = reason.empty() ? "The bulk file failed" : reason; });
}

bool TGrowingFile::SendingEnded() const {
  std::lock_guard lock(mutex_);
  return sendingEnded_;
}

TGrowingFile::TProgress TGrowingFile::WaitBeyond(uint64_t sent) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return progress_.Ready > sent || progress_.Whole || !progress_.Failure.empty(); });
  return progress_;
}

long TGrowingFile::ReadAt(char* buffer, size_t length, uint64_t offset) const {
  ssize_t count;
  do count = ::pread(descriptor_, buffer, length, static_cast<off_t>(offset));
  while (count < 0 && errno == EINTR);
  return count;
}

int TGrowingFile::SendWhileWriting(const std::function<int()>& send, const std::function<void()>& interrupt) {
  int answer = 0;
  std::thread sender = ThreadWithoutSignals([&] {
    answer = send();
    Update([this](TProgress&) { sendingEnded_ = true; });
  });
  // The statement's thread is joined whatever the writer does; a writer that raises fails the file.
  try {
    writer_(*this);
  } catch (const std::exception& error) {
    Fail(error.what());
  } catch (...) {
    Fail("");
  }
  // A writer that forgot to end its file must not leave the reader waiting for ever.
  Update([](TProgress& progress) {
    if (!progress.Whole && progress.Failure.empty()) progress.Failure = "The bulk file was left unfinished";
  });
  AwaitSending(interrupt);
  sender.join();
  return answer;
}

// The server may still wait for a lock, or load the rest of the file: a stop requested meanwhile ends
// the statement at once rather than when it is done.
void TGrowingFile::AwaitSending(const std::function<void()>& interrupt) {
  if (!stopRequested_) return;
  std::unique_lock lock(mutex_);
  while (!sendingEnded_) {
    if (stopRequested_()) {
      lock.unlock();
      interrupt();
      return;
    }
    changed_.wait_for(lock, std::chrono::milliseconds(50));
  }
}

#include "mysql/driver/growing_file.h"

#include <map>
#include <thread>

namespace {

std::mutex registryMutex;
std::map<std::string, std::weak_ptr<TGrowingFile>>& Registry() {
  static std::map<std::string, std::weak_ptr<TGrowingFile>> files;
  return files;
}

}  // namespace

std::shared_ptr<TGrowingFile> TGrowingFile::Begin(const std::string& path,
                                                  std::function<void(TGrowingFile&)> writer) {
  std::shared_ptr<TGrowingFile> file(new TGrowingFile(path, std::move(writer)));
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

int TGrowingFile::SendWhileWriting(const std::function<int()>& send) {
  int answer = 0;
  std::thread sender([&] {
    answer = send();
    std::lock_guard lock(mutex_);
    sendingEnded_ = true;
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
  sender.join();
  return answer;
}

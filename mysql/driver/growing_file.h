#pragma once
// A file that LOAD DATA LOCAL INFILE sends while it is still being written, so that the server loads
// while the rows are converted. Its writer runs on the calling thread; the statement goes out on a
// thread of its own, whose local-file reader sends what the writer has finished and waits for more
// until the writer is done. The file stays an ordinary file: the reader follows it on disk, so memory
// does not grow with its size. Which file may be sent is still the statement's alone to say.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TGrowingFile {
 public:
  // Registers `path` with `writer`: the next statement that loads that file runs the writer while
  // it is sent. The writer ends with Finish or Fail; one that raises fails the file with its message.
  static std::shared_ptr<TGrowingFile> Begin(const std::string& path, std::function<void(TGrowingFile&)> writer);
  // The registered file at `path`, if any.
  static std::shared_ptr<TGrowingFile> Find(const std::string& path);
  ~TGrowingFile();
  TGrowingFile(const TGrowingFile&) = delete;
  TGrowingFile& operator=(const TGrowingFile&) = delete;

  // The writer's side. Grow: the first `size` bytes hold whole lines and may be sent. Finish: the
  // file is whole at `size` bytes. Fail: nothing more is sent and the load fails with `reason`.
  void Grow(uint64_t size);
  void Finish(uint64_t size);
  void Fail(const std::string& reason);
  // True once the statement has ended: whatever is written after that is never loaded.
  bool SendingEnded() const;

  // Runs `send` (the statement) on a thread of its own and the writer on the calling thread; answers
  // what `send` answered once both are done.
  int SendWhileWriting(const std::function<int()>& send);

  // The reader's side: waits until more than `sent` bytes may be sent, or the writer has ended.
  struct TProgress {
    uint64_t Ready = 0;   // bytes that may be sent in all
    bool Whole = false;   // the writer finished: Ready is the file's size
    std::string Failure;  // the writer failed: its reason
  };
  TProgress WaitBeyond(uint64_t sent) const;

 private:
  TGrowingFile(std::string path, std::function<void(TGrowingFile&)> writer)
      : path_(std::move(path)), writer_(std::move(writer)) {}
  void Update(const std::function<void(TProgress&)>& change);

  const std::string path_;
  const std::function<void(TGrowingFile&)> writer_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  TProgress progress_;
  bool sendingEnded_ = false;
};

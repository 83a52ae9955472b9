#pragma once
// A file that LOAD DATA LOCAL INFILE sends while it is still being written, so that the server loads
// while the rows are converted. Its writer runs on the calling thread; the statement goes out on a
// thread of its own, whose local-file reader sends what the writer has finished and waits for more
// until the writer is done. The file stays an ordinary file: the reader follows it on disk through the
// writer's own descriptor (never by its name, which another process may have taken over meanwhile), so
// memory does not grow with its size. Which file may be sent is still the statement's alone to say.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TGrowingFile {
 public:
  // Registers `path`, open for writing at `descriptor`, with `writer`: the next statement that loads
  // that file runs the writer while it is sent. The writer ends with Finish or Fail; one that raises
  // fails the file with its message. `stopRequested` (may be empty) is polled once the writer is done,
  // while the server still works on the statement: true interrupts the statement.
  static std::shared_ptr<TGrowingFile> Begin(const std::string& path, int descriptor,
                                             std::function<void(TGrowingFile&)> writer,
                                             std::function<bool()> stopRequested = {});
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
  // what `send` answered once both are done. `interrupt` ends the statement from outside when a stop
  // is requested after the writer is done.
  int SendWhileWriting(const std::function<int()>& send, const std::function<void()>& interrupt);

  // The reader's side: waits until more than `sent` bytes may be sent, or the writer has ended.
  struct TProgress {
    uint64_t Ready = 0;   // bytes that may be sent in all
    bool Whole = false;   // the writer finished: Ready is the file's size
    std::string Failure;  // the writer failed: its reason
  };
  TProgress WaitBeyond(uint64_t sent) const;
  // Reads up to `length` bytes at `offset` through the writer's descriptor: the bytes read, 0 at the
  // end, -1 on failure with errno set.
  long ReadAt(char* buffer, size_t length, uint64_t offset) const;

 private:
  TGrowingFile(std::string path, int descriptor, std::function<void(TGrowingFile&)> writer,
               std::function<bool()> stopRequested)
      : path_(std::move(path)), descriptor_(descriptor), writer_(std::move(writer)),
        stopRequested_(std::move(stopRequested)) {}
  void Update(const std::function<void(TProgress&)>& change);
  void AwaitSending(const std::function<void()>& interrupt);

  const std::string path_;
  const int descriptor_;
  const std::function<void(TGrowingFile&)> writer_;
  const std::function<bool()> stopRequested_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  TProgress progress_;
  bool sendingEnded_ = false;
};

#pragma once
// A double-ended list of pointers in one ring of a power-of-two size: reading an entry is a mask and
// an add, adding or dropping at either end moves nothing, and an insert or erase inside moves the
// entries of the shorter side only. The item list keeps its visible and slot orders in two of them.
#include <algorithm>
#include <cstddef>
#include <memory>

template <typename P>
class TZSlotRing {
 public:
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  P& operator[](int index) { return ring_[Position(index)]; }
  P operator[](int index) const { return ring_[Position(index)]; }
  P front() const { return (*this)[0]; }
  P back() const { return (*this)[count_ - 1]; }

  void push_back(P entry) {
    Reserve(count_ + 1);
    ring_[Position(count_)] = entry;
    ++count_;
  }
  void push_front(P entry) {
    Reserve(count_ + 1);
    head_ = (head_ + mask_) & mask_;
    ring_[head_] = entry;
    ++count_;
  }
  void pop_back() { --count_; }
  void pop_front() {
    head_ = (head_ + 1) & mask_;
    --count_;
  }
  // Places the entry at index (0 .. size), the ones from there on one place further.
  void insert(int index, P entry) {
    if (index < count_ / 2) {
      push_front(entry);
      for (int i = 0; i < index; ++i) (*this)[i] = (*this)[i + 1];
    } else {
      push_back(entry);
      for (int i = count_ - 1; i > index; --i) (*this)[i] = (*this)[i - 1];
    }
    (*this)[index] = entry;
  }
  void erase(int index) {
    if (index < count_ / 2) {
      for (int i = index; i > 0; --i) (*this)[i] = (*this)[i - 1];
      pop_front();
    } else {
      for (int i = index; i + 1 < count_; ++i) (*this)[i] = (*this)[i + 1];
      pop_back();
    }
  }
  // Forgets the entries, keeping the room.
  void clear() {
    head_ = 0;
    count_ = 0;
  }
  // Forgets the entries and frees the room.
  void release() {
    clear();
    ring_.reset();
    size_ = mask_ = 0;
  }

 private:
  size_t Position(int index) const { return (head_ + static_cast<size_t>(index)) & mask_; }
  // Room for count entries: a ring twice the size, the entries copied to its start in order (the
  // run from the head to the end of the ring, then the one that wrapped around).
  void Reserve(int count) {
    if (static_cast<size_t>(count) <= size_) return;
    const size_t size = std::max<size_t>(16, size_ * 2);
    std::unique_ptr<P[]> larger(new P[size]);  // no need to clear: only entries in use are read
    const size_t entries = static_cast<size_t>(count_);
    const size_t first = std::min(entries, size_ - head_);
    if (entries > 0) {
      std::copy(ring_.get() + head_, ring_.get() + head_ + first, larger.get());
      std::copy(ring_.get(), ring_.get() + (entries - first), larger.get() + first);
    }
    ring_ = std::move(larger);
    size_ = size;
    head_ = 0;
    mask_ = size - 1;
  }

  std::unique_ptr<P[]> ring_;
  size_t size_ = 0;  // entries the ring has room for: 0 or a power of two
  size_t mask_ = 0;  // size_ - 1
  size_t head_ = 0;  // where entry 0 stands
  int count_ = 0;
};

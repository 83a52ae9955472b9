#pragma once
// A double-ended list of pointers in one ring of a power-of-two size: reading an entry is a mask and
// an add, adding or dropping at either end moves nothing, and an insert or erase inside moves the
// entries of the shorter side only. The item list keeps its visible and slot orders in two of them.
#include <algorithm>
#include <cstddef>
#include <vector>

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
    head_ = (head_ + ring_.size() - 1) & Mask();
    ring_[head_] = entry;
    ++count_;
  }
  void pop_back() { --count_; }
  void pop_front() {
    head_ = (head_ + 1) & Mask();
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
    std::vector<P>().swap(ring_);
  }

 private:
  size_t Mask() const { return ring_.size() - 1; }
  size_t Position(int index) const { return (head_ + static_cast<size_t>(index)) & Mask(); }
  // Room for count entries: a ring twice the size, the entries copied to its start in order.
  void Reserve(int count) {
    if (static_cast<size_t>(count) <= ring_.size()) return;
    std::vector<P> larger(std::max<size_t>(16, ring_.size() * 2));
    for (int i = 0; i < count_; ++i) larger[static_cast<size_t>(i)] = (*this)[i];
    ring_.swap(larger);
    head_ = 0;
  }

  std::vector<P> ring_;  // its size is 0 or a power of two
  size_t head_ = 0;      // where entry 0 stands
  int count_ = 0;
};

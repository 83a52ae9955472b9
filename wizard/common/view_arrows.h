#pragma once
// The breaks (arrows) of the column-break editor: at most two vertical lines, each at an x in
// pixels of the editor's client area. Of two breaks the one with the smaller x is the left one and
// the other the right one; when both stand at the same x the second in the list is both.
#include <cstddef>
#include <vector>

struct TViewArrow {
  int PixelPos = 0;
};

class TViewArrows {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TViewArrow& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TViewArrow& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }

  int Add() {
    items_.emplace_back();
    return Count() - 1;
  }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }

  // The index of the left and of the right break; -1 unless there are two.
  int LeftIndex() const;
  int RightIndex() const;

 private:
  std::vector<TViewArrow> items_;
};

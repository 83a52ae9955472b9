#pragma once
// A list of items that never move in memory once handed out. Items live in slots allocated in blocks
// of 1024; the visible order (filtered and sorted through callbacks) and the slot order (allocation
// order, changed only by Move) are two rings of pointers, so sorting and filtering never copy items.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mysql/store/slot_ring.h"
#include "platform/errors.h"

enum TZSlotStatus : uint8_t {
  ssUnused = 0,   // never handed out
  ssVisible = 1,
  ssHidden = 2,   // refused by the filter
  ssDeleted = 3,  // never handed out again before Clear
};

template <typename T>
struct TZItemSlot {
  TZSlotStatus Status = ssUnused;
  T Item{};
};

template <typename T>
class TZItemList {
 public:
  static constexpr int BlockSize = 1024;
  static constexpr int MaxListSize = 134217727;

  using TCompareEvent = std::function<int(const T* item1, const T* item2)>;
  using TFilterEvent = std::function<bool(const T* item)>;

  TZItemList() = default;
  TZItemList(const TZItemList&) = delete;
  TZItemList& operator=(const TZItemList&) = delete;

  T* Add() {
    CheckCountLimit(Count() + 1);
    TZItemSlot<T>* slot = NextFreeSlot();
    slots_.push_back(slot);
    items_.push_back(slot);
    return &slot->Item;
  }
  // Places the new item at visible index (0 .. Count; Count appends), and its slot in front of the
  // slot of the item that was there, so rebuilding the visible list keeps it in place.
  T* Insert(int index) {
    if (index < 0 || index > Count()) RaiseListError("List Index Error at %d", index);
    if (index == Count()) return Add();
    // As Add and then Move to index, without pushing the entries to the end first.
    const int slotIndex = SlotPosition(items_[index], index);
    if (slotIndex < 0) RaiseListError("List Index Error at %d", index);
    CheckCountLimit(Count() + 1);
    TZItemSlot<T>* slot = NextFreeSlot();
    items_.insert(index, slot);
    slots_.insert(slotIndex, slot);
    return &slot->Item;
  }
  // Hides the item for good; its memory stays until Clear.
  T* Delete(int index) {
    CheckIndex(index);
    TZItemSlot<T>* slot = items_[index];
    slot->Status = ssDeleted;
    items_.erase(index);
    return &slot->Item;
  }
  int Remove(const T* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
  }
  void Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    if (newIndex < 0 || newIndex >= Count() || curIndex < 0 || curIndex >= Count())
      RaiseListError("List Index Error at %d", newIndex);
    const int curSlot = SlotPosition(items_[curIndex], curIndex);
    const int newSlot = SlotPosition(items_[newIndex], newIndex);
    MoveEntry(items_, curIndex, newIndex);
    MoveEntry(slots_, curSlot, newSlot);
  }
  // Swaps two visible entries; slot order is untouched.
  void Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[index1], items_[index2]);
  }

  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (&items_[i]->Item == item) return i;
    return -1;
  }
  int SlotIndexOf(const T* item) const {
    for (int i = 0; i < used_slots_; ++i)
      if (&slots_[i]->Item == item) return i;
    return -1;
  }
  TZItemSlot<T>& SlotAt(int index) const {
    if (index < 0 || index >= used_slots_) RaiseListError("List Index Error at %d", index);
    return *slots_[index];
  }
  T* Items(int index) const {
    CheckIndex(index);
    return &items_[index]->Item;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  int UsedSlots() const { return used_slots_; }
  int Capacity() const { return capacity_; }

  // Quicksort of the visible items by OnCompare; items that compare equal keep no defined order.
  void Sort() {
    if (Count() > 0 && OnCompare) QuickSort(0, Count() - 1);
    Sorted = true;
  }
  // The visible list again from slot order: every slot with status visible.
  void RebuildVisible() {
    items_.clear();
    Sorted = false;
    for (int i = 0; i < used_slots_; ++i)
      if (slots_[i]->Status == ssVisible) items_.push_back(slots_[i]);
  }
  // Offers every live slot to OnFilter in slot order; sorts again when the list is sorted.
  void ApplyFilter() {
    if (!OnFilter) return;
    items_.clear();
    Filtered = true;
    for (int i = 0; i < used_slots_; ++i) {
      TZItemSlot<T>* slot = slots_[i];
      if (slot->Status == ssDeleted) continue;
      if (OnFilter(&slot->Item)) {
        slot->Status = ssVisible;
        items_.push_back(slot);
      } else {
        slot->Status = ssHidden;
      }
    }
    if (Sorted) Sort();
  }
  // Hides visible item index when the filter refuses it. Answers false only when a filter is set and
  // accepts the item (the caller then keeps its position, otherwise clamps it).
  bool FilterItem(int index) {
    CheckIndex(index);
    if (!OnFilter) return true;
    if (OnFilter(&items_[index]->Item)) return false;
    items_[index]->Status = ssHidden;
    items_.erase(index);
    return true;
  }

  void SetCapacity(int capacity) {
    if (capacity < Count() || capacity > MaxListSize)
      RaiseListError("List Capacity Error at %d", capacity);
    if (capacity <= capacity_) return;
    const int blocks = (capacity + BlockSize - 1) / BlockSize;
    while (static_cast<int>(blocks_.size()) < blocks) {
      blocks_.push_back(std::make_unique<TZItemSlot<T>[]>(BlockSize));
      capacity_ += BlockSize;
    }
  }
  // Out of line: once every BlockSize items.
  [[gnu::noinline]] void Grow() { SetCapacity(capacity_ + BlockSize); }
  // Frees every item; the Sorted and Filtered flags stay.
  void Clear() {
    items_.release();
    slots_.release();
    blocks_.clear();
    used_slots_ = capacity_ = 0;
  }
  // Forgets every item as Clear does, but keeps the first block of slots and hands its slots out again
  // from the start: a list emptied after every few items allocates nothing. A slot handed out again
  // still holds its last item; whoever takes it sets the item up.
  void ClearKeepingFirstBlock() {
    items_.clear();
    slots_.clear();
    if (blocks_.size() > 1) blocks_.resize(1);
    capacity_ = static_cast<int>(blocks_.size()) * BlockSize;
    used_slots_ = 0;
  }

  bool Sorted = false;
  bool Filtered = false;
  TCompareEvent OnCompare;
  TFilterEvent OnFilter;

 protected:
  [[noreturn]] static void RaiseListError(const char* message, int value) {
    std::string text = message;
    text.replace(text.find("%d"), 2, std::to_string(value));
    throw EListError(text);
  }
  // Appends used slot index to the visible list without changing its status; answers its index.
  int AppendSlotToVisible(int slotIndex) {
    items_.push_back(slots_[slotIndex]);
    return Count() - 1;
  }

 private:
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) RaiseListError("List Index Error at %d", index);
  }
  // A list may grow to a count above its own, up to MaxListSize.
  void CheckCountLimit(int count) const {
    if (count <= Count() || count > MaxListSize) RaiseListError("List Count Error at %d", count);
  }
  // The next slot never handed out, now visible; the caller places it in both orders. Slots are
  // handed out in allocation order and come back only with Clear.
  TZItemSlot<T>* NextFreeSlot() {
    if (used_slots_ == capacity_) [[unlikely]] Grow();
    const unsigned used = static_cast<unsigned>(used_slots_);
    TZItemSlot<T>* slot = &blocks_[used / BlockSize][used % BlockSize];
    ++used_slots_;
    slot->Status = ssVisible;
    return slot;
  }
  // Where the slot stands in slot order; unless items were hidden or reordered, that is the
  // visible index, which is tried first.
  int SlotPosition(const TZItemSlot<T>* slot, int visibleIndex) const {
    if (visibleIndex < used_slots_ && slots_[visibleIndex] == slot) return visibleIndex;
    for (int i = 0; i < used_slots_; ++i)
      if (slots_[i] == slot) return i;
    return -1;
  }
  static void MoveEntry(TZSlotRing<TZItemSlot<T>*>& list, int from, int to) {
    TZItemSlot<T>* entry = list[from];
    list.erase(from);
    list.insert(to, entry);
  }
  void QuickSort(int left, int right) {
    do {
      int i = left, j = right;
      const T* pivot = &items_[(left + right) / 2]->Item;
      do {
        // The bounds keep a comparison that is not a strict order from running off the list.
        while (i < right && OnCompare(&items_[i]->Item, pivot) < 0) ++i;
        while (j > left && OnCompare(&items_[j]->Item, pivot) > 0) --j;
        if (i <= j) {
          std::swap(items_[i], items_[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (left < j) QuickSort(left, j);
      left = i;
    } while (left < right);
  }

  std::vector<std::unique_ptr<TZItemSlot<T>[]>> blocks_;
  // Only the slots handed out, so that moving the newest one in front of the others (a dataset's
  // Insert) shifts no entries.
  TZSlotRing<TZItemSlot<T>*> slots_;
  TZSlotRing<TZItemSlot<T>*> items_;  // the visible items in visible order
  int used_slots_ = 0;
  int capacity_ = 0;
};

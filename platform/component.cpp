/*
 * Maintains the two-way destroy-notification links between components. Each side of a link holds
 * the other in linked_, at most once, and both entries are added and removed together.
 */
#include "platform/component.h"

#include <algorithm>

TComponent::~TComponent() {
  std::vector<TComponent*> linked;
  // The list is taken out first, so a Notification that unlinks from this component edits an empty
  // list rather than the one being walked.
  linked.swap(linked_);
  for (TComponent* other : linked) {
    other->Unlink(this);
    other->Notification(this, opRemove);
  }
}

void TComponent::FreeNotification(TComponent* other) {
  if (other == nullptr || other == this) return;
  if (std::find(linked_.begin(), linked_.end(), other) == linked_.end()) linked_.push_back(other);
  if (std::find(other->linked_.begin(), other->linked_.end(), this) == other->linked_.end())
    other->linked_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (other == nullptr) return;
  Unlink(other);
  other->Unlink(this);
}

void TComponent::Unlink(TComponent* other) {
  linked_.erase(std::remove(linked_.begin(), linked_.end(), other), linked_.end());
}

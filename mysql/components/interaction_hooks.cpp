#include "mysql/components/interaction_hooks.h"

TInteractionHooks& InteractionHooks() {
  static TInteractionHooks hooks;
  return hooks;
}

TWaitCursor::TWaitCursor(bool show) {
  TInteractionHooks& hooks = InteractionHooks();
  if (!show || !hooks.ShowWaitCursor) return;
  hooks.ShowWaitCursor();
  shown_ = true;
}

TWaitCursor::~TWaitCursor() {
  TInteractionHooks& hooks = InteractionHooks();
  if (shown_ && hooks.RestoreCursor) hooks.RestoreCursor();
}

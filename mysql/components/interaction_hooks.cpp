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
  if (!shown_) return;
  TInteractionHooks& hooks = InteractionHooks();
  if (hooks.RestoreCursor) hooks.RestoreCursor();
}

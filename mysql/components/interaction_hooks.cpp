/*
 * Show marks the cursor as shown, so only a shown cursor is restored by the destructor.
 */
#include "mysql/components/interaction_hooks.h"

void TWaitCursor::Show() {
  InteractionHooks().ShowWaitCursor();
  shown_ = true;
}

void TWaitCursor::Restore() {
  TInteractionHooks& hooks = InteractionHooks();
  if (hooks.RestoreCursor) hooks.RestoreCursor();
}

#pragma once
// What the graphical program lends the connection and transaction components: a busy cursor while
// they work with the server, and the login dialog. The console program binds none of them, so it
// shows no cursor and a component that asks for a login never connects there.
#include <functional>
#include <string>

struct TInteractionHooks {
  std::function<void()> ShowWaitCursor;  // remembers the current cursor and shows the busy one
  std::function<void()> RestoreCursor;   // puts the remembered cursor back
  // Shows the login dialog for the database with the current login and password; answers false when
  // the user cancels, else leaves the entered values in login and password.
  std::function<bool(const std::string& database, std::string& login, std::string& password)> LoginDialog;
};

// Inline: every statement asks it for the busy cursor.
inline TInteractionHooks& InteractionHooks() {
  static TInteractionHooks hooks;
  return hooks;
}

// Shows the busy cursor (when asked to and a program lent one) for as long as it lives.
class TWaitCursor {
 public:
  explicit TWaitCursor(bool show) {
    if (show && InteractionHooks().ShowWaitCursor) Show();
  }
  ~TWaitCursor() {
    if (shown_) Restore();
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  void Show();
  void Restore();

  bool shown_ = false;
};

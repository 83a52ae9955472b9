#pragma once
// The application's error display: no exception crosses Qt's event loop. Every slot and handler
// that can fail runs through Guarded, which shows the exception's message in a critical message box
// titled "Kelvado" and returns, so the form stays usable.
#include <QApplication>
#include <exception>
#include <utility>

inline constexpr char ApplicationTitle[] = "Kelvado";

void ShowFailure(const std::exception& error);
void ShowUnknownFailure();

template <class Action>
void Guarded(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const std::exception& error) {
    ShowFailure(error);
  } catch (...) {
    ShowUnknownFailure();
  }
}

// The backstop: an exception that a handler let through stops at notify and is shown the same way.
class TKelvadoApplication : public QApplication {
 public:
  TKelvadoApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

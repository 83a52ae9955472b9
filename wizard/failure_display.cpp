/*
 * Shows a failure's message in a critical box, and guards every event that the application
 * delivers.
 */
#include "wizard/failure_display.h"

#include <QMessageBox>

#include "wizard/qt_text.h"

void ShowFailure(const std::exception& error) {
  QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle, ToQt(error.what()));
}

void ShowUnknownFailure() {
  QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle, "Unknown failure");
}

bool TKelvadoApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // If dispatching throws, the failure is shown and the event counts as unhandled.
  Guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

#pragma once
// Answers the next modal dialog from the event loop: polls QApplication::activeModalWidget through
// QTimer::singleShot until a modal widget is open (at most 5 s), then runs `answer` on it. The poll
// ends early when `context` is destroyed.
#include <QApplication>
#include <QTimer>
#include <functional>

inline void WhenModal(std::function<void(QWidget*)> answer, QObject* context = qApp, QWidget* previous = nullptr,
                      int triesLeft = 500) {
  QTimer::singleShot(10, context, [answer = std::move(answer), context, previous, triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != previous) {
      answer(modal);
    } else if (triesLeft > 0) {
      WhenModal(std::move(answer), context, previous, triesLeft - 1);
    }
  });
}

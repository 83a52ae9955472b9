#pragma once
// Answers the next modal dialog from the event loop: polls QApplication::activeModalWidget through
// QTimer::singleShot until a modal widget is open (at most 5 s), then runs `answer` on it. The poll
// ends early when `context` is destroyed. When a check inside `answer` fails, the dialog is hidden so
// that the test ends with its failure instead of waiting on the dialog for ever.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

inline void WhenModal(std::function<void(QWidget*)> answer, QObject* context = qApp, QWidget* previous = nullptr,
                      int triesLeft = 500) {
  QTimer::singleShot(10, context, [answer = std::move(answer), context, previous, triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != previous) {
      QPointer<QWidget> guard(modal);
      answer(modal);
      if (QTest::currentTestFailed() && guard && guard->isVisible()) guard->hide();
    } else if (triesLeft > 0) {
      WhenModal(std::move(answer), context, previous, triesLeft - 1);
    }
  });
}

#pragma once
// Answers the next modal dialog from the event loop: polls QApplication::activeModalWidget through
// QTimer::singleShot until a modal widget is open, for at most ModalWaitMs (a bound that a loaded
// machine meets: the wizard may query the server before its next dialog), then runs `answer` on it.
// The poll ends early when `context` is destroyed. When a check inside `answer` fails, the dialog is
// hidden so that the test ends with its failure instead of waiting on the dialog for ever.
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

inline constexpr int ModalWaitMs = 60000;

inline void WhenModal(std::function<void(QWidget*)> answer, QObject* context = qApp, QWidget* previous = nullptr,
                      QDeadlineTimer deadline = QDeadlineTimer(ModalWaitMs)) {
  QTimer::singleShot(10, context, [answer = std::move(answer), context, previous, deadline]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != previous) {
      QPointer<QWidget> guard(modal);
      answer(modal);
      if (QTest::currentTestFailed() && guard && guard->isVisible()) guard->hide();
    } else if (!deadline.hasExpired()) {
      WhenModal(std::move(answer), context, previous, deadline);
    }
  });
}

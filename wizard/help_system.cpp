#include "wizard/help_system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "wizard/common/help_viewer.h"
#include "wizard/failure_display.h"
#include "wizard/qt_text.h"

namespace {

TSimpleHelpViewer* installedViewer = nullptr;
int requests = 0;  // a newer request ends the watch of an older one

// How long a launcher may take to fail: xdg-open ends as soon as it found a browser or none.
constexpr int WatchIntervalMs = 100;
constexpr int WatchLimitMs = 30000;

void SayNoBrowser(const std::string& url) {
  const QUrl address(ToQt(url));
  const QString page = address.isLocalFile() ? address.toLocalFile() : ToQt(url);
  QMessageBox::warning(QApplication::activeWindow(), "Kelvado",
                       "No web browser could show the page\n" + page +
                           "\nInstall konqueror or a browser that xdg-open starts, or open the page yourself.");
}

// The browser of this request may fail after it started (xdg-open without a method): asked until it
// runs on, ends well, fails or a newer request comes.
void WatchBrowser(const std::string& url) {
  if (!installedViewer) return;
  const int request = ++requests;
  auto* timer = new QTimer(qApp);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, request, url] {
    *waited += WatchIntervalMs;
    const TBrowserState state =
        installedViewer && request == requests ? installedViewer->BrowserState() : TBrowserState::Shown;
    if (state == TBrowserState::Running && *waited < WatchLimitMs) return;
    timer->stop();
    timer->deleteLater();
    if (state == TBrowserState::Failed) SayNoBrowser(url);
  });
  if (installedViewer->BrowserState() == TBrowserState::Failed) {
    timer->deleteLater();
    SayNoBrowser(url);
    return;
  }
  timer->start(WatchIntervalMs);
}

}  // namespace

std::string ProgramHelpPath() {
  return FromQt(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/help/").toString(QUrl::FullyEncoded));
}

std::string HomePageAddress() { return ProgramHelpPath() + HomePage; }
std::string SupportPageAddress() { return ProgramHelpPath() + SupportPage; }

void InstallHelpViewer(TSimpleHelpViewer* viewer) { installedViewer = viewer; }
TSimpleHelpViewer* InstalledHelpViewer() { return installedViewer; }

void ShowHelpKeyword(const std::string& keyword) {
  if (installedViewer) OpenURL(installedViewer->HelpAddress(keyword));
}

void OpenURL(const std::string& url) {
  Guarded([&] {
    if (!installedViewer) return;
    installedViewer->OpenURL(url);
    WatchBrowser(url);
  });
}

void BindHelpKey(QWidget* form, std::function<std::string()> keyword) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), form);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, form, [keyword = std::move(keyword)] { ShowHelpKeyword(keyword()); });
}

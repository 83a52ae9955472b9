#include "wizard/help_system.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

#include "wizard/common/help_viewer.h"
#include "wizard/failure_display.h"
#include "wizard/qt_text.h"

namespace {
TSimpleHelpViewer* installedViewer = nullptr;
}

std::string ProgramHelpPath() {
  return FromQt(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/help/").toString(QUrl::FullyEncoded));
}

std::string HomePageAddress() { return ProgramHelpPath() + HomePage; }
std::string SupportPageAddress() { return ProgramHelpPath() + SupportPage; }

void InstallHelpViewer(TSimpleHelpViewer* viewer) { installedViewer = viewer; }
TSimpleHelpViewer* InstalledHelpViewer() { return installedViewer; }

void ShowHelpKeyword(const std::string& keyword) {
  Guarded([&] {
    if (installedViewer) installedViewer->ShowHelp(keyword);
  });
}

void OpenURL(const std::string& url) {
  Guarded([&] {
    if (installedViewer) installedViewer->OpenURL(url);
  });
}

void BindHelpKey(QWidget* form, std::function<std::string()> keyword) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), form);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, form, [keyword = std::move(keyword)] { ShowHelpKeyword(keyword()); });
}

#pragma once
// The program's one help viewer and the forms' help keys: the Help button and F1 on a form with a
// help keyword open the page of that keyword.
#include <QString>
#include <functional>
#include <string>

class QWidget;
class TSimpleHelpViewer;

// The address of the help folder beside the program ("file:///.../help/").
std::string ProgramHelpPath();
// The maker's pages that the welcome page links to. While the project has no public pages, both
// are the help table of contents beside the program.
inline constexpr char HomePage[] = "index.html";
inline constexpr char SupportPage[] = "index.html";
std::string HomePageAddress();
std::string SupportPageAddress();

// The viewer that help requests go to (none: requests do nothing). The program installs its own
// for its whole run and removes it before the application object ends.
void InstallHelpViewer(TSimpleHelpViewer* viewer);
TSimpleHelpViewer* InstalledHelpViewer();

// The help page of a keyword and any address, through the installed viewer; failures are shown, and
// so is a page that no browser could show (none found, or xdg-open found no method), with its path.
void ShowHelpKeyword(const std::string& keyword);
void OpenURL(const std::string& url);

// F1 on `form` shows the help of the keyword that `keyword` answers at that moment.
void BindHelpKey(QWidget* form, std::function<std::string()> keyword);

// The connection step: the connection type, host, port, login and password, and leaving the step,
// which connects the shared connection when the settings changed.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "import/jobs/server_operations.h"
#include "platform/finally.h"
#include "wizard/common/connection_target.h"
#include "wizard/main_form/bottom_frame.h"
#include "wizard/main_form/import_wizard.h"
#include "wizard/qt_text.h"
#include "wizard/widgets/combo_texts.h"
#include "wizard/widgets/radio_group.h"

void TfmImportWizard::ShowConnectionSettings() {
  // A loaded template supplies the connection settings, so the stored ones are not loaded over
  // them.
  if (TemplateLoaded) return;
  prefs_->LoadConnection(true);
  SetItemIndex(rgConnectTypeGroup, prefs_->Remote ? 1 : 0);
  // Called directly to refill host and port for the type just set.
  rgConnectTypeClick();
  edLogin->setText(ToQt(prefs_->Login));
}

void TfmImportWizard::rgConnectTypeClick() {
  const bool remote = rgConnectTypeGroup->checkedId() == 1;
  // Only a real change of type marks the connection changed and rechecks Next.
  if (remote != prefs_->Remote) {
    prefs_->Remote = remote;
    UpdateButtons();
    ConnectionChanged = true;
  }
  laHost->setEnabled(remote);
  edHost->setEnabled(remote);
  if (remote) {
    if (edHost->isVisible()) edHost->setFocus();
    SetComboText(edHost, prefs_->Host);
    SetComboItems(edHost, prefs_->Hosts);
    SetComboText(edPort, prefs_->Port);
    SetComboItems(edPort, prefs_->Ports);
  } else {
    // Local shows the fixed host localhost; edHostChange does not store it since Remote is false.
    SetComboText(edHost, "localhost");
    SetComboText(edPort, prefs_->Port);
    SetComboItems(edPort, prefs_->LocalPorts);
  }
}

void TfmImportWizard::edHostChange(const QString& text) {
  const std::string host = FromQt(text);
  if (prefs_->Remote && host != prefs_->Host) prefs_->Host = host;
  UpdateButtons();
  ConnectionChanged = true;
}

void TfmImportWizard::edPortChange(const QString& text) {
  prefs_->Port = FromQt(text);
  UpdateButtons();
  ConnectionChanged = true;
}

void TfmImportWizard::edLoginChange(const QString& text) {
  prefs_->Login = FromQt(text);
  UpdateButtons();
  ConnectionChanged = true;
}

void TfmImportWizard::edPasswordChange(const QString& text) {
  password_ = FromQt(text);
  UpdateButtons();
  ConnectionChanged = true;
}

void TfmImportWizard::SetPassword(const std::string& text) {
  password_ = text;
  if (FromQt(edPassword->text()) != text) edPassword->setText(ToQt(text));
}

void TfmImportWizard::LeaveConnectionStep() {
  // ConnectionTarget settles the host, port and type actually used; a local target switches the
  // page to Local before connecting.
  const TConnectionTarget target = ConnectionTarget(prefs_->Remote, prefs_->Host, prefs_->Port);
  const std::string& host = target.Host;
  const std::string& port = target.Port;
  if (!target.Remote) {
    prefs_->Remote = false;
    SetItemIndex(rgConnectTypeGroup, 0);
    rgConnectTypeClick();  // also when the connect fails, the page shows the local connection it tried
  }

  // TFinally clears the status lines whether the connect succeeds or throws; processEvents
  // repaints them at once.
  TFinally clearStatus([bar = frBottom] {
    bar->ShowStatus("", "");
    QApplication::processEvents();
  });
  frBottom->ShowStatus("Connecting to " + host, "");
  QApplication::processEvents();

  // Unchanged settings skip the connect; a failure keeps ConnectionChanged true and rethrows, so
  // the step stays and the next Next retries.
  if (ConnectionChanged) {
    try {
      ConnectToServer(host, port, prefs_->Login, password_);
      ConnectionChanged = false;
    } catch (...) {
      ConnectionChanged = true;
      throw;
    }
  }
  prefs_->Port = port;
  SetItemIndex(rgConnectTypeGroup, prefs_->Remote ? 1 : 0);
  if (prefs_->Remote) {
    prefs_->Host = host;
    // The used host and port join the remote history lists; a local port joins its own list.
    prefs_->Hosts.Add(host);
    prefs_->Ports.Add(port);
  } else {
    prefs_->LocalPorts.Add(port);
  }
  rgConnectTypeClick();
  ConnectionChanged = false;
  // Settings are saved only after a successful connect or with unchanged settings, never after a
  // failed one.
  prefs_->SaveConnection();
  prefs_->LoadConnection(false);
}

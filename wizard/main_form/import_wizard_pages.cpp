// The controls of the welcome page, the connection step and the finish page.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "wizard/main_form/import_wizard.h"
#include "wizard/main_form/wizard_pages.h"
#include "wizard/widgets/radio_group.h"

namespace {

// Builds the welcome page, the connection step and the finish page. Each page's own widgets go
// into a layout with 16-pixel margins, added under the page's column, and every widget gets an
// object name through Named.
constexpr int PageMargin = 16;
// Fixed width of the welcome page's image panel.
constexpr int ImageWidth = 164;

template <class Control>
Control* Named(Control* control, const char* name) {
  // Sets the object name and returns the same pointer, so creation, naming and assignment fit in
  // one expression.
  control->setObjectName(name);
  return control;
}

QLabel* Label(const char* name, const char* caption) { return Named(new QLabel(caption), name); }

QLabel* BoldLabel(const char* name, const char* caption) {
  QLabel* label = Label(name, caption);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// The page's own content below the header.
QVBoxLayout* Content(QWidget* page) {
  auto* content = new QVBoxLayout;
  content->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
  content->setSpacing(8);
  // Stretch 1 lets the content take the page's remaining height.
  PageColumn(page)->addLayout(content, 1);
  return content;
}

// An editable combo box whose completion keeps the case the user typed.
QComboBox* EditableCombo(const char* name) {
  auto* combo = Named(new QComboBox, name);
  combo->setEditable(true);
  // NoInsert keeps what the user types out of the drop-down list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
  return combo;
}

}  // namespace

void TfmImportWizard::BuildStartPage() {
  paImage = Named(new QFrame(tsStart), "paImage");
  paImage->setFixedWidth(ImageWidth);
  paImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  imgMain = Named(new QLabel(paImage), "imgMain");
  imgMain->setAlignment(Qt::AlignCenter);
  imgMain->setScaledContents(true);
  auto* image = new QVBoxLayout(paImage);
  image->setContentsMargins(1, 1, 1, 1);
  image->addWidget(imgMain);
  // Inserted at position 0 of the page's row, the image sits left of the content.
  PageRow(tsStart)->insertWidget(0, paImage);

  QVBoxLayout* content = Content(tsStart);
  laDescription = Label("laDescription", "");
  laDescription->setWordWrap(true);
  laTip_00 = Label("laTip_00", "Click 'Next' to start working with the wizard.");
  laProductInfo = BoldLabel("laProductInfo", "Product Information:");
  laHomePage_01 = Label("laHomePage_01", "Homepage:");
  laHomePage = Label("laHomePage", "");
  laSupportPage_01 = Label("laSupportPage_01", "Support page: ");
  laSupportPage = Label("laSupportPage", "");
  for (QLabel* link : {laHomePage, laSupportPage}) {
    // Rich text with link interaction makes the links clickable and reachable by keyboard.
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setWordWrap(true);
  }
  content->addSpacing(8);
  content->addWidget(laDescription);
  content->addSpacing(16);
  content->addWidget(laTip_00);
  // The stretch pushes the product information to the bottom of the page.
  content->addStretch(1);
  content->addWidget(laProductInfo);
  auto* links = new QFormLayout;
  links->setLabelAlignment(Qt::AlignLeft);
  links->addRow(laHomePage_01, laHomePage);
  links->addRow(laSupportPage_01, laSupportPage);
  content->addLayout(links);
}

void TfmImportWizard::BuildConnectionPage() {
  QVBoxLayout* content = Content(tsStep1);
  laConnectionInfo = BoldLabel("laConnectionInfo", "Connection Info");
  content->addWidget(laConnectionInfo);

  rgConnectType = Named(new QGroupBox("Connection Type"), "rgConnectType");
  rgConnectTypeGroup = NewRadioGroup(rgConnectType, {"Local", "Remote"}, 2);
  // The first choice, Local, starts selected.
  SetItemIndex(rgConnectTypeGroup, 0);
  content->addWidget(rgConnectType);

  auto* server = new QFormLayout;
  laHost = Label("laHost", "Connection Host");
  edHost = EditableCombo("edHost");
  laPort = Label("laPort", "Connection Port");
  edPort = EditableCombo("edPort");
  server->addRow(laHost, edHost);
  server->addRow(laPort, edPort);
  content->addLayout(server);

  gbAuthorization = Named(new QGroupBox("Authorization"), "gbAuthorization");
  auto* authorization = new QFormLayout(gbAuthorization);
  edLogin = Named(new QLineEdit, "edLogin");
  edPassword = Named(new QLineEdit, "edPassword");
  // The password is masked while typed.
  edPassword->setEchoMode(QLineEdit::Password);
  authorization->addRow(Label("laLogin", "Login"), edLogin);
  authorization->addRow(Label("laPassword", "Password"), edPassword);
  content->addWidget(gbAuthorization);
  content->addStretch(1);
}

void TfmImportWizard::BuildFinishPage() {
  QVBoxLayout* content = Content(tsFinish);
  chContinueImport = Named(new QCheckBox("Continue importing if before import script executed with errors"), "chContinueImport");
  chViewLog = Named(new QCheckBox("View Import Log"), "chViewLog");
  chCloseProgress = Named(new QCheckBox("Close Progress After Done"), "chCloseProgress");
  // The three check boxes are stacked in order, and the stretch below keeps them at the top.
  for (QCheckBox* box : {chContinueImport, chViewLog, chCloseProgress}) content->addWidget(box);
  content->addStretch(1);
}

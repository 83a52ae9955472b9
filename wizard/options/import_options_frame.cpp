/*
 * Builds the frame's tab tree. The Map tab holds a stack of the four map pages, and the Formats
 * and Options tabs hold nested tab widgets of option pages, which are also kept in optionPages_.
 * Captions, ShowOption and item loading fan out to the pages. Map work (AutoFill, StoreMap) goes
 * only to the page chosen by the current item's import type. The events are bound by the host and
 * do nothing while unbound.
 */
#include "wizard/options/import_options_frame.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "import/jobs/import_file.h"
#include "wizard/options/base_formats_page.h"
#include "wizard/options/commit_options_page.h"
#include "wizard/options/csv_map_page.h"
#include "wizard/options/data_formats_page.h"
#include "wizard/options/dbf_map_page.h"
#include "wizard/options/import_mode_page.h"
#include "wizard/options/key_columns_page.h"
#include "wizard/options/txt_map_page.h"
#include "wizard/options/xls_map_page.h"
#include "wizard/wizard_fonts.h"

namespace {

// A tab of `tabs` named `name`, filled by `content` alone.
QWidget* AddTab(QTabWidget* tabs, const char* name, const char* caption) {
  auto* tab = new QWidget(tabs);
  tab->setObjectName(name);
  tabs->addTab(tab, caption);
  return tab;
}

void FillWith(QWidget* tab, QWidget* content) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(content);
}

}  // namespace

template <class Page>
Page* TfrImportOptions::AddPage(QTabWidget* tabs, const char* caption) {
  // The page gets the frame by reference, so its handlers can call the frame's setters.
  auto* page = new Page(*this);
  tabs->addTab(page, caption);
  return page;
}

TfrImportOptions::TfrImportOptions(QWidget* parent) : QFrame(parent) {
  setObjectName("frImportOptions");
  setFont(LucidaFont());
  pgOptions = new QTabWidget(this);
  pgOptions->setObjectName("pgOptions");
  FillWith(this, pgOptions);
  // FillWith created the layout just above. Its margins are then zeroed so pgOptions fills the
  // frame to its edges.
  layout()->setContentsMargins(0, 0, 0, 0);

  tsMap = AddTab(pgOptions, "tsMap", "Map");
  pgMap = new QStackedWidget(tsMap);
  pgMap->setObjectName("pgMap");
  FillWith(tsMap, pgMap);
  tsTxtOptions = new TTxtMapPage(*this);
  tsDBFOptions = new TDbfMapPage(*this);
  tsExcelOptions = new TXlsMapPage(*this);
  tsCsvOptions = new TCsvMapPage(*this);
  // The adding order gives stack indices 0 to 3, which must match TMapPageIndex: mpTxt, mpDBF,
  // mpExcel, mpCsv.
  for (TMapPage* page : {tsTxtOptions, tsDBFOptions, tsExcelOptions, tsCsvOptions}) pgMap->addWidget(page);

  tsFormats = AddTab(pgOptions, "tsFormats", "Formats");
  pgFormats = new QTabWidget(tsFormats);
  pgFormats->setObjectName("pgFormats");
  FillWith(tsFormats, pgFormats);
  tshBaseFormats = AddPage<TBaseFormatsPage>(pgFormats, "Base formats");
  tshDataFormats = AddPage<TDataFormatsPage>(pgFormats, "Data formats");

  tsOptions = AddTab(pgOptions, "tsOptions", "Options");
  pcCommitOptions = new QTabWidget(tsOptions);
  pcCommitOptions->setObjectName("pcCommitOptions");
  FillWith(tsOptions, pcCommitOptions);
  tshCommitOptions = AddPage<TCommitOptionsPage>(pcCommitOptions, "Commit Options");
  tshImportMode = AddPage<TImportModePage>(pcCommitOptions, "Import Mode");
  tshKeyColumns = AddPage<TKeyColumnsPage>(pcCommitOptions, "Key Columns");

  // This is the loading order: data formats before base formats, although the tabs show base
  // formats first.
  optionPages_ = {tshDataFormats, tshBaseFormats, tshCommitOptions, tshImportMode, tshKeyColumns};
}

TfrImportOptions::~TfrImportOptions() = default;

std::string TfrImportOptions::HelpKeyword() const {
  const QWidget* tab = pgOptions->currentWidget();
  if (tab == tsMap) return "31";
  if (tab == tsFormats) return "32";
  // Any tab other than Map and Formats is Options. There, Key Columns gives "34" and both Commit
  // Options and Import Mode give "33".
  return pcCommitOptions->currentWidget() == tshKeyColumns ? "34" : "33";
}

TMapPage* TfrImportOptions::MapPage(int importType) const {
  switch (importType) {
    case iftXLS: return tsExcelOptions;
    case iftDBF: return tsDBFOptions;
    case iftTXT: return tsTxtOptions;
    case iftCSV: return tsCsvOptions;
    default: return nullptr;
  }
}

void TfrImportOptions::SetImportFile(TkvImportFile& item) {
  importFile_ = &item;
  // A map page failure is caught so the option pages still load. It is rethrown after them.
  std::exception_ptr mapFailure;
  if (TMapPage* page = MapPage(item.ImportType())) {
    // The page becomes visible before it loads, so it stays shown even when its load fails.
    pgMap->setCurrentWidget(page);
    try {
      page->LoadItem(item);
    } catch (...) {
      mapFailure = std::current_exception();
    }
  }
  for (TOptionsPage* page : optionPages_) page->LoadItem(item);
  if (mapFailure) std::rethrow_exception(mapFailure);
}

void TfrImportOptions::SetCaptions() {
  pgFormats->setTabText(pgFormats->indexOf(tshBaseFormats), "Base formats");
  pgFormats->setTabText(pgFormats->indexOf(tshDataFormats), "Data formats");
  // All four map pages get their captions, not just the visible one.
  for (TMapPage* page : {tsTxtOptions, tsDBFOptions, tsExcelOptions, tsCsvOptions}) page->SetCaptions();
  for (TOptionsPage* page : optionPages_) page->SetCaptions();
}

void TfrImportOptions::AutoFill() {
  if (!importFile_) return;
  if (TMapPage* page = MapPage(importFile_->ImportType())) page->AutoFill();
}

void TfrImportOptions::StoreMap(TQImport& importer) {
  // loading_ is set by a TLoading scope. While it is set, page writes during a load leave the
  // importer's map alone.
  if (loading_ || !importFile_) return;
  TMapPage* page = MapPage(importFile_->ImportType());
  if (!page) return;
  TStringList map;
  const bool hasMap = page->WriteMap(map);
  // The importer always receives the map, even an empty one. It is set before the event fires, so
  // the handler sees the new map.
  importer.SetMap(map);
  MapChanged(hasMap);
}

void TfrImportOptions::SetImportKind(unsigned char value) {
  // changed is computed before the store. ShowOption runs every time, but OptionChanged only on a
  // real change. Example: with the kind already native, SetImportKind(ikNative) updates which
  // controls are enabled but fires nothing.
  const bool changed = importKind_ != value;
  importKind_ = value;
  ShowOption(ocImportKind);
  if (changed) OptionChanged(ocImportKind);
}

void TfrImportOptions::ShowOption(TOptionCode code) {
  // Every map page receives every code, including pages that are not visible.
  for (TMapPage* page : {tsTxtOptions, tsDBFOptions, tsExcelOptions, tsCsvOptions}) page->ShowOption(code);
  for (TOptionsPage* page : optionPages_) page->ShowOption(code);
}

void TfrImportOptions::OptionChanged(TOptionCode code) {
  if (OnOptionChanged) OnOptionChanged(this, code);
}

void TfrImportOptions::MapChanged(bool hasMap) {
  if (OnMapChanged) OnMapChanged(this, hasMap);
}

void TfrImportOptions::BeforeLoad() {
  if (OnBeforeLoad) OnBeforeLoad(this);
}

void TfrImportOptions::AfterLoad() {
  if (OnAfterLoad) OnAfterLoad(this);
}

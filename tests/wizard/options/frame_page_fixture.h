#pragma once
// The shared setup of the tests of the options frame's pages: a job, a frame made for each test case,
// the map changes and option codes it reports, and loading an item the way the host does.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "tests/wizard/job_items.h"
#include "wizard/options/import_options_frame.h"

inline QStringList MapOf(const TkvImportFile& item) {
  QStringList lines;
  for (const std::string& line : item.Importer().Map()) lines << QString::fromStdString(line);
  return lines;
}

struct TFramePageFixture {
  TTestJob job;
  TfrImportOptions* frame = nullptr;
  std::vector<bool> mapChanges;
  std::vector<int> codes;

  // A new frame with its captions. `skipLoadingCodes`: as the host does, the codes fired while an item
  // loads are ignored.
  void OpenFrame(bool skipLoadingCodes) {
    frame = new TfrImportOptions;
    frame->SetCaptions();
    mapChanges.clear();
    codes.clear();
    frame->OnMapChanged = [this](TfrImportOptions*, bool hasMap) { mapChanges.push_back(hasMap); };
    frame->OnOptionChanged = [this, skipLoadingCodes](TfrImportOptions*, TOptionCode code) {
      if (!skipLoadingCodes || !frame->Loading()) codes.push_back(code);
    };
  }
  void CloseFrame() {
    delete frame;
    frame = nullptr;
    job.Files.Clear();
  }
  void Load(TkvImportFile& item) {
    TfrImportOptions::TLoading loading(*frame);
    frame->SetImportFile(item);
  }
};

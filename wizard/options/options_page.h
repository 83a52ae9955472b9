#pragma once
// The pages of the per-file options frame (import_options_frame.h). Each page is a widget of its own
// file, created by the frame, which calls it through this small interface:
//
//   SetCaptions()       once, after the host created the frame: the page's texts of the string table.
//   LoadItem(item)      the frame hands over a job item (the frame's ImportFile() is already that
//                       item; the host holds the frame's Loading guard meanwhile). A page shows the
//                       item's values; option values go through the frame's setters (which show them
//                       on every page through ShowOption and report them by option code).
//   ShowOption(code)    the frame's value of an option changed (or the import kind was set): show it.
//
// Map pages (TMapPage) add:
//   WriteMap(map)       the page's map lines in list order, "destination field=source"; answers
//                       whether at least one field has a source (HasMap). Called by the frame's
//                       StoreMap, which pages call after every edit of their map.
//   AutoFill()          the page's automatic map (nothing on pages that have none).
//
// A page reads its job item through Frame().ImportFile(); it writes map, skip counts, delimiter,
// quote, deleted-row skipping, field formats and key columns straight into it.
#include <QWidget>

#include "platform/string_list.h"

class TfrImportOptions;
class TkvImportFile;
enum TOptionCode : unsigned char;

class TOptionsPage : public QWidget {
  Q_OBJECT
 public:
  // A page named `name` (its objectName); the frame places it.
  TOptionsPage(TfrImportOptions& frame, const char* name);

  virtual void SetCaptions() {}
  virtual void LoadItem(TkvImportFile& item) {}
  virtual void ShowOption(TOptionCode code) {}

 protected:
  TfrImportOptions& Frame() const { return frame_; }

 private:
  TfrImportOptions& frame_;
};

class TMapPage : public TOptionsPage {
  Q_OBJECT
 public:
  using TOptionsPage::TOptionsPage;

  virtual bool WriteMap(TStringList& map) const = 0;
  virtual void AutoFill() {}

 protected:
  // The frame's StoreMap with the current job item's import component.
  void StoreMap();
};

// Where an import's rows go: the dataset, or one of the on-screen destinations of the graphical
// build, and how each names its columns.
#include "import/engine/import.h"
#include "import/engine/import_consts.h"

// One hook for every TQImport; a later RegisterGridSettings replaces it, and nullptr clears it.
const TGridSettingsHook* TQImport::gridSettings_ = nullptr;

void TQImport::RegisterGridSettings(const TGridSettingsHook* hook) { gridSettings_ = hook; }

// Keeps a link and its free notification in step: the old component stops notifying before the
// link moves, and the new one notifies so the link can be dropped when it is freed. Linking the
// same component again does nothing; nullptr only unlinks.
template <class T>
void TQImport::Link(T*& link, T* component) {
  if (component == link) return;
  if (link != nullptr) RemoveFreeNotification(link);
  link = component;
  if (link != nullptr) FreeNotification(link);
}

void TQImport::SetDBGrid(TDBGridDestination* grid) { Link(dbGrid_, grid); }
void TQImport::SetListView(TListViewDestination* view) { Link(listView_, view); }
void TQImport::SetStringGrid(TStringGridDestination* grid) { Link(stringGrid_, grid); }

// Only the link of the chosen destination counts; a linked component of another destination leaves
// this false.
bool TQImport::DestinationLinked() const {
  switch (ImportDestination) {
    case qidDataSet:
      return dataSet_ != nullptr;
    case qidDBGrid:
      return dbGrid_ != nullptr;
    case qidListView:
      return listView_ != nullptr;
    case qidStringGrid:
      return stringGrid_ != nullptr;
  }
  return false;
}

// Indexed by the destination's value, in the order of the messages' array.
const char* TQImport::DestinationMissing() const {
  static const char* const missing[] = {QImportConsts::DataSetNotDefined, QImportConsts::DBGridNotDefined,
                                        QImportConsts::ListViewNotDefined, QImportConsts::StringGridNotDefined};
  return missing[ImportDestination];
}

// The list view and the string grid have no dataset behind them, so they give nullptr.
TDataSet* TQImport::DestinationDataSet() const {
  if (ImportDestination == qidDataSet) return dataSet_;
  if (ImportDestination == qidDBGrid && dbGrid_ != nullptr) return dbGrid_->GridDataSet();
  return nullptr;
}

// For the dataset and the DB grid the answer is a field's index in the dataset; a grid column
// found by name but without a field gives -1. List view and string grid columns give their own
// index, the string grid's looked up by the text in row GridCaptionRow.
int TQImport::DestinationColumnIndex(std::string_view name) const {
  switch (ImportDestination) {
    case qidDataSet: {
      const TField* field = dataSet_ != nullptr ? dataSet_->FindField(name) : nullptr;
      return field != nullptr ? field->Index() : -1;
    }
    case qidDBGrid: {
      const int column = dbGrid_ != nullptr ? DBGridColumnIndex(*dbGrid_, name) : -1;
      const TField* field = column >= 0 ? dbGrid_->ColumnField(column) : nullptr;
      return field != nullptr ? field->Index() : -1;
    }
    case qidListView:
      return listView_ != nullptr ? ListViewColumnIndex(*listView_, name) : -1;
    case qidStringGrid:
      return stringGrid_ != nullptr ? StringGridColumnIndex(*stringGrid_, GridCaptionRow, name) : -1;
  }
  return -1;
}

// Names in the destination's column order, empty when its component is not linked.
std::vector<std::string> TQImport::DestinationColumnNames() const {
  std::vector<std::string> names;
  switch (ImportDestination) {
    case qidDataSet:
      if (dataSet_ != nullptr)
        for (int i = 0; i < dataSet_->FieldCount(); ++i) names.push_back(dataSet_->Fields(i)->FieldName());
      break;
    case qidDBGrid:
      if (dbGrid_ != nullptr)
        for (int i = 0; i < dbGrid_->ColumnCount(); ++i) names.push_back(dbGrid_->ColumnTitle(i));
      break;
    case qidListView:
      if (listView_ != nullptr)
        for (int i = 0; i < listView_->ColumnCount(); ++i) names.push_back(listView_->ColumnCaption(i));
      break;
    case qidStringGrid:
      if (stringGrid_ != nullptr) names = StringGridColumnNames(*stringGrid_, GridCaptionRow);
      break;
  }
  return names;
}

// Only the list view and the string grid get step objects, which the caller owns; the string
// grid's also take its caption and start rows. Any other destination, or one not linked, gives
// nullptr.
std::unique_ptr<TTextDestinationSteps> TQImport::MakeTextSteps() const {
  if (ImportDestination == qidListView && listView_ != nullptr) return std::make_unique<TListViewSteps>(*listView_);
  if (ImportDestination == qidStringGrid && stringGrid_ != nullptr)
    return std::make_unique<TStringGridSteps>(*stringGrid_, GridCaptionRow, GridStartRow);
  return nullptr;
}

#include "import/engine/import.h"

#include <algorithm>
#include <filesystem>

#include "import/engine/import_consts.h"
#include "import/engine/value_store.h"
#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace fs = std::filesystem;

TQImport::~TQImport() = default;

void TQImport::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_ != nullptr && dataSet_ != disabledDataSet_) RemoveFreeNotification(dataSet_);
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) FreeNotification(dataSet_);
}

void TQImport::Notification(TComponent* component, TOperation operation) {
  if (operation != opRemove) return;
  if (component == dataSet_) dataSet_ = nullptr;
  if (component == disabledDataSet_) disabledDataSet_ = nullptr;
  TComponent* textDestination = ImportDestination == qidListView ? static_cast<TComponent*>(listView_) : stringGrid_;
  if (textSteps_ && component == textDestination) textSteps_.reset();  // its rows now fail
  if (component == dbGrid_) dbGrid_ = nullptr;
  if (component == listView_) listView_ = nullptr;
  if (component == stringGrid_) stringGrid_ = nullptr;
}

void TQImport::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  fileName_ = fileName;
  FileNameChanged();
}

// ---- run ----

bool TQImport::Execute() {
  ValidateSettings();
  std::exception_ptr failure;
  try {
    PrepareImport();
    FireBeforeImport();
    RunRowLoop();
  } catch (...) {
    failure = std::current_exception();
  }
  Finish(failure);
  return true;
}

void TQImport::ExecuteToStream(TStream* stream, char delimiter, char quote) {
  streamMode_ = true;
  std::exception_ptr failure;
  try {
    ValidateSettings();
    if (stream == nullptr) throw Exception("Stream must be assigned");
    writer_ = std::make_unique<TBulkFileWriter>(*stream, delimiter, quote);
    PrepareImport();
    FireBeforeImport();
    RunRowLoop();
    writer_->Flush();
  } catch (...) {
    failure = std::current_exception();
    try {
      if (writer_) writer_->Flush();  // keep the rows written so far
    } catch (...) {
      // The run's own failure is the one to report.
    }
  }
  writer_.reset();
  try {
    Finish(failure);
  } catch (...) {
    streamMode_ = false;
    throw;
  }
  streamMode_ = false;
}

// OnAfterImport, then CompleteImport whatever that did; the first failure reaches the caller.
void TQImport::Finish(std::exception_ptr failure) {
  try {
    FireAfterImport();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  try {
    CompleteImport();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

void TQImport::ValidateSettings() {
  if (!streamMode_) {
    if (!DestinationLinked()) throw EQImportError(DestinationMissing());
  }
  if (fileName_.empty()) throw EQImportError(QImportConsts::FileNameNotSpecified);
  std::error_code error;
  if (!fs::exists(fileName_, error)) {
    // A relative name is looked for in the current directory, which the message names.
    const std::string lookedFor = fs::absolute(fileName_, error).string();
    throw EQImportError(Format(QImportConsts::FileNotExists, (error ? fileName_ : lookedFor).c_str()));
  }
  // A FIFO or a device is refused by the source as it opens the file, without waiting on it.
  if (fs::is_directory(fileName_, error)) throw EQImportError(Format(QImportConsts::FileIsDirectory, fileName_.c_str()));
  if (map_.Count() == 0) throw EQImportError(QImportConsts::MapIsEmpty);
  if (streamMode_) return;
  for (int i = 0; i < map_.Count(); ++i) {
    std::string name(Trim(map_.Names(i)));
    if (!DestinationHasField(name)) throw EQImportError(Format(QImportConsts::ColumnNotFound, name.c_str()));
  }
  if (ImportMode == qimInsertAll) return;
  if (keyColumns_.Count() == 0) throw EQImportError(QImportConsts::KeyColumnsNotDefined);
  for (const std::string& key : keyColumns_)
    if (!DestinationHasField(Trim(key))) throw EQImportError(Format(QImportConsts::KeyColumnNotFound, key.c_str()));
}

void TQImport::PrepareImport() {
  lastAction_ = raNone;
  importedCount_ = 0;
  errors_.Clear();
  lastError_.clear();
  canceled_ = false;
  formats_.SaveProcessFormats();
  formats_.ApplyProcessFormats();
  formatsSwapped_ = true;
  if (TDataSet* dataSet = streamMode_ ? nullptr : DestinationDataSet()) {
    dataSet->DisableControls();
    disabledDataSet_ = dataSet;
    FreeNotification(dataSet);
  }
  if (!streamMode_ && (textSteps_ = MakeTextSteps())) textSteps_->Prepare();
  BuildRowBuffer();
  CheckKeyColumnsFilled();
  CheckDestinationFilled();
  if (ErrorLog && !ErrorLogFileName.empty()) OpenErrorLog();
}

std::vector<std::string> TQImport::StreamColumnNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < map_.Count(); ++i) names.emplace_back(Trim(map_.Names(i)));
  for (int i = 0; i < fieldFormats_.Count(); ++i) {
    const TDestinationColumn* column = FindColumn(destinationColumns_, Trim(fieldFormats_[i].FieldName));
    if (column != nullptr &&
        std::none_of(names.begin(), names.end(), [column](const std::string& name) { return SameText(name, column->Name); }))
      names.push_back(column->Name);
  }
  return names;
}

// One column per map line (when the destination has its field; in stream mode always), then one
// per field format whose field has none yet and is in the destination; then the generators. Every
// per-column lookup of the run is resolved here once.
void TQImport::BuildRowBuffer() {
  row_.Clear();
  generators_.Clear();
  plans_.clear();
  formattedColumns_.clear();
  rowCharsets_.clear();
  if (streamMode_) {
    for (const std::string& name : StreamColumnNames()) {
      row_.Add(name, -1);
      const int line = columnCharsets_.IndexOfName(name);
      rowCharsets_.push_back(line < 0 ? nullptr : std::make_unique<TColumnCharset>(columnCharsets_.ValueFromIndex(line)));
    }
  } else {
    for (int i = 0; i < map_.Count(); ++i) {
      std::string name(Trim(map_.Names(i)));
      if (int index = DestinationColumnIndex(name); index >= 0) row_.Add(name, index);
    }
    for (int i = 0; i < fieldFormats_.Count(); ++i) {
      const std::string& name = fieldFormats_[i].FieldName;
      const int index = DestinationColumnIndex(Trim(name));
      if (row_.ColByName(Trim(name)) == nullptr && index >= 0) row_.Add(name, index);
    }
  }
  if (std::none_of(rowCharsets_.begin(), rowCharsets_.end(), [](const auto& charset) { return charset != nullptr; }))
    rowCharsets_.clear();  // no column's character set to check
  for (int i = 0; i < fieldFormats_.Count(); ++i) {
    const TQImportFieldFormat& format = fieldFormats_[i];
    if (format.GeneratorStep != 0 && row_.ColByName(Trim(format.FieldName)) != nullptr)
      generators_.Add(format.FieldName, format.GeneratorValue, format.GeneratorStep);
  }
  row_.BuildNameList(map_);
  keySearchPlanned_ = false;

  plans_.resize(row_.Count());
  for (int c = 0; c < row_.Count(); ++c) {
    const std::string& name = row_[c].Name;
    TColumnPlan& plan = plans_[c];
    for (int i = 0; i < map_.Count() && plan.MapLine < 0; ++i)
      if (SameText(Trim(map_.Names(i)), name)) plan.MapLine = i;
    int format = fieldFormats_.IndexByName(name);
    if (format >= 0) {
      plan.Format = &fieldFormats_[format];
      plan.Generator = generators_.Find(name);
      formattedColumns_.push_back(c);
    }
  }
  DescribeDestinations();
}

void TQImport::DescribeDestinations() {
  converter_ = std::make_unique<TValueConverter>(formats_);
  convertedTexts_.assign(static_cast<size_t>(row_.Count()), std::string());
  converted_.assign(static_cast<size_t>(row_.Count()), TBulkValue());
  defaulted_.assign(static_cast<size_t>(row_.Count()), false);
  // The server's description names a table's columns; a grid's columns are named by their titles.
  const bool described = streamMode_ || ImportDestination == qidDataSet;
  TDataSet* dataSet = streamMode_ ? nullptr : DestinationDataSet();
  for (int c = 0; c < row_.Count(); ++c) {
    const TQImportCol& col = row_[c];
    TColumnPlan& plan = plans_[static_cast<size_t>(c)];
    if (const TDestinationColumn* column = described ? FindColumn(destinationColumns_, col.Name) : nullptr) {
      plan.Destination = *column;
    } else if (dataSet != nullptr && col.DestinationIndex >= 0 && col.DestinationIndex < dataSet->FieldCount()) {
      plan.Destination = DescribeField(*dataSet->Fields(col.DestinationIndex));
    }
    if (plan.Destination) plan.Conversion = converter_->ConversionOf(*plan.Destination);
    plan.Col = &col;
  }
}

// Before any row: a table column that the import would leave without a value it needs, or give one
// that the server computes, fails the file rather than every row (or, in bulk, no row at all).
void TQImport::CheckDestinationFilled() const {
  if (destinationColumns_.empty() || (!streamMode_ && ImportDestination != qidDataSet)) return;
  std::vector<std::string> filled;
  for (int c = 0; c < row_.Count(); ++c) filled.push_back(row_[c].Name);
  const bool inserts = streamMode_ || (ImportMode != qimUpdate && ImportMode != qimDelete);
  if (std::string why = UnfillableColumn(destinationColumns_, filled, inserts); !why.empty()) throw EQImportError(why);
}

void TQImport::CheckKeyColumnsFilled() {
  if (streamMode_ || ImportDestination != qidDataSet || ImportMode == qimInsertAll) return;
  for (int k = 0; k < keyColumns_.Count(); ++k) {
    const std::string name(Trim(keyColumns_[k]));
    if (!name.empty() && row_.ColByName(name) == nullptr)
      throw EQImportError(Format("Key column %s has no value: neither the map nor a field format fills it", name.c_str()));
  }
}

std::optional<TColumnKind> TQImport::DestinationKind(std::string_view name) const {
  if (const TDestinationColumn* described = FindColumn(destinationColumns_, name)) return described->Kind;
  if (TDataSet* dataSet = streamMode_ ? nullptr : DestinationDataSet()) {
    const int index = DestinationColumnIndex(name);
    if (index >= 0 && index < dataSet->FieldCount()) return DescribeField(*dataSet->Fields(index)).Kind;
  }
  return std::nullopt;
}

void TQImport::RunRowLoop() {
  try {
    OpenSource();
    while (HasMoreRows()) {
      lastAction_ = raNone;
      if (SkipCurrentRow()) {
        NextSourceRow();
        continue;
      }
      ReadSourceRow();
      if (ProcessRow() == 2) break;
      NextSourceRow();
    }
  } catch (...) {
    try {
      CloseSource();
    } catch (...) {
      // The loop's own failure is the one to report (a final commit refused after it says less).
    }
    throw;
  }
  CloseSource();
}

void TQImport::CompleteImport() {
  if (formatsSwapped_) {
    formats_.RestoreProcessFormats();
    formatsSwapped_ = false;
  }
  plans_.clear();
  formattedColumns_.clear();
  row_.Clear();
  generators_.Clear();
  keySearchPlanned_ = false;
  keyCols_.clear();
  if (textSteps_) {
    std::unique_ptr<TTextDestinationSteps> steps = std::move(textSteps_);
    steps->Complete();
  }
  if (disabledDataSet_ != nullptr) {
    disabledDataSet_->EnableControls();
    if (disabledDataSet_ != dataSet_) RemoveFreeNotification(disabledDataSet_);
    disabledDataSet_ = nullptr;
  }
  CloseErrorLog();
}

// ---- rows ----

int TQImport::ProcessRow() { return CountRow(CancelRequested() ? 2 : ApplyRow()); }

bool TQImport::CancelRequested() {
  if (!canceled_) return false;
  bool continueRun = false;
  if (OnImportCancel) OnImportCancel(this, continueRun);
  canceled_ = !continueRun;
  return !continueRun;
}

int TQImport::ApplyRow() {
  if (streamMode_ && !WriteStreamLine()) return 1;
  try {
    if (!streamMode_) {
      ApplyRowToDataSet();
      FireAfterPost();
    }
    ++importedCount_;
    FireImportRecord();
    return 0;
  } catch (const std::exception& error) {
    TDataSet* dataSet = streamMode_ ? nullptr : DestinationDataSet();
    if (dataSet != nullptr && (dataSet->State() == dsInsert || dataSet->State() == dsEdit)) dataSet->Cancel();
    if (textSteps_) textSteps_->Cancel();
    FireImportError(error);
    // The rows since the last commit went with the transaction: the run cannot go on as if only
    // this row failed.
    if (dynamic_cast<const ETransactionEnded*>(&error) != nullptr) throw;
    return 1;
  }
}

// The line is written as the row converts; it reaches the file only when the whole row does. False
// when the row failed (reported).
bool TQImport::WriteStreamLine() {
  TBulkLine line = writer_->BeginLine();
  std::string failure;
  const int count = row_.Count();
  const TColumnPlan* plans = plans_.data();
  std::string* texts = convertedTexts_.data();
  TBulkValue* values = converted_.data();
  char* defaulted = defaulted_.data();
  for (int c = 0; c < count; ++c) {
    if (!ConvertColumn(*plans[c].Col, plans[c].Conversion, texts[c], values[c], defaulted[c], failure)) {
      FailRow(EQImportError(failure));
      return false;
    }
    line.Append(values[c]);
  }
  if (!rowCharsets_.empty()) {
    if (const std::string misfit = CharsetMisfit(); !misfit.empty()) {
      FailRow(EQImportError(misfit));
      return false;
    }
  }
  // Outside the failed-row handling: a bulk file that misses a row must end the run.
  writer_->EndLine(line, converted_);
  return true;
}

int TQImport::FailRow(const std::exception& error, int rows) {
  lastErrorRowCount_ = rows;
  FireImportError(error);
  lastErrorRowCount_ = 1;
  return 1;
}

std::string TQImport::CharsetMisfit() const {
  for (size_t i = 0; i < rowCharsets_.size(); ++i) {
    const TBulkValue& value = converted_[i];  // what the bulk file would get
    if (!rowCharsets_[i] || value.Null) continue;
    if (std::string reason = rowCharsets_[i]->Misfit(value.Text); !reason.empty())
      return Format("Column %s cannot hold the value \"%s\": %s", row_[static_cast<int>(i)].Name.c_str(),
                    TColumnCharset::Shown(value.Text).c_str(), reason.c_str());
  }
  return "";
}

void TQImport::RequestFinalCommit() {
  if (!streamMode_ && CommitAfterDone && !canceled_) FireNeedCommit();
}

// Into the destination dataset, or through the text steps into a list view or string grid.
void TQImport::ApplyRowToDataSet() {
  TDataSet* dataSet = DestinationDataSet();
  if (dataSet == nullptr && !textSteps_) throw EQImportError(DestinationMissing());
  bool found = ImportMode != qimInsertAll && (textSteps_ ? textSteps_->Locate(row_, keyColumns_) : LocateKey());
  switch (ImportMode) {
    case qimInsertAll:
      BeginNewRecord();
      break;
    case qimInsertNew:
      if (!found) BeginNewRecord();
      break;
    case qimUpdate:
      if (found) EditRecord();
      break;
    case qimUpdateOrInsert:
      found ? EditRecord() : BeginNewRecord();
      break;
    case qimDelete:
      if (found) DeleteRecord();
      break;
    case qimDeleteOrInsert:
      found ? DeleteRecord() : BeginNewRecord();
      break;
  }
  if (lastAction_ != raInsert && lastAction_ != raUpdate) return;
  if (textSteps_) {
    textSteps_->WriteRow(row_);
    textSteps_->Post();
  } else {
    WriteColumns(*dataSet);
    if (dataSet->State() == dsInsert || dataSet->State() == dsEdit) dataSet->Post();
  }
}

// The key columns' field names joined by ";" (a ";" after every key column but the last, also
// after one without a column) and their values. What depends only on the run is found by the first
// search of the run; a row then only hands over its key values.
bool TQImport::LocateKey() {
  TDataSet& dataSet = *DestinationDataSet();
  if (!keySearchPlanned_) {
    keyFieldNames_.clear();
    keyCols_.clear();
    for (int k = 0; k < keyColumns_.Count(); ++k) {
      const std::string name(Trim(keyColumns_[k]));
      for (int c = 0; c < row_.Count(); ++c) {
        if (!SameText(row_[c].Name, name)) continue;
        keyFieldNames_ += dataSet.Fields(row_[c].DestinationIndex)->FieldName();
        keyCols_.push_back(c);
        break;
      }
      if (k + 1 < keyColumns_.Count()) keyFieldNames_ += ';';
    }
    keyValues_.assign(keyCols_.size(), TVariant());
    keySearchPlanned_ = true;
  }
  // Each key as the row stores it: a key that does not convert fails the row, as its write would,
  // and a NULL (or the default a NOT NULL column takes for one) matches no row, as in SQL.
  std::string failure;
  for (size_t i = 0; i < keyCols_.size(); ++i) {
    const size_t c = static_cast<size_t>(keyCols_[i]);
    const TColumnPlan& plan = plans_[c];
    TBulkValue& value = converted_[c];
    if (!ConvertColumn(*plan.Col, plan.Conversion, convertedTexts_[c], value, defaulted_[c], failure))
      throw EQImportError(failure);
    if (value.Null || defaulted_[c]) return false;
    keyValues_[i] = KeyValueOf(plan, value.Text);
  }
  TLocateOptions options;
  options.AsServer = true;
  // Inserting a new row needs only to know that one exists; a change must know which.
  options.SingleMatch = ImportMode != qimInsertNew;
  return dataSet.Locate(keyFieldNames_, keyValues_, options);
}

TVariant TQImport::KeyValueOf(const TColumnPlan& plan, std::string_view text) {
  // A BIT column's text is its number, which the search compares as a number.
  if (plan.Destination && plan.Destination->Kind == TColumnKind::Bit)
    if (uint64_t number = 0; TryStrToUInt64(text, number)) return TVariant::UInt64(number);
  return TVariant::String(std::string(text));
}

void TQImport::BeginNewRecord() {
  bool accept = true;
  FireBeforePost(accept);
  if (!accept) return;
  if (textSteps_) textSteps_->BeginNewRecord(row_);
  else if (AddType == qatAppend) DestinationDataSet()->Append();
  else DestinationDataSet()->Insert();
  lastAction_ = raInsert;
}

void TQImport::EditRecord() {
  bool accept = true;
  FireBeforePost(accept);
  if (!accept) return;
  textSteps_ ? textSteps_->Edit() : DestinationDataSet()->Edit();
  lastAction_ = raUpdate;
}

void TQImport::DeleteRecord() {
  bool accept = true;
  FireBeforePost(accept);
  if (!accept) return;
  textSteps_ ? textSteps_->Delete() : DestinationDataSet()->Delete();
  lastAction_ = raDelete;
}

// A NULL for a NOT NULL column becomes the column's literal default (which the row-by-row road
// finds in the new record the dataset began) or stays NULL for the server to fill; without either
// the column fails.
[[gnu::always_inline]] inline bool TQImport::ConvertColumn(const TQImportCol& col, const TColumnConversion& conversion,
                                                           std::string& text, TBulkValue& value, char& defaulted,
                                                           std::string& failure) const {
  defaulted = false;
  if (!col.Problem.empty()) {  // the source could not give the value
    failure = ColumnFailure(col.Name, col.Problem);
    return false;
  }
  value.Null = false;
  if (conversion.Column == nullptr) {
    value.Text = col.Value;
    value.Plain = false;
    return true;
  }
  TConversion kind;
  value.Text = converter_->Convert(conversion, col, text, kind);
  value.Plain = conversion.Plain;
  if (kind == TConversion::Value) return true;
  value.Plain = false;
  const TDestinationColumn& column = *conversion.Column;
  if (kind == TConversion::Failed) {
    failure = ColumnFailure(col.Name, value.Text);
    return false;
  }
  if (!column.NotNull || column.NullFill == TNullFill::Server) {
    value.Null = true;
  } else if (column.NullFill == TNullFill::Literal) {
    value.Text = column.DefaultValue;
    defaulted = true;
  } else {
    failure = NullFailure(col.Name);
    return false;
  }
  return true;
}

// Every column is converted before the first is stored: a row that fails leaves no field half
// written. A defaulted column keeps what the dataset began the record with (or, edited, its value).
void TQImport::WriteColumns(TDataSet& dataSet) {
  const int count = row_.Count();
  const TColumnPlan* plans = plans_.data();
  std::string* texts = convertedTexts_.data();
  TBulkValue* values = converted_.data();
  char* defaulted = defaulted_.data();
  std::string failure;
  for (int c = 0; c < count; ++c)
    if (!ConvertColumn(*plans[c].Col, plans[c].Conversion, texts[c], values[c], defaulted[c], failure))
      throw EQImportError(failure);
  for (int c = 0; c < count; ++c) {
    const TColumnPlan& plan = plans[c];
    const int index = plan.Col->DestinationIndex;
    if (!plan.Destination || defaulted[c] || index < 0 || index >= dataSet.FieldCount()) continue;
    TField& field = *dataSet.Fields(index);
    if (values[c].Null) field.Clear();
    else StoreConvertedValue(field, *plan.Destination, values[c].Text);
  }
}

void TQImport::ApplyFieldFormat(int column) {
  const TColumnPlan& plan = plans_.at(column);
  if (plan.Format == nullptr) return;
  TQImportCol& col = row_[column];
  std::string& value = col.Value;
  if (plan.Generator != nullptr) {
    value = std::to_string(plan.Generator->Next());
    col.CellDate = TCellDate::None;
    return;
  }
  if (col.CellDate == TCellDate::None) return ::ApplyFieldFormat(*plan.Format, value);
  // A sheet date that the format rewrites is a text, read by the run's formats.
  const std::string cell = value;
  ::ApplyFieldFormat(*plan.Format, value);
  if (value != cell) col.CellDate = TCellDate::None;
}

// ---- events ----

void TQImport::FireBeforeImport() {
  if (OnBeforeImport) OnBeforeImport(this);
}

void TQImport::FireBeforePost(bool& accept) {
  accept = true;
  if (OnBeforePost) OnBeforePost(this, row_, accept);
}

void TQImport::FireAfterPost() {
  if (OnAfterPost) OnAfterPost(this, row_);
}

void TQImport::FireImportRecord() {
  if (OnImportRecord) OnImportRecord(this);
}

void TQImport::FireImportError(const std::exception& error) {
  std::string place = row_.Place.Text();
  lastError_ = place.empty() ? error.what() : place + ": " + error.what();
  if (ErrorLog) {
    std::string line = NowText() + " - " + lastError_;
    errors_.Add(line);
    if (errorLogFile_) WriteErrorLog(line + "\n");
  }
  if (OnImportError) OnImportError(this);
}

void TQImport::FireNeedCommit() {
  if (OnNeedCommit) OnNeedCommit(this);
}

void TQImport::FireAfterImport() {
  if (OnAfterImport) OnAfterImport(this);
}

// ---- error log ----

std::string TQImport::NowText() const {
  return FormatDateTime(formats_.ShortDateFormat + " " + formats_.ShortTimeFormat, Now());
}

void TQImport::OpenErrorLog() {
  fs::path path(ErrorLogFileName);
  if (!path.has_parent_path()) {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    path = (error ? fs::current_path() : program.parent_path()) / path;
  }
  try {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
  } catch (const fs::filesystem_error& error) {
    throw EFCreateError(Format("Cannot create directory %s: %s", path.parent_path().c_str(), error.what()));
  }
  if (RewriteErrorLogFile) {
    errorLogFile_ = std::make_unique<TFileStream>(path.string(), fmCreate);
  } else {
    errorLogFile_ = std::make_unique<TFileStream>(path.string(), fmOpenWrite);
    errorLogFile_->Seek(0, soEnd);
  }
  WriteErrorLog(Format(QImportConsts::ImportStarted, NowText().c_str()) + "\n\n");
}

void TQImport::WriteErrorLog(const std::string& text) { errorLogFile_->Write(text); }

void TQImport::CloseErrorLog() {
  if (!errorLogFile_) return;
  std::unique_ptr<TStream> file = std::move(errorLogFile_);
  std::string tail = errors_.Count() > 0 ? "\n" : "";
  tail += Format(QImportConsts::ImportFinished, NowText().c_str()) + "\n";
  tail += errors_.Count() > 0 ? Format(QImportConsts::ErrorsFound, errors_.Count())
                              : std::string(QImportConsts::NoErrorFound);
  tail += "\n\n";
  file->Write(tail);
}

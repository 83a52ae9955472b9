/*
 * Constant texts of the import engine; the ones holding %s or %d are printf-style formats that
 * take a name or text (%s) or a count (%d) where they stand. Being inline, each array has one
 * definition in every translation unit that includes this header.
 */
#pragma once
// The import engine's texts: its check messages, the default words of the formats and the lines
// of the error log.

namespace QImportConsts {

// TQImport::DestinationMissing picks these four by the destination's value, so their order
// (dataset, DB grid, list view, string grid) must stay the order of those values.
inline constexpr char DataSetNotDefined[] = "DataSet is not defined";
inline constexpr char DBGridNotDefined[] = "DBGrid is not defined";
inline constexpr char ListViewNotDefined[] = "ListView is not defined";
inline constexpr char StringGridNotDefined[] = "StrinGrid is not defined";
inline constexpr char FileNameNotSpecified[] = "FileName is not specified";
inline constexpr char FileNotExists[] = "File %s does not exist";
inline constexpr char FileIsDirectory[] = "File %s is a directory";
inline constexpr char MapIsEmpty[] = "Map is empty";
inline constexpr char MapMissing[] = "Missing definition of map";
inline constexpr char ColumnNotFound[] = "Column %s is defined in the MAP is not found in the import destination";
inline constexpr char KeyColumnsNotDefined[] = "Key columns are not defined";
inline constexpr char KeyColumnNotFound[] = "Key column %s is not found in the import destination";
// The default words that stand for true, false and an empty value.
inline constexpr char BooleanTrue[] = "True";
inline constexpr char BooleanFalse[] = "False";
inline constexpr char NullValue[] = "Null";
inline constexpr char ImportStarted[] = "%s - Import process started";
inline constexpr char ImportFinished[] = "%s - Import process finished";
inline constexpr char ErrorsFound[] = "%d error(s) found";
inline constexpr char NoErrorFound[] = "No error found";

}  // namespace QImportConsts

// The import run: settings checks, import modes, events, commit requests, limits, cancel, the
// error list and log, and the bulk-load stream, driven through the text source.
#include "import/engine/import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "import/readers/import_ascii.h"
#include "platform/format_settings.h"
#include "tests/import/engine/temp_text_file.h"
#include "tests/support/memory_dataset.h"

namespace {

// Reads the whole file in binary mode, so line ends come back exactly as they were written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds `count` CSV lines with consecutive ids starting at firstId. For example, Lines(2, 10)
// gives "10,name10\n11,name11\n". Callers start at 10 or above, so no id meets Ann (1) or Bob (2).
std::string Lines(int count, int firstId = 1) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(firstId + i) + ",name" + std::to_string(firstId + i) + "\n";
  return text;
}

// A people table (id unique, name, note) holding Ann (1) and Bob (2), and a text import into it.
struct PeopleImport {
  // The unique key on id makes a source row with id 1 or 2 fail as a duplicate. The map sends
  // source field 1 to id and field 2 to name, so note stays NULL unless a field format fills it.
  PeopleImport() {
    table.FieldDefs.Add("id", ftInteger);
    table.FieldDefs.Add("name", ftString, 20);
    table.FieldDefs.Add("note", ftString, 20);
    table.UniqueKey = {"id"};
    table.AddRow({TVariant::Integer(1), TVariant::String("Ann"), TVariant()});
    table.AddRow({TVariant::Integer(2), TVariant::String("Bob"), TVariant()});
    table.Open();
    import.SetDataSet(&table);
    import.SetMap(TStringList{"id=1", "name=2"});
    import.KeyColumns().Add("id");
    import.OnNeedCommit = [this](TQImport* sender) {
      // Records imported rows plus listed errors at each request. A failed row therefore counts
      // only when it lands in the error list.
      commits.push_back(sender->ImportedCount() + sender->Errors().Count());
    };
    import.OnAfterImport = [this](TQImport*) { ++afterImport; };
  }

  // Runs a row-by-row import of `source`; answers the failure message, empty when none.
  std::string RunImport(const std::string& source) {
    // Replacing the previous file also deletes it, so one fixture can run several imports in turn.
    file = std::make_unique<TempTextFile>(source);
    import.SetFileName(file->Path());
    // Any std::exception is caught, not only EQImportError, so settings, source and log failures
    // all come back as text.
    try {
      import.Execute();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  // Collects each row's text in the table's current order, which shows where inserted rows ended
  // up.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < table.RowCount(); ++i) rows.push_back(table.RowText(i));
    return rows;
  }

  TMemoryDataSet table;
  TQImportASCII import;
  std::unique_ptr<TempTextFile> file;
  std::vector<int> commits;  // the counted rows at each commit request
  int afterImport = 0;
};

// Lets TEST_F bodies use the fixture's table, import and counters directly. Table-driven tests
// build a fresh PeopleImport per case instead.
class ImportTest : public ::testing::Test, public PeopleImport {};

// Each case starts from a valid import and breaks one setting. A check that ran earlier and failed
// instead would show up as a different message.
TEST_F(ImportTest, SettingsAreCheckedInOrder) {
  struct Case {
    const char* name;
    std::function<void(PeopleImport&)> setup;
    std::string message;
  };
  // A relative file name is reported as an absolute path under the working directory.
  const Case cases[] = {
      {"no dataset", [](PeopleImport& t) { t.import.SetDataSet(nullptr); }, "DataSet is not defined"},
      {"grid destination", [](PeopleImport& t) { t.import.ImportDestination = qidDBGrid; }, "DBGrid is not defined"},
      {"no file name", [](PeopleImport& t) { t.import.SetFileName(""); }, "FileName is not specified"},
      {"missing file", [](PeopleImport& t) { t.import.SetFileName("/nonexistent/x.csv"); },
       "File /nonexistent/x.csv does not exist"},
      {"missing file by a relative name", [](PeopleImport& t) { t.import.SetFileName("nowhere/x.csv"); },
       "File " + std::filesystem::current_path().string() + "/nowhere/x.csv does not exist"},
      {"empty map", [](PeopleImport& t) { t.import.Map().Clear(); }, "Map is empty"},
      {"unknown column", [](PeopleImport& t) { t.import.Map().Add("age=3"); },
       "Column age is defined in the MAP is not found in the import destination"},
      {"no key columns",
       [](PeopleImport& t) {
         t.import.ImportMode = qimUpdate;
         t.import.KeyColumns().Clear();
       },
       "Key columns are not defined"},
      {"unknown key column",
       [](PeopleImport& t) {
         t.import.ImportMode = qimDelete;
         t.import.KeyColumns().Add("code");
       },
       "Key column code is not found in the import destination"},
      {"bad delimited map entry", [](PeopleImport& t) { t.import.Map().Add("note=x"); }, "Missing definition of map"},
  };
  // A fresh PeopleImport per case keeps a setting broken by one case out of the next.
  for (const auto& c : cases) {
    PeopleImport t;
    TempTextFile source("1,a\n");
    t.import.SetFileName(source.Path());
    c.setup(t);
    try {
      t.import.Execute();
      ADD_FAILURE() << c.name;
    } catch (const EQImportError& e) {
      EXPECT_EQ(e.what(), c.message) << c.name;
    }
    EXPECT_EQ(t.afterImport, 0) << c.name;  // Execute fires nothing after a failed check
    // No row reached the table either, since the checks fail before any row is applied.
    EXPECT_TRUE(t.table.Log.empty()) << c.name;
  }
}

// Keys compare regardless of letter case: "bob" finds Bob. The update modes rewrite that row's
// name to "bob", and the delete modes remove it.
TEST_F(ImportTest, ModesApplyRowsByKey) {
  struct Case {
    TQImportMode mode;
    std::vector<std::string> rows;
    std::vector<TRowAction> actions;
  };
  // The source holds "bob" (2, an existing key in another letter case) and Cid (3, a new key).
  const Case cases[] = {
      {qimInsertNew, {"1|Ann|NULL", "2|Bob|NULL", "3|Cid|NULL"}, {raNone, raInsert}},
      {qimUpdate, {"1|Ann|NULL", "2|bob|NULL"}, {raUpdate, raNone}},
      {qimUpdateOrInsert, {"1|Ann|NULL", "2|bob|NULL", "3|Cid|NULL"}, {raUpdate, raInsert}},
      {qimDelete, {"1|Ann|NULL"}, {raDelete, raNone}},
      {qimDeleteOrInsert, {"1|Ann|NULL", "3|Cid|NULL"}, {raDelete, raInsert}},
  };
  for (const auto& c : cases) {
    PeopleImport t;
    t.import.ImportMode = c.mode;
    // Replaces the fixture's id key, so each lookup runs on the name column.
    t.import.KeyColumns() = TStringList{"name"};
    // qatAppend adds new rows at the end, which keeps Cid after Ann and Bob in the expected lists.
    t.import.AddType = qatAppend;
    std::vector<TRowAction> actions;
    int afterPost = 0;
    t.import.OnAfterPost = [&](TQImport* sender, TQImportRow&) {
      ++afterPost;
      actions.push_back(sender->LastAction());
    };
    EXPECT_EQ(t.RunImport("2,bob\n3,Cid\n"), "") << c.mode;
    EXPECT_EQ(t.Rows(), c.rows) << c.mode;
    // LastAction, read in OnAfterPost, tells what the mode did with each row; raNone marks a row
    // it left alone.
    EXPECT_EQ(actions, c.actions) << c.mode;
    EXPECT_EQ(afterPost, 2) << c.mode;                   // also for rows left alone
    EXPECT_EQ(t.import.ImportedCount(), 2) << c.mode;  // whatever the mode did with them
  }
}

// With no mode set, every row is inserted without a lookup, so a key that already exists is never
// searched for.
TEST_F(ImportTest, InsertAllAppendsOrInserts) {
  EXPECT_EQ(RunImport("3,Cid\n"), "");
  EXPECT_EQ(table.Log, std::vector<std::string>{"INSERT 3|Cid|NULL"});
  EXPECT_EQ(import.LastAction(), raInsert);
  EXPECT_EQ(table.LocateCount, 0);  // no key search
  table.First();                    // Insert puts the record before the current one
  EXPECT_EQ(Rows().front(), "3|Cid|NULL");
}

// The check runs once before the first row. Every key column must be mapped or filled by a field
// format, otherwise the whole file fails.
TEST_F(ImportTest, AKeyColumnWithoutColumnFailsTheFile) {
  import.ImportMode = qimUpdateOrInsert;
  import.KeyColumns() = TStringList{"id", "note"};  // note is neither mapped nor formatted
  EXPECT_EQ(RunImport("1,Anna\n"), "Key column note has no value: neither the map nor a field format fills it");
  EXPECT_EQ(table.Log, std::vector<std::string>{});
  EXPECT_EQ(table.LocateCount, 0);  // before any row
}

// Source rows 1 and 2 clash with Ann and Bob on the unique id, so only Cid is imported. ErrorLog
// lists each failure, and the empty ErrorLogFileName names no log file.
TEST_F(ImportTest, FailedRowsAreListedAndTheRunGoesOn) {
  import.ErrorLog = true;
  import.ErrorLogFileName = "";
  int errorEvents = 0;
  std::string lastError;
  import.OnImportError = [&](TQImport* sender) {
    ++errorEvents;
    // Takes the newest entry, which carries a time stamp before " - line N: ...".
    if (sender->Errors().Count() > 0) lastError = sender->Errors()[sender->Errors().Count() - 1];
  };
  EXPECT_EQ(RunImport("1,dup\n3,Cid\n2,dup\n"), "");
  EXPECT_EQ(errorEvents, 2);
  EXPECT_EQ(import.Errors().Count(), 2);
  EXPECT_EQ(import.ImportedCount(), 1);

  EXPECT_NE(lastError.find(" - line 3: Duplicate entry for key id"), std::string::npos);  // with its place
  // LastError holds the same text as the list entry, without the stamp.
  EXPECT_EQ(import.LastError(), "line 3: Duplicate entry for key id");
  EXPECT_EQ(table.State(), dsBrowse);  // the failed append was cancelled
  // Cid leads the rows because the fixture leaves the add type unset, so the insert lands before
  // the current record.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3|Cid|NULL", "1|Ann|NULL", "2|Bob|NULL"}));

  import.ErrorLog = false;
  // With ErrorLog off, OnImportError still fires for the failed row, but nothing is listed.
  errorEvents = 0;
  EXPECT_EQ(RunImport("1,dup\n"), "");
  EXPECT_EQ(errorEvents, 1);
  EXPECT_EQ(import.Errors().Count(), 0);
}

// The handler sees each row before it is posted. A refused row is not posted, and a change made to
// an accepted row is what gets stored, so Dan is stored as "Dan!".
TEST_F(ImportTest, BeforePostCanRefuseOrChangeTheRow) {
  import.OnBeforePost = [](TQImport*, TQImportRow& row, bool& accept) {
    accept = row[1].Value != "skip";
    row[1].Value += "!";
  };
  int records = 0;
  import.OnImportRecord = [&](TQImport*) { ++records; };
  EXPECT_EQ(RunImport("3,skip\n4,Dan\n"), "");
  EXPECT_EQ(table.Log, std::vector<std::string>{"INSERT 4|Dan!|NULL"});
  // OnImportRecord fires for the refused row as well, and ImportedCount includes it.
  EXPECT_EQ(records, 2);
  EXPECT_EQ(import.ImportedCount(), 2);
}

// A request goes out each time the counted rows reach a multiple of CommitRecCount, and once more
// at the end when CommitAfterDone is set. With CommitRecCount 0 only the final request is sent. An
// empty file still gets a final request at 0.
TEST_F(ImportTest, CommitRequests) {
  struct Case {
    int rows, commitRecCount;
    bool commitAfterDone;
    std::vector<int> commits;
  };
  const Case cases[] = {
      {250, 100, true, {100, 200, 250}},
      {250, 100, false, {100, 200}},
      {200, 100, true, {100, 200, 200}},  // the last row's request and the final one
      {3, 0, true, {3}},
      {0, 100, true, {0}},
  };
  for (const auto& c : cases) {
    PeopleImport t;
    t.import.CommitRecCount = c.commitRecCount;
    t.import.CommitAfterDone = c.commitAfterDone;
    EXPECT_EQ(t.RunImport(Lines(c.rows, 10)), "");
    EXPECT_EQ(t.commits, c.commits) << c.rows << "/" << c.commitRecCount;
  }
}

// The commit test runs after every row. Each failed row leaves the count at 0, so the test fires
// at 0 for both. The third row brings the count to 1, not a multiple of 100, and no final request
// is sent.
TEST_F(ImportTest, UncountedFailuresRepeatTheCommitTestAtZero) {
  import.CommitRecCount = 100;
  import.CommitAfterDone = false;
  EXPECT_EQ(RunImport("1,dup\n2,dup\n3,Cid\n"), "");
  EXPECT_EQ(commits, (std::vector<int>{0, 0}));  // ErrorLog is off: failed rows count nothing
}

// The run stops once ImportedCount reaches ImportRecCount, so ids 20 to 59 are never applied.
TEST_F(ImportTest, RowLimitCountsRowsThatCount) {
  import.ImportRecCount = 10;
  EXPECT_EQ(RunImport(Lines(50, 10)), "");
  EXPECT_EQ(import.ImportedCount(), 10);
  EXPECT_EQ(commits, std::vector<int>{10});  // the final request is still sent

  import.ImportRecCount = 1;
  // Id 77 is the first counted row and reaches the limit of 1, so 78 stays out of the table.
  EXPECT_EQ(RunImport("1,dup\n2,dup\n77,x\n78,y\n"), "");
  EXPECT_EQ(import.ImportedCount(), 1);  // failures with ErrorLog off do not count
  EXPECT_EQ(table.Log.back(), "INSERT 77|x|NULL");
}

// Cancel takes effect between rows, so the row whose event called it stays applied. With no
// OnImportCancel handler, the run stops there.
TEST_F(ImportTest, CancelStopsBeforeTheNextRow) {
  import.OnImportRecord = [](TQImport* sender) {
    if (sender->ImportedCount() == 2) sender->Cancel();
  };
  EXPECT_EQ(RunImport(Lines(5, 10)), "");
  EXPECT_EQ(import.ImportedCount(), 2);
  EXPECT_TRUE(import.Canceled());
  EXPECT_EQ(commits, std::vector<int>{});  // no final request after a cancel

  // Once a handler is set, Cancel asks it, here once. Setting goOn to true clears the cancel, and
  // the run finishes all five rows and sends its final request.
  int asked = 0;
  import.OnImportCancel = [&](TQImport*, bool& goOn) {
    ++asked;
    goOn = true;
  };
  commits.clear();
  EXPECT_EQ(RunImport(Lines(5, 20)), "");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(import.ImportedCount(), 5);
  EXPECT_FALSE(import.Canceled());
  EXPECT_EQ(commits, std::vector<int>{5});
}

// Formats apply after the map. The generator replaces the source ids with 110, 120 and 130: the
// start value 100 plus one step before the first use. The constant fills the unmapped note, and
// CharCase upper-cases it. "ID" still matches the id column.
TEST_F(ImportTest, FieldFormatsAndGeneratorsFillColumns) {
  TQImportFieldFormat& generated = import.FieldFormats().Add();
  generated.FieldName = "ID";
  generated.GeneratorValue = 100;
  generated.GeneratorStep = 10;
  TQImportFieldFormat& constant = import.FieldFormats().Add();
  constant.FieldName = "note";  // not mapped: a column of its own
  constant.ConstantValue = "imported";
  constant.CharCase = iccUpper;
  EXPECT_EQ(RunImport("1,a\n2,b\n3,c\n"), "");
  EXPECT_EQ(table.Log, (std::vector<std::string>{"INSERT 110|a|IMPORTED", "INSERT 120|b|IMPORTED",
                                                 "INSERT 130|c|IMPORTED"}));
  table.Log.clear();
  import.ImportMode = qimDelete;  // a second run restarts the sequence
  // The generator starts again from 100 and gives this one row id 110, so the delete finds the
  // first imported record.
  EXPECT_EQ(RunImport("1,a\n"), "");
  EXPECT_EQ(table.Log, std::vector<std::string>{"DELETE 110|a|IMPORTED"});
}

// For the length of the run, its formats are the process formats; OnBeforeImport sees them. The
// previous process formats come back once the run ends.
TEST_F(ImportTest, RunSwapsTheProcessFormats) {
  import.Formats().DecimalSeparator = ',';
  import.Formats().ShortDateFormat = "dd/mm/yyyy";
  import.Formats().DateSeparator = '.';
  char seen = 0;
  import.OnBeforeImport = [&](TQImport*) { seen = FormatSettings().DecimalSeparator; };
  EXPECT_EQ(RunImport("3,Cid\n"), "");
  EXPECT_EQ(seen, ',');
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(FormatSettings().DateSeparator, '-');
}

// When its dataset is destroyed, the import clears its pointer. The next run then fails the
// settings check rather than using the destroyed object.
TEST_F(ImportTest, DestroyedDataSetDropsTheLink) {
  {
    TMemoryDataSet other;
    other.FieldDefs.Add("id", ftInteger);
    other.Open();
    import.SetDataSet(&other);
  }
  EXPECT_EQ(import.DataSet(), nullptr);
  EXPECT_EQ(RunImport("1,a\n"), "DataSet is not defined");
}

// A source whose third row cannot be read.
class FailingSource : public TQImportASCII {
 protected:
  // Counts every read and throws on the third, so rows 1 and 2 are applied before the failure.
  void ReadSourceRow() override {
    if (++rows_ == 3) throw EReadError("Cannot read file: broken");
    TQImportASCII::ReadSourceRow();
  }

 private:
  int rows_ = 0;
};

// The failure keeps the run's work: applied rows stay, the final commit request and OnAfterImport
// still happen, and the run's decimal separator is undone before the exception leaves Execute.
TEST_F(ImportTest, ASourceFailureEndsTheRunAfterClosing) {
  FailingSource source;
  source.SetDataSet(&table);
  source.SetMap(import.Map());
  source.Formats().DecimalSeparator = ',';
  // Shares the fixture's handler, so the requests land in the fixture's commits.
  source.OnNeedCommit = import.OnNeedCommit;
  int after = 0;
  source.OnAfterImport = [&](TQImport*) { ++after; };
  TempTextFile text(Lines(5, 10));
  source.SetFileName(text.Path());
  EXPECT_THROW(source.Execute(), EReadError);
  EXPECT_EQ(table.RowCount(), 4);  // the two rows applied stay
  EXPECT_EQ(commits, std::vector<int>{2});  // the final request is still sent
  EXPECT_EQ(after, 1);
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
}

// ShortDateFormat "yyyy" and the quoted literal ShortTimeFormat "'T'" make each stamp the year
// plus "T", independent of the time of the run.
TEST_F(ImportTest, ErrorLogFile) {
  // A per-process folder, plus a nested "sub" folder that the log writer must create itself.
  std::string dir = std::filesystem::temp_directory_path() / ("kv_log_" + std::to_string(::getpid()));
  std::string path = dir + "/sub/errors.log";
  import.ErrorLog = true;
  import.ErrorLogFileName = path;
  import.Formats().ShortDateFormat = "yyyy";
  import.Formats().ShortTimeFormat = "'T'";
  EXPECT_EQ(RunImport("1,dup\n3,Cid\n2,dup\n"), "");
  std::string year = std::to_string(DecodeDate(Now()).Year);
  std::string stamp = year + " T";
  std::string first = ReadFile(path);
  // The log holds a started line, the listed errors, then a finished line with the error count. A
  // blank line follows each block.
  EXPECT_EQ(first, stamp + " - Import process started\n\n" + import.Errors()[0] + "\n" + import.Errors()[1] +
                                "\n\n" + stamp + " - Import process finished\n2 error(s) found\n\n");
  EXPECT_EQ(import.Errors()[0], stamp + " - line 1: Duplicate entry for key id");

  import.RewriteErrorLogFile = false;  // appends
  // With rewriting off, each run appends its own started and finished lines; this one reports "No
  // error found".
  EXPECT_EQ(RunImport("4,Dan\n"), "");
  EXPECT_EQ(ReadFile(path), first + stamp + " - Import process started\n\n" + stamp +
                                " - Import process finished\nNo error found\n\n");
  std::filesystem::remove_all(dir);

  import.ErrorLogFileName = path;  // appending to a file that is not there fails the run
  // The folder is gone and the log is set to append, so the run fails. OnAfterImport still fires:
  // three runs, three events.
  EXPECT_NE(RunImport("5,Eve\n"), "");
  EXPECT_EQ(afterImport, 3);
  std::filesystem::remove_all(dir);  // the failed run made the folders again

  import.ErrorLogFileName = "kv_engine_test_errors.log";  // next to the program
  import.RewriteErrorLogFile = true;
  EXPECT_EQ(RunImport("6,Fay\n"), "");
  // A relative log name resolves against the program's own folder, found here through the Linux
  // /proc/self/exe link.
  std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kv_engine_test_errors.log";
  EXPECT_TRUE(std::filesystem::exists(beside));
  std::filesystem::remove(beside);
}

// ---- the bulk-load stream ----

TEST_F(ImportTest, StreamModeWritesEveryRowAndIgnoresTheDestination) {
  import.SetDataSet(nullptr);
  import.ImportMode = qimUpdate;
  import.KeyColumns().Clear();
  import.Map().Add("age=3");  // no such column anywhere: stream mode does not ask
  import.Map().Add("id=1");
  // A field format for an unmapped column adds no column in stream mode; only the four map entries
  // give values.
  TQImportFieldFormat& format = import.FieldFormats().Add();
  format.FieldName = "code";  // not mapped: no column in stream mode
  format.ConstantValue = "x";
  int records = 0;
  import.OnImportRecord = [&](TQImport* sender) {
    ++records;
    EXPECT_EQ(sender->LastAction(), raNone);
  };
  // The blank second line is skipped, so there are two records. The last row has no third field,
  // so age gets an empty value.
  TempTextFile source("1,a\\b,30\n\n2,\"q\"\"uote\"\n");
  import.SetFileName(source.Path());
  TStringStream stream;
  import.ExecuteToStream(&stream, '|', '"');
  // Values are quoted with '"' and separated by '|'. A backslash is doubled, and so is a quote
  // inside a value. Map entries come out in map order, so id appears twice per line.
  EXPECT_EQ(stream.DataString(), "\"1\"|\"a\\\\b\"|\"30\"|\"1\"\n\"2\"|\"q\"\"uote\"|\"\"|\"2\"\n");
  EXPECT_EQ(records, 2);
  EXPECT_EQ(import.ImportedCount(), 2);
  // The stream run sends no commit requests, not even a final one.
  EXPECT_TRUE(commits.empty());
}

// A value whose column's character set lacks one of its characters fails its row, which stays out of
// the bulk file; columns without a known set and the other rows go on.
TEST_F(ImportTest, StreamModeLeavesOutRowsThatAColumnsCharacterSetCannotHold) {
  import.ErrorLog = true;
  import.ErrorLogFileName = "";
  import.SetMap(TStringList{"id=1", "Name=2", "note=3", "extra=4"});
  import.SetColumnCharsets(TStringList{"name=latin1", "NOTE=ascii"});
  // The charset names differ in case from the map names yet still match, so Name takes latin1 and
  // note takes ascii. extra has no set and is not checked.
  int failed = 0;
  import.OnImportError = [&](TQImport*) { ++failed; };
  // Row 2's name and row 3's note hold characters their sets lack. Rows 1 and 4 pass, and the
  // emoji in extra goes through because that column has no set.
  TempTextFile source("1,\u00e9\u20ac,a,\U0001F600\n2,\u6771\u4eac,x,y\n3,\u0152,\u00e9,z\n4,b,c,d\n");
  import.SetFileName(source.Path());
  TStringStream stream;
  import.ExecuteToStream(&stream, '|', '"');
  EXPECT_EQ(stream.DataString(), "\"1\"|\"\u00e9\u20ac\"|\"a\"|\"\U0001F600\"\n\"4\"|\"b\"|\"c\"|\"d\"\n");
  EXPECT_EQ(import.ImportedCount(), 2);
  EXPECT_EQ(failed, 2);
  ASSERT_EQ(import.Errors().Count(), 2);
  const std::string first = import.Errors()[0], second = import.Errors()[1];
  // The message spells the column as the map does and names the first character the set lacks,
  // with its code point.
  EXPECT_NE(first.find(" - line 2: Column Name cannot hold the value \"\u6771\u4eac\": character \"\u6771\" (U+6771) is not in "
                       "character set latin1"),
            std::string::npos)
      << first;
  EXPECT_NE(second.find(" - line 3: Column note cannot hold the value \"\u00e9\": character \"\u00e9\" (U+00E9) is not in "
                        "character set ascii"),
            std::string::npos)
      << second;
}

// Lines are written as their rows convert: long lines (past the room left in the writer's block,
// past a whole block) come out whole, and a row that fails after some of its values were written
// leaves nothing.
TEST_F(ImportTest, StreamModeLinesOfEveryLengthComeWholeOrNotAtAll) {
  import.SetMap(TStringList{"id=1", "name=2", "qty=3"});
  import.SetDestinationColumns({DescribeColumn("id", "int(11)", false, "", false),
                                DescribeColumn("name", "longtext", true, "", false),
                                DescribeColumn("qty", "int(11)", true, "", false)});
  import.ErrorLog = true;
  import.ErrorLogFileName = "";
  // Six lengths cycle against every fourth row failing, so failing rows fall at several lengths: i
  // = 3 (3000), 7 (7), 11 (300000), 15 (3000), 19 (7) and 23 (300000).
  const size_t lengths[] = {0, 7, 3000, 5000, 70000, 300000};
  std::string source, expected;
  int failing = 0;
  for (int i = 0; i < 24; ++i) {
    const bool fails = i % 4 == 3;
    // Each value ends in an escaped quote, so the written value ends in a doubled quote. A failing
    // row's qty "x" is no integer, which fails the row only after id and name were converted.
    source += std::to_string(i) + ",\"" + std::string(lengths[i % 6], 'a') + "\"\"\"," + (fails ? "x" : "5") + "\n";
    if (fails) ++failing;
    else expected += "\"" + std::to_string(i) + "\"|\"" + std::string(lengths[i % 6], 'a') + "\"\"\"|\"5\"\n";
  }
  TempTextFile file(source);
  import.SetFileName(file.Path());
  TStringStream stream;
  import.ExecuteToStream(&stream, '|', '"');
  EXPECT_TRUE(stream.DataString() == expected);
  // Six of the 24 rows fail, so six errors are listed and 18 rows are written.
  EXPECT_EQ(import.Errors().Count(), failing);
  EXPECT_EQ(import.ImportedCount(), 24 - failing);
}

// A null stream is refused with a plain Exception rather than EQImportError.
TEST_F(ImportTest, StreamModeFailures) {
  TempTextFile source("1,a\n");
  import.SetFileName(source.Path());
  try {
    import.ExecuteToStream(nullptr, '|', '"');
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Stream must be assigned");
  }
  EXPECT_EQ(afterImport, 1);  // fires even when the run never started

  import.Map().Clear();
  // An empty map fails the settings check in stream mode too, and OnAfterImport fires again.
  TStringStream stream;
  EXPECT_THROW(import.ExecuteToStream(&stream, '|', '"'), EQImportError);
  EXPECT_EQ(afterImport, 2);
}

TEST_F(ImportTest, AFailedBulkWriteEndsTheRun) {
  // Every write throws the error a full disk gives.
  struct FullDisk : TStringStream {
    void Write(const void*, size_t) override { throw EWriteError("Cannot write file: No space left on device"); }
  } disk;
  import.ErrorLog = true;
  import.ErrorLogFileName = "";
  import.Formats().DecimalSeparator = ',';
  TempTextFile source(Lines(20000, 10));
  import.SetFileName(source.Path());
  EXPECT_THROW(import.ExecuteToStream(&disk, '|', '"'), EWriteError);
  // The write error leaves the run and reaches the caller without being listed as a row error. The
  // rows converted before it are still counted.
  EXPECT_EQ(import.Errors().Count(), 0);  // not a failed row
  EXPECT_LT(import.ImportedCount(), 20000);
  EXPECT_EQ(afterImport, 1);
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');

  // The final block fails only at the end of a small run: the run still fails.
  TempTextFile small("1,a\n");
  import.SetFileName(small.Path());
  // A single short row leaves its whole output to the final block, and that block's failed write
  // still fails the run.
  EXPECT_THROW(import.ExecuteToStream(&disk, '|', '"'), EWriteError);
}

}  // namespace

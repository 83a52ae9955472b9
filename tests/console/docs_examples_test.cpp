// The examples of docs/templates.md, taken from the page itself, run through kelvadoc against the test
// server; the rows each one stores must be the rows the page shows. On the page a fenced block
// "```ini file=NAME.itm" is a template, "```text file=NAME" a source file beside it (a source that no
// block holds is copied from examples/), "```sql check=NAME.itm" the query and "```text rows=NAME.itm"
// its rows, one a line, values joined by " | ", NULL for a null.
#include <algorithm>
#include <map>
#include <regex>

#include "tests/console/console_fixture.h"

namespace {

const std::string SourceDir = KV_SOURCE_DIR;

struct TDocExample {
  std::string Name;  // the template's file name
  std::string Template;
  std::string Query;
  std::string Rows;
};

// gtest names a case by its template, not by its bytes.
void PrintTo(const TDocExample& example, std::ostream* out) { *out << example.Name; }

struct TDocPage {
  std::vector<TDocExample> Examples;
  std::map<std::string, std::string> SourceFiles;  // name -> text
  int UnnamedTemplates = 0;  // "```ini" blocks without a file name, which no test would run
};

std::string Attribute(const std::string& info, const std::string& key) {
  std::smatch match;
  return std::regex_search(info, match, std::regex("(^|\\s)" + key + "=(\\S+)")) ? match[2].str() : "";
}

TDocExample& ExampleNamed(TDocPage& page, const std::string& name) {
  for (TDocExample& example : page.Examples)
    if (example.Name == name) return example;
  page.Examples.push_back({name, "", "", ""});
  return page.Examples.back();
}

TDocPage ReadDocPage() {
  TDocPage page;
  std::istringstream in(ReadFile(SourceDir + "/docs/templates.md"));
  std::string line, info, block;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!line.starts_with("```")) {
      if (inBlock) block += line + "\n";
      continue;
    }
    if (!inBlock) {
      inBlock = true;
      info = line.substr(3);
      block.clear();
      continue;
    }
    inBlock = false;
    std::string file = Attribute(info, "file");
    if (info.starts_with("ini") && file.empty()) ++page.UnnamedTemplates;
    if (file.ends_with(".itm")) ExampleNamed(page, file).Template = block;
    else if (!file.empty()) page.SourceFiles[file] = block;
    if (std::string name = Attribute(info, "check"); !name.empty()) ExampleNamed(page, name).Query = block;
    if (std::string name = Attribute(info, "rows"); !name.empty()) ExampleNamed(page, name).Rows = block;
  }
  return page;
}

const TDocPage& DocPage() {
  static const TDocPage page = ReadDocPage();
  return page;
}

std::string KeyValue(const std::string& text, const std::string& key) {
  std::smatch match;
  return std::regex_search(text, match, std::regex("(^|\n)" + key + "=([^\n]*)")) ? match[2].str() : "";
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(" \n") + 1);
  return text;
}

class DocExample : public Console, public ::testing::WithParamInterface<TDocExample> {
 protected:
  // The page's template with the test server's connection and database in place of its own.
  std::string ForTestServer(const std::string& text) const {
    const std::string pageDatabase = KeyValue(text, "Database");
    std::istringstream in(text);
    std::string line, result, section;
    while (std::getline(in, line)) {
      if (line.starts_with("[")) section = line;
      if (section == "[CONNECTION]") {
        if (line == section) result += Connection(server.Password);
        continue;
      }
      if (line == "Database=" + pageDatabase) line = "Database=" + database;
      if (line.starts_with("[" + pageDatabase + "_")) line = "[" + database + line.substr(pageDatabase.size() + 1);
      result += line + "\n";
    }
    return result;
  }

  // Every source the template names: from a block of the page, else the files of examples/ by its stem
  // (a DBF table with its memo file).
  void PlaceSources(const std::string& text) const {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("FileName=")) continue;
      std::string name = line.substr(9);
      auto block = DocPage().SourceFiles.find(name);
      if (block != DocPage().SourceFiles.end()) {
        Write(name, block->second);
        continue;
      }
      std::string stem = std::filesystem::path(name).stem().string();
      bool found = false;
      for (const auto& entry : std::filesystem::directory_iterator(SourceDir + "/examples"))
        if (entry.path().stem() == stem) {
          std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
          found = true;
        }
      ASSERT_TRUE(found) << name << " is neither a block of the page nor a file of examples/";
    }
  }

  std::string TableRows(const std::string& query) {
    auto session = Session();
    EXPECT_TRUE(session->Open()) << session->Transact.GetErrorText();
    session->Query.Sql = query;
    session->Query.Open();
    EXPECT_EQ(session->Query.Status, qryRows) << session->Query.GetErrorText();
    std::string rows;
    for (; session->Query.Status == qryRows && !session->Query.IsEof(); session->Query.MoveNext()) {
      std::string row;
      for (int c = 0; c < session->Query.FieldCount(); ++c)
        row += (c ? " | " : "") +
               (session->Query.IsFieldNull(c) ? std::string("NULL") : session->Query.FieldValueText(c));
      rows += TrimRight(row) + "\n";
    }
    session->Query.Close();
    return rows;
  }
};

TEST_P(DocExample, StoresTheRowsShown) {
  const TDocExample& example = GetParam();
  ASSERT_FALSE(example.Template.empty()) << "no template block";
  ASSERT_FALSE(example.Query.empty()) << "no check block";
  ASSERT_FALSE(example.Rows.empty()) << "no rows block";
  PlaceSources(example.Template);
  Write(example.Name, ForTestServer(example.Template));

  TRun run = Run({example.Name});

  EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
  // Standard error may hold a bulk load's counts, never a warning or a failure.
  std::regex counts("kelvadoc: [^\n]*: records \\d+, deleted \\d+, skipped \\d+, warnings 0\n");
  EXPECT_EQ(std::regex_replace(run.Errors, counts, ""), "");
  std::string expected;
  std::istringstream rows(example.Rows);
  for (std::string row; std::getline(rows, row);) expected += TrimRight(row) + "\n";
  EXPECT_EQ(TableRows(example.Query), expected);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExample, ::testing::ValuesIn(DocPage().Examples),
                         [](const ::testing::TestParamInfo<TDocExample>& info) {
                           std::string name = info.param.Name.substr(0, info.param.Name.find('.'));
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// The page promises an example of every source type, of a keyed mode, of a bulk load and of a file
// written with "," decimals, every one of them run.
TEST(DocExamples, CoverTheSourcesAndRoads) {
  EXPECT_EQ(DocPage().UnnamedTemplates, 0);
  std::set<std::string> types;
  bool keyed = false, bulk = false, european = false;
  for (const TDocExample& example : DocPage().Examples) {
    types.insert(KeyValue(example.Template, "ImportType"));
    keyed |= !KeyValue(example.Template, "ImportMode").empty() && KeyValue(example.Template, "ImportMode") != "0";
    bulk |= KeyValue(example.Template, "ImportKind") == "1";
    european |= KeyValue(example.Template, "DecimalSeparator") == ",";
  }
  EXPECT_EQ(types, (std::set<std::string>{"0", "1", "2", "3"}));
  EXPECT_TRUE(keyed);
  EXPECT_TRUE(bulk);
  EXPECT_TRUE(european);
}

}  // namespace

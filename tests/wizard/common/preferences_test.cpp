/*
 * Exercises the preferences against a fresh home directory set up before each object is built.
 * Construction creates the data directory. Load reads the settings file, keeps defaults for values
 * it cannot take and returns the names it rejected. Save writes the PREFERENCES and EXTENSIONS
 * sections and keeps other sections. SaveConnection and LoadConnection store the hosts and
 * connection details without a password.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/streams.h"
#include "tests/wizard/home_dir.h"
#include "wizard/common/kelvado_preferences.h"

namespace {

// Without a settings file, Load leaves the five default extensions. Save then writes every
// preference key in a fixed order, with the log directory set to the data directory.
TEST(KelvadoPreferences, FirstStartCreatesTheDataDirectoryAndWritesEveryKey) {
  TFreshHome home;
  TKelvadoPreferences prefs;
  EXPECT_TRUE(std::filesystem::is_directory(home.DataDirectory()));
  prefs.Load();
  EXPECT_EQ(prefs.Extensions.Lines(), (TStringList{".xls=0", ".dbf=1", ".txt=2", ".csv=3", ".tab=3"}));
  prefs.Save();
  EXPECT_EQ(home.ReadSettings(),
            "[PREFERENCES]\nDefaultImportType=0\nDefaultImportKind=0\nDefaultImportMode=0\nEnableSQLLog=0\n"
            "SQLLogDirectory=" + home.DataDirectory() + "\nConfirmQuit=1\nRemindToDefineKeys=1\nSkipScriptStep=0\n"
            "ShowDatabases=1\nAutoDetectImportType=1\nImportToViews=0\nFilter=0\nAutoFill=0\nViewLog=1\n"
            "CloseProgress=0\nContinueImport=1\n\n"
            "[EXTENSIONS]\n.xls=0\n.dbf=1\n.txt=2\n.csv=3\n.tab=3\n\n");
}

TEST(KelvadoPreferences, FileTextsRead) {
  struct Case {
    const char* Name;
    std::string Text;
    std::function<void(const TKelvadoPreferences&)> Check;
  };
  // A line with an empty value is dropped, and the five defaults apply when no extension remains.
  // ConfirmQuit=yes and ViewLog=2 read as true. A directory gains its trailing slash. Templates
  // follow file order rather than the Item_ numbers, and "/B.ITM" is not kept beside "/b.itm".
  const Case cases[] = {
      {"extensions from the file, empty value dropped", "[EXTENSIONS]\n.abc=2\n.xls=\n",
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.Extensions.Lines(), TStringList{".abc=2"}); }},
      {"extensions section yielding nothing gives the defaults", "[EXTENSIONS]\n.xls=\n",
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.Extensions.Count(), 5); }},
      {"non-numeric integer reads as its default", "[PREFERENCES]\nDefaultImportMode=abc\nConfirmQuit=yes\nViewLog=2\n",
       [](const TKelvadoPreferences& p) {
         EXPECT_EQ(p.DefaultImportMode, 0);
         EXPECT_TRUE(p.ConfirmQuit);
         EXPECT_TRUE(p.ViewLog);
       }},
      {"directory without its slash", "[PREFERENCES]\nSQLLogDirectory=/tmp/logs\n",
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.SQLLogDirectory(), "/tmp/logs/"); }},
      {"empty directory is the data directory", "[PREFERENCES]\nSQLLogDirectory=\n",
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.SQLLogDirectory(), std::string(getenv("HOME")) + "/.zarn/.kelvado/"); }},
      {"templates in file order, keys ignored", "[TEMPLATES]\nItem_1=/b.itm\nItem_0=/a.itm\nx=/B.ITM\n",
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.Templates.Lines(), (TStringList{"/b.itm", "/a.itm"})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFreshHome home;
    // The file is written before the object is built, so Load reads this text.
    home.WriteSettings(c.Text);
    TKelvadoPreferences prefs;
    prefs.Load();
    c.Check(prefs);
  }
}

// Values that would make the wizard write templates that no reader takes.
TEST(KelvadoPreferences, NumbersOutOfRangeKeepTheirDefaults) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Rejected;
    std::function<void(const TKelvadoPreferences&)> Check;
  };
  // Accepted ranges are 0 to 3 for DefaultImportType, 0 to 1 for DefaultImportKind and 0 to 5 for
  // DefaultImportMode. A value past its range is rejected and reads as 0. An extension of type 7
  // or -1 is rejected as "EXTENSIONS" plus its name, while one reading "x" stays.
  const Case cases[] = {
      {"highest values taken", "[PREFERENCES]\nDefaultImportType=3\nDefaultImportKind=1\nDefaultImportMode=5\n", {},
       [](const TKelvadoPreferences& p) {
         EXPECT_EQ(p.DefaultImportType, 3);
         EXPECT_EQ(p.DefaultImportKind, 1);
         EXPECT_EQ(p.DefaultImportMode, 5);
       }},
      {"one past each range",
       "[PREFERENCES]\nDefaultImportType=4\nDefaultImportKind=2\nDefaultImportMode=9\nConfirmQuit=0\n",
       {"DefaultImportType", "DefaultImportKind", "DefaultImportMode"},
       [](const TKelvadoPreferences& p) {
         EXPECT_EQ(p.DefaultImportType, 0);
         EXPECT_EQ(p.DefaultImportKind, 0);
         EXPECT_EQ(p.DefaultImportMode, 0);
         EXPECT_FALSE(p.ConfirmQuit);  // the rest is read as usual
       }},
      {"negative and past a byte", "[PREFERENCES]\nDefaultImportType=-1\nDefaultImportMode=256\n",
       {"DefaultImportType", "DefaultImportMode"},
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.DefaultImportMode, 0); }},
      {"extension of an unknown type dropped", "[EXTENSIONS]\n.abc=7\n.def=3\n.neg=-1\n.txt=x\n",
       {"EXTENSIONS .abc", "EXTENSIONS .neg"},
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.Extensions.Lines(), (TStringList{".def=3", ".txt=x"})); }},
      {"only unknown types give the default extensions", "[EXTENSIONS]\n.xls=7\n", {"EXTENSIONS .xls"},
       [](const TKelvadoPreferences& p) { EXPECT_EQ(p.Extensions.Count(), 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFreshHome home;
    home.WriteSettings(c.Text);
    TKelvadoPreferences prefs;
    EXPECT_EQ(prefs.Load(), c.Rejected);
    c.Check(prefs);
  }
}

// Saved once, the file no longer holds what was out of range, so the next start says nothing.
TEST(KelvadoPreferences, SavingMendsTheValuesOutOfRange) {
  TFreshHome home;
  // Two values are rejected, mode 9 and .abc=7; after Save the file holds neither, so the next
  // Load rejects nothing.
  home.WriteSettings("[PREFERENCES]\nDefaultImportMode=9\n\n[EXTENSIONS]\n.abc=7\n.def=3\n");
  TKelvadoPreferences prefs;
  EXPECT_EQ(prefs.Load().size(), 2u);
  prefs.Save();
  const std::string saved = home.ReadSettings();
  EXPECT_NE(saved.find("DefaultImportMode=0\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find(".abc"), std::string::npos) << saved;
  EXPECT_NE(saved.find(".def=3\n"), std::string::npos) << saved;
  TKelvadoPreferences again;
  EXPECT_EQ(again.Load(), std::vector<std::string>{});
}

TEST(KelvadoPreferences, UnreadableFileLeavesTheDefaultsAndIsNotWrittenOver) {
  TFreshHome home;
  // The settings path is a directory, so it exists but cannot be read or written as a file.
  std::filesystem::create_directories(home.SettingsFile());  // exists, but no file to read
  TKelvadoPreferences prefs;
  try {
    prefs.Load();
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_NE(std::string(error.what()).find(home.SettingsFile()), std::string::npos) << error.what();
  }
  EXPECT_EQ(prefs.Extensions.Count(), 5);
  EXPECT_TRUE(prefs.ConfirmQuit);
  prefs.ConfirmQuit = false;
  EXPECT_THROW(prefs.Save(), EFCreateError);
  EXPECT_FALSE(prefs.ConfirmQuit);
  EXPECT_TRUE(std::filesystem::is_directory(home.SettingsFile()));
}

TEST(KelvadoPreferences, ConnectionKeepsFiveHostsAndNeverThePassword) {
  TFreshHome home;
  TKelvadoPreferences prefs;
  prefs.Remote = true;
  // "H1" is refused as a duplicate of h1. Five hosts then fill the list, and h6 pushes out h1,
  // leaving h2 to h6.
  for (const char* host : {"h1", "h2", "H1", "h3", "h4", "h5", "h6"}) prefs.Hosts.Add(host);
  prefs.Host = "h6";
  prefs.Port = "3307";
  prefs.Login = "me";
  prefs.SaveConnection();
  EXPECT_EQ(home.ReadSettings(),
            "[HOSTS]\nItem_0=h2\nItem_1=h3\nItem_2=h4\nItem_3=h5\nItem_4=h6\n\n"
            "[CONNECTION]\nRemote=1\nHost=h6\nPort=3307\nLogin=me\n\n");

  TKelvadoPreferences again;
  // With false, Remote reads false although the file holds Remote=1; with true, the stored flag,
  // host and login are read.
  again.LoadConnection(false);
  EXPECT_EQ(again.Hosts.Lines(), (TStringList{"h2", "h3", "h4", "h5", "h6"}));
  EXPECT_FALSE(again.Remote);
  again.LoadConnection(true);
  EXPECT_TRUE(again.Remote);
  EXPECT_EQ(again.Host, "h6");
  EXPECT_EQ(again.Login, "me");
}

TEST(KelvadoPreferences, SaveWritesTheDirectoryThroughItsReaderAndKeepsOtherSections) {
  TFreshHome home;
  // The template stored as Item_7 is read; Save is expected to keep that line and add it again as
  // Item_0 after it.
  home.WriteSettings("[CONNECTION]\nHost=h\n\n[TEMPLATES]\nItem_7=/old.itm\n");
  TKelvadoPreferences prefs;
  prefs.Load();
  // The directory is given without its slash and saved with it.
  prefs.SetSQLLogDirectory("/tmp/x");
  prefs.Save();
  const std::string text = home.ReadSettings();
  EXPECT_NE(text.find("SQLLogDirectory=/tmp/x/\n"), std::string::npos);
  EXPECT_NE(text.find("[CONNECTION]\nHost=h\n"), std::string::npos);
  EXPECT_NE(text.find("Item_7=/old.itm\nItem_0=/old.itm\n"), std::string::npos) << text;
}

TEST(KelvadoPreferences, AssignCopiesTheDialogValuesOnly) {
  TFreshHome home;
  TKelvadoPreferences source, target;
  source.DefaultImportMode = 3;
  source.SetSQLLogDirectory("/logs");
  source.SkipScriptStep = true;
  source.ViewLog = false;
  source.Login = "other";
  // Assign copies the import mode, the log directory and SkipScriptStep. The target keeps its own
  // ViewLog and its Login "root".
  target.Assign(source);
  EXPECT_EQ(target.DefaultImportMode, 3);
  EXPECT_EQ(target.SQLLogDirectory(), "/logs/");
  EXPECT_TRUE(target.SkipScriptStep);
  EXPECT_TRUE(target.ViewLog);
  EXPECT_EQ(target.Login, "root");
}

}  // namespace

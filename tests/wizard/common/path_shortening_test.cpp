/*
 * Checks how a path is shortened to a width measured by a function the caller supplies, here one
 * unit per byte. Leading directories are replaced one at a time by "...", and the leading slash
 * stays until the last step. The bare file name is returned when nothing shorter fits, even if it
 * is wider than asked.
 */
#include <gtest/gtest.h>

#include "wizard/common/path_shortening.h"

namespace {

int CharacterCount(const std::string& text) { return static_cast<int>(text.size()); }

TEST(PathShortening, EveryWidthGivesTheLongestFormThatFits) {
  const std::string name = "/home/user/data/stock.xls";
  const std::string forms[] = {name, "/.../user/data/stock.xls", "/.../data/stock.xls", "/.../stock.xls",
                               ".../stock.xls", "stock.xls"};
  // For each width the expected form is the first form in the list that fits. Width 15, for
  // example, gives "/.../stock.xls" (14 characters).
  for (int width = 0; width <= 30; ++width) {
    std::string expected = "stock.xls";
    for (const std::string& form : forms) {
      if (CharacterCount(form) <= width) {
        expected = form;
        break;
      }
    }
    EXPECT_EQ(ShortenPath(name, CharacterCount, width), expected) << "width " << width;
  }
}

TEST(PathShortening, CutFirstDirectorySteps) {
  struct Case {
    std::string Path, Expected;
  };
  // Each cut drops one directory step behind the "..." marker. Only a marker or a lone step left
  // gives an empty text, and so does a name without a slash.
  const Case cases[] = {
      {"/home/user/data/", "/.../user/data/"}, {"/.../user/data/", "/.../data/"}, {"/.../data/", "/.../"},
      {"/", ""},                               {".../", ""},                        {"home/user/", ".../user/"},
      {"data/", ".../"},                       {"data", ""},
  };
  for (const Case& c : cases) {
    std::string path = c.Path;
    CutFirstDirectory(path);
    EXPECT_EQ(path, c.Expected) << c.Path;
  }
}

TEST(PathShortening, DriveGoesWithTheFirstCutAndNamesWithoutFolderStay) {
  // The drive goes along with the first cut, so the 13-character ".../stock.xls" is returned
  // rather than a form starting with the drive.
  EXPECT_EQ(ShortenPath("C:/data/stock.xls", CharacterCount, 14), ".../stock.xls");
  EXPECT_EQ(ShortenPath("stock.xls", CharacterCount, 3), "stock.xls");
}

}  // namespace

// The column-break editor's rules without a window: a character cell of 10 pixels set by the test, a
// host that records what the breaks tell it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wizard/common/column_breaks.h"

namespace {

// "P" for a position change, "S" for a size change, "C" for clearing, in the order they came.
class TRecordingHost : public TColumnBreaksHost {
 public:
  // One letter per notification, appended by the overrides below in arrival order, so a test
  // compares the whole sequence as one string.
  std::string Events;
  // The x values passed to InvalidateStrip, in call order; only the double-click test checks them.
  std::vector<int> Strips;
  void ChangePos() override { Events += "P"; }
  void ChangeSize() override { Events += "S"; }
  void ClearingArrows() override { Events += "C"; }
  void InvalidateStrip(int x) override { Strips.push_back(x); }
};

// With CharWidth 10 and origin 0, column n of the text stands at pixel 10 * n, which every
// expected pixel list below relies on.
struct TEditor {
  TRecordingHost Host;
  // Members are initialised in declaration order, so Host already exists when Breaks receives it.
  TColumnBreaks Breaks{Host};
  TEditor() { Breaks.CharWidth = 10; }
  // Pixels are read in list order, not sorted, so an expectation such as {200, 150} also checks
  // which break is first in the list.
  std::vector<int> Pixels() const {
    std::vector<int> pixels;
    for (int i = 0; i < Breaks.Arrows().Count(); ++i) pixels.push_back(Breaks.Arrows()[i].PixelPos);
    return pixels;
  }
  // Clears both records so that what Setup caused is not counted against Act.
  void Forget() {
    Host.Events.clear();
    Host.Strips.clear();
  }
};

using TAction = std::function<void(TColumnBreaks&)>;

// Pixels, Position, Size and Events are the expected state after Act has run on what Setup left.
struct Case {
  const char* Name;
  TAction Setup;        // its events are not checked
  TAction Act;
  std::vector<int> Pixels;
  int Position, Size;
  std::string Events;
};

// Each case gets a fresh editor, so no case sees the breaks or events of another.
void Check(const Case& c) {
  TEditor editor;
  c.Setup(editor.Breaks);
  editor.Forget();
  c.Act(editor.Breaks);
  EXPECT_EQ(editor.Pixels(), c.Pixels) << c.Name;
  EXPECT_EQ(editor.Breaks.Position(), c.Position) << c.Name;
  EXPECT_EQ(editor.Breaks.Size(), c.Size) << c.Name;
  EXPECT_EQ(editor.Host.Events, c.Events) << c.Name;
}

// The empty action, for cases without setup or for cases where only the state Setup builds is
// checked.
const TAction None = [](TColumnBreaks&) {};
// Size defaults to -1 so that SetSize is skipped: At(10) builds one break, and At(10, 5) builds
// two breaks at pixels 100 and 150.
TAction At(int position, int size = -1) {
  return [=](TColumnBreaks& b) {
    b.SetPosition(position);
    if (size >= 0) b.SetSize(size);
  };
}

TEST(ColumnBreaks, SnappingGoesToTheNearestBoundaryATieDownward) {
  struct SnapCase {
    int Width, X, Snapped;
  };
  // With width 10, 15 lies exactly between 10 and 20 and goes down to 10, while 16 goes to 20.
  // Negative x gives 0. With width 9, 14 is 5 from 9 and 4 from 18, so it goes to 18. Width 0
  // gives 0 for any x.
  const SnapCase cases[] = {{10, 14, 10}, {10, 15, 10}, {10, 16, 20}, {10, 20, 20}, {10, 5, 0},
                            {10, 6, 10},  {10, 0, 0},   {10, -7, 0},  {9, 13, 9},   {9, 14, 18},
                            {0, 14, 0}};
  for (const SnapCase& c : cases) {
    TEditor editor;
    editor.Breaks.CharWidth = c.Width;
    EXPECT_EQ(editor.Breaks.SnapToChar(c.X), c.Snapped) << "width " << c.Width << " x " << c.X;
  }
}

TEST(ColumnBreaks, PositionAndSizeSetters) {
  // Swapping roles: with breaks at 100 and 150, SetPosition(20) moves the left break to 200, so
  // the one at 150 becomes the left. Position is then 15 and size is 20 - 15 = 5, while the list
  // order stays {200, 150}.
  const Case cases[] = {
      {"position 10 then size 5", None, At(10, 5), {100, 150}, 10, 5, "PPSS"},
      {"position on no break adds one", None, At(3), {30}, 3, 0, "PP"},
      {"position 0 on no break adds one at the text's start", None, At(0), {0}, 0, 0, "P"},
      {"size on no break starts at column 0", None, [](TColumnBreaks& b) { b.SetSize(4); }, {0, 40}, 0, 4, "PSS"},
      {"position 0 removes the only break", At(10), At(0), {}, 0, 0, "P"},
      {"position moves the only break", At(10), At(12), {120}, 12, 0, "PPP"},
      {"position where the only break stands does nothing", At(10), At(10), {100}, 10, 0, ""},
      {"position moves the left break", At(10, 5), At(12), {120, 150}, 12, 3, "PPP"},
      {"position right of the right break swaps the roles", At(10, 5), At(20), {200, 150}, 15, 5, "PSS"},
      {"position where the right break stands removes the left one", At(10, 5), At(15), {150}, 15, 0, ""},
      {"negative position removes the left break", At(10, 5), At(-1), {150}, 15, 0, "P"},
      {"size 0 puts the right break on the left one", At(10, 5), [](TColumnBreaks& b) { b.SetSize(0); },
       {100, 100}, 10, 0, "SPP"},
      {"size -1 removes the right break silently", At(10, 5), [](TColumnBreaks& b) { b.SetSize(-1); }, {100},
       10, 0, ""},
      {"size that stands already does nothing", At(10, 5), [](TColumnBreaks& b) { b.SetSize(5); }, {100, 150},
       10, 5, ""},
      {"size 0 on one break adds none", At(10), [](TColumnBreaks& b) { b.SetSize(0); }, {100}, 10, 0, ""},
      {"clearing repaints, tells, removes", At(10, 5), [](TColumnBreaks& b) { b.ClearArrows(); }, {}, 0, 0,
       "PSC"},
  };
  // Each case is checked in its own editor through Check.
  for (const Case& c : cases) Check(c);
}

// Two breaks at one place: the second in the list is the left and the right one, so setting the
// first tells nothing.
TEST(ColumnBreaks, CoincidingBreaks) {
  // SetSize(0) after SetSize(5) puts the right break onto the left one at pixel 100; the cases
  // below start from this overlap.
  const TAction together = [](TColumnBreaks& b) {
    b.SetPosition(10);
    b.SetSize(5);
    b.SetSize(0);
  };
  const Case cases[] = {
      {"both remain and read as one column", together, None, {100, 100}, 10, 0, ""},
      {"size -1 then removes the second", together, [](TColumnBreaks& b) { b.SetSize(-1); }, {100}, 10, 0, ""},
      {"size 3 moves the second", together, [](TColumnBreaks& b) { b.SetSize(3); }, {100, 130}, 10, 3, "PSS"},
      {"a press on them drags the second", together,
       [](TColumnBreaks& b) {
         // The press lands on both coinciding breaks and takes the second. Dragging to 121 snaps
         // to 120, so size becomes 12 - 10 = 2.
         b.Press(100);
         b.DragTo(121);
         b.Release(121);
       },
       {100, 120}, 10, 2, "SSSS"},
      {"the right break dropped onto the left one goes", At(10, 5),
       [](TColumnBreaks& b) {
         // The right break dragged from 150 to 104 snaps to 100, onto the left break, and is
         // removed on release.
         b.Press(150);
         b.DragTo(104);
         b.Release(104);
       },
       {100}, 10, 0, "SPP"},
      {"the left break dropped onto the right one goes, and the one left is reported", At(10, 5),
       [](TColumnBreaks& b) {
         // The left break carried from 100 onto 150 is removed, and the break that stays, at
         // column 15, becomes the position with size 0.
         b.Press(100);
         b.DragTo(140);
         b.DragTo(150);
         b.Release(150);
       },
       {150}, 15, 0, "PPPPP"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ColumnBreaks, PressesPlaceOrMoveBreaks) {
  // With no break, a press at 0 adds one at pixel 0, column 0.
  const TAction atZero = [](TColumnBreaks& b) { b.Press(0); };
  // Two breaks at pixels 100 and 160: position 10, size 6.
  const TAction twoBreaks = [](TColumnBreaks& b) {
    b.SetPosition(10);
    b.SetSize(6);
  };
  // Builds a single-press action for pixel x.
  const auto press = [](int x) { return [x](TColumnBreaks& b) { b.Press(x); }; };
  // For the cases between the breaks: 121 snaps to 120, which is 20 from 100 and 40 from 160, so
  // the left break moves and the size becomes 16 - 12 = 4. 130 is 30 from both breaks, so the
  // second moves and the size becomes 13 - 10 = 3.
  const Case cases[] = {
      {"first press adds a break", None, press(33), {30}, 3, 0, "PP"},
      {"14 beside a break at 0 snaps to 10", atZero, press(14), {0, 10}, 0, 1, "SS"},
      {"15 snaps to 10 as well", atZero, press(15), {0, 10}, 0, 1, "SS"},
      {"16 snaps to 20", atZero, press(16), {0, 20}, 0, 2, "SS"},
      {"a press left of the only break adds the left one", At(10), press(52), {100, 50}, 5, 5, "PP"},
      {"the only break's own column adds nothing", At(10), press(103), {100}, 10, 0, ""},
      {"right of both moves the right one", twoBreaks, press(200), {100, 200}, 10, 10, "SSS"},
      {"left of both moves the left one", twoBreaks, press(50), {50, 160}, 5, 11, "PPP"},
      {"between, the nearer moves", twoBreaks, press(121), {120, 160}, 12, 4, "PPP"},
      {"between at equal distance the second moves", twoBreaks, press(130), {100, 130}, 10, 3, "SSS"},
      {"a snapped press on a break does nothing", twoBreaks, press(102), {100, 160}, 10, 6, ""},
      {"a press exactly on a break only starts dragging", twoBreaks, press(160), {100, 160}, 10, 6, ""},
      {"dragging moves the break column by column", twoBreaks,
       [](TColumnBreaks& b) {
         // The press exactly at 160 grabs the right break. The release at 183 snaps to 180, so the
         // size becomes 18 - 10 = 8.
         b.Press(160);
         b.DragTo(177);
         b.Release(183);
       },
       {100, 180}, 10, 8, "SSSSS"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ColumnBreaks, DoubleClickRemovesABreakWithinThreePixels) {
  struct ClickCase {
    int X;
    std::vector<int> Pixels;
    std::string Events;
    std::vector<int> Strips;  // painted again
  };
  // 103 and 97 are 3 pixels from the break at 100 and remove it, repainting the strip at 100. 104
  // and 96 are 4 away and change nothing.
  const ClickCase cases[] = {
      {103, {160}, "PPS", {100}}, {97, {160}, "PPS", {100}}, {104, {100, 160}, "", {}}, {96, {100, 160}, "", {}}};
  for (const ClickCase& c : cases) {
    TEditor editor;
    editor.Breaks.SetPosition(10);
    editor.Breaks.SetSize(6);
    editor.Forget();
    // The first press of a double click acts as a single press: beside a break it snaps onto it.
    editor.Breaks.Press(c.X);
    editor.Breaks.Release(c.X);
    // DoubleClick is expected to answer true exactly in the cases that record events, that is,
    // where a break goes.
    EXPECT_EQ(editor.Breaks.DoubleClick(c.X), c.Events != "") << c.X;
    EXPECT_EQ(editor.Pixels(), c.Pixels) << c.X;
    EXPECT_EQ(editor.Host.Events, c.Events) << c.X;
    EXPECT_EQ(editor.Host.Strips, c.Strips) << c.X;
  }
}

TEST(ColumnBreaks, ScrollingKeepsColumnsInTheText) {
  TEditor editor;
  editor.Breaks.SetPosition(10);
  editor.Breaks.SetSize(5);
  editor.Forget();
  // Scrolling by 3 columns of 10 pixels sets the origin to -30. The breaks move 30 pixels left on
  // the screen, while position and size, counted in text columns, stay the same and no
  // notification comes.
  ASSERT_TRUE(editor.Breaks.ScrollTo(3));
  EXPECT_EQ(editor.Breaks.TextOrigin(), -30);
  EXPECT_EQ(editor.Pixels(), (std::vector<int>{70, 120}));
  EXPECT_EQ(editor.Breaks.Position(), 10);
  EXPECT_EQ(editor.Breaks.Size(), 5);
  EXPECT_EQ(editor.Host.Events, "");

  editor.Breaks.SetPosition(12);  // column 12 of the text stands at 90 on the screen
  EXPECT_EQ(editor.Pixels(), (std::vector<int>{90, 120}));
  editor.Breaks.Press(33);        // on the screen's column 3, the text's column 6
  EXPECT_EQ(editor.Breaks.Position(), 6);

  // Back at origin 0, the left break at text column 6 stands at 60, and the right one, at screen
  // 120 (text column 15), stands at 150. Size is 15 - 6 = 9.
  ASSERT_TRUE(editor.Breaks.ScrollTo(0));
  EXPECT_EQ(editor.Pixels(), (std::vector<int>{60, 150}));
  EXPECT_EQ(editor.Breaks.Position(), 6);
  EXPECT_EQ(editor.Breaks.Size(), 9);
}

// With width 0, both presses snap to 0, so the second lands on the first break and one break
// remains. ScrollTo refuses, and the origin stays 0.
TEST(ColumnBreaks, WithoutAWidthNothingDividesByZero) {
  TEditor editor;
  editor.Breaks.CharWidth = 0;
  editor.Breaks.Press(37);
  editor.Breaks.Press(58);
  EXPECT_EQ(editor.Pixels(), (std::vector<int>{0}));
  EXPECT_EQ(editor.Breaks.Position(), 0);
  EXPECT_EQ(editor.Breaks.Size(), 0);
  EXPECT_FALSE(editor.Breaks.ScrollTo(4));
  EXPECT_EQ(editor.Breaks.TextOrigin(), 0);
}

}  // namespace

// The controls of a layered dialog: the image a button shows for its state,
// the progress bar's range, and the renders they ask their dialog for.
#include <gtest/gtest.h>

#include <memory>

#include "support/launcher_test.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui/translucent_progress_bar.h"

namespace {

// Picture resources of one size that the program carries.
constexpr int kNormal = 220;
constexpr int kDisabled = 223;
constexpr int kHover = 221;
constexpr int kPressed = 222;
constexpr int kSelected = 163;
// The test treats this id as one with no picture behind it: each case naming it expects the same
// result as an id of 0, either a fallback to kNormal or, in the normal slot, a refused load.
constexpr int kMissing = 9999;

// A concrete dialog with nothing of its own: no companion and no child controls, while
// OnControlClicked keeps the last sender so a test can see which control a click reached.
class PlainDialog : public CTranslucentDialog {
 public:
  PlainDialog() : CTranslucentDialog(1, 2, L"PNG") {}
  void OnControlClicked(CTranslucentWnd* sender) override { clicked = sender; }
  CTranslucentWnd* clicked = nullptr;

 protected:
  std::unique_ptr<CStandardDialog> NewCompanionDialog() override { return nullptr; }
  void SetUpChildControls() override {}
};

class TranslucentControlsTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // The button is placed after loading, so Place's 40 by 20 replaces the size the load gave it;
    // once added to the dialog it gets the dialog's mouse routing, and its render requests land in
    // m_dialog's count.
    ASSERT_TRUE(m_button.LoadStateImages({kNormal, kDisabled, kHover, kPressed, kSelected}, L"PNG"));
    m_button.Place({100, 100, 40, 20});
    m_dialog.AddTranslucentWnd(&m_button);
  }
  PlainDialog m_dialog;
  CTranslucentButton m_button{1};
};

TEST_F(TranslucentControlsTest, ButtonImageFollowsItsState) {
  // Traced from the cases: disabled shows kDisabled only when that image loaded, else kNormal;
  // hover outranks disabled; a press shows kPressed only after a hover, and with no pressed image
  // it falls back to kNormal, not kHover.
  const struct {
    const char* name;
    bool enabled, hover, pressed, checkStyle;
    CTranslucentButton::Images images;
    int expected;
  } cases[] = {
      {"normal", true, false, false, false, {kNormal, kDisabled, kHover, kPressed, kSelected}, kNormal},
      {"disabled", false, false, false, false, {kNormal, kDisabled, kHover, kPressed, kSelected}, kDisabled},
      {"disabled without its image", false, false, false, false, {kNormal, 0, kHover, kPressed, kSelected}, kNormal},
      {"disabled image missing", false, false, false, false, {kNormal, kMissing, kHover, kPressed, kSelected}, kNormal},
      {"hover beats disabled", false, true, false, false, {kNormal, kDisabled, kHover, kPressed, kSelected}, kHover},
      {"hover and pressed", true, true, true, false, {kNormal, kDisabled, kHover, kPressed, kSelected}, kPressed},
      {"pressed before hover keeps normal", true, false, true, false, {kNormal, kDisabled, kHover, kPressed, kSelected}, kNormal},
      {"pressed without its image", true, true, true, false, {kNormal, kDisabled, kHover, 0, kSelected}, kNormal},
  };
  for (const auto& c : cases) {
    // A fresh button for each case, outside any dialog, so no state or image carries over from one
    // case to the next.
    CTranslucentButton button{2};
    ASSERT_TRUE(button.LoadStateImages(c.images, L"PNG")) << c.name;
    button.EnableWindow(c.enabled);
    if (c.hover) button.OnMouseHover();
    if (c.pressed) button.OnLButtonDown({1, 1});
    EXPECT_EQ(button.CurrentImage(), c.expected) << c.name;
  }
}

TEST_F(TranslucentControlsTest, ACheckButtonTogglesItsSelectedLookOnEachClick) {
  m_button.SetCheckStyle(true);
  // Each full click flips the selection: the first turns it on and shows kSelected, the second
  // turns it off. OnMouseLeave comes before each check, so the image compared is the resting look.
  for (bool expected : {true, false}) {
    m_button.OnLButtonDown({5, 5});
    m_button.OnLButtonUp({5, 5});
    m_button.OnMouseLeave();
    EXPECT_EQ(m_button.IsSelected(), expected);
    EXPECT_EQ(m_button.CurrentImage(), expected ? kSelected : kNormal);
  }
  // The click also reached the dialog through OnControlClicked.
  EXPECT_EQ(m_dialog.clicked, &m_button);
}

TEST_F(TranslucentControlsTest, LookChangesAskForOneRenderEachAndNoChangeAsksForNone) {
  CTranslucentProgressBar bar{3};
  m_dialog.AddTranslucentWnd(&bar);
  // Counts are taken relative to this start, so only the calls below are measured.
  const int start = m_dialog.RenderRequestCount();
  // Showing a control that is already shown, and placing it where it already is, change nothing,
  // so neither asks for a render.
  m_button.ShowWindow(true);  // visible already
  m_button.Place({100, 100, 40, 20});
  EXPECT_EQ(m_dialog.RenderRequestCount(), start);
  m_button.ShowWindow(false);
  EXPECT_EQ(m_dialog.RenderRequestCount(), start + 1);
  EXPECT_TRUE(bar.SetPos(0.5f));
  EXPECT_EQ(m_dialog.RenderRequestCount(), start + 2);
  // 1.2 and -0.1 are both refused: SetPos returns false, the position stays 0.5 and no render is
  // asked for.
  for (float refused : {1.2f, -0.1f}) EXPECT_FALSE(bar.SetPos(refused)) << refused;
  EXPECT_FLOAT_EQ(bar.GetPos(), 0.5f);
  EXPECT_EQ(m_dialog.RenderRequestCount(), start + 2);
}

TEST_F(TranslucentControlsTest, HiddenControlsTakeNoMouse) {
  // 110,110 lies inside the button's 100..140 by 100..120 rectangle, so the dialog routes the move
  // to it and it shows kHover.
  m_dialog.OnMouseMove({110, 110});
  EXPECT_EQ(m_button.CurrentImage(), kHover);
  // The leave clears the hover first; once hidden, the button takes no move, press or release, so
  // no click is reported and its image stays kNormal.
  m_dialog.OnMouseLeave();
  m_button.ShowWindow(false);
  m_dialog.OnMouseMove({110, 110});
  m_dialog.OnLButtonDown({110, 110});
  m_dialog.OnLButtonUp({110, 110});
  EXPECT_EQ(m_dialog.clicked, nullptr);
  EXPECT_EQ(m_button.CurrentImage(), kNormal);
}

TEST_F(TranslucentControlsTest, ButtonTakesItsNormalImagesSizeOrNothingAtAll) {
  CTranslucentButton sized{3};
  sized.Place({10, 20, 40, 30});
  ASSERT_TRUE(sized.LoadStateImages({kNormal, kDisabled, kHover}, L"PNG"));
  // Loading sizes the button to its kNormal picture, 147 by 62, replacing the placed 40 by 30
  // while left 10 and top 20 stay.
  EXPECT_EQ(sized.Bounds(), (ui::Rect{10, 20, 147, 62}));

  const struct {
    const char* name;
    CTranslucentButton::Images images;
    const wchar_t* type;
  } refused[] = {
      {"no normal image", {0, kDisabled, kHover}, L"PNG"},
      {"normal image missing", {kMissing, kDisabled, kHover}, L"PNG"},
      {"not a picture type", {kNormal, kDisabled, kHover}, L"ICON"},
  };
  // Each refused load leaves the button with no image (0) and with its placed bounds; disabling
  // and hovering afterwards still show 0, since no state picture was kept.
  for (const auto& c : refused) {
    CTranslucentButton button{4};
    button.Place({10, 20, 40, 30});
    EXPECT_FALSE(button.LoadStateImages(c.images, c.type)) << c.name;
    EXPECT_EQ(button.CurrentImage(), 0) << c.name;
    EXPECT_EQ(button.Bounds(), (ui::Rect{10, 20, 40, 30})) << c.name;
    button.EnableWindow(false);
    button.OnMouseHover();
    EXPECT_EQ(button.CurrentImage(), 0) << c.name;
  }
}

}  // namespace

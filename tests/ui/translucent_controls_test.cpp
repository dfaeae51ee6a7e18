// The controls of a layered dialog: the image a button shows for its state,
// the progress bar's range, and the renders they ask their dialog for.
#include <gtest/gtest.h>

#include <memory>

#include "support/launcher_test.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui/translucent_progress_bar.h"

namespace {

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
    m_button.LoadImageList(L"PNG", {10, 11, 12, 13, 14});
    m_button.Place({100, 100, 40, 20});
    m_dialog.AddTranslucentWnd(&m_button);
  }
  PlainDialog m_dialog;
  CTranslucentButton m_button{1};
};

TEST_F(TranslucentControlsTest, ButtonImageFollowsItsState) {
  const struct {
    const char* name;
    bool enabled, hover, pressed, checkStyle;
    CTranslucentButton::Images images;
    int expected;
  } cases[] = {
      {"normal", true, false, false, false, {10, 11, 12, 13, 14}, 10},
      {"disabled", false, false, false, false, {10, 11, 12, 13, 14}, 11},
      {"disabled without its image", false, false, false, false, {10, 0, 12, 13, 14}, 10},
      {"hover beats disabled", false, true, false, false, {10, 11, 12, 13, 14}, 12},
      {"hover and pressed", true, true, true, false, {10, 11, 12, 13, 14}, 13},
      {"pressed before hover keeps normal", true, false, true, false, {10, 11, 12, 13, 14}, 10},
      {"pressed without its image", true, true, true, false, {10, 11, 12, 0, 14}, 10},
  };
  for (const auto& c : cases) {
    CTranslucentButton button{2};
    button.LoadImageList(L"PNG", c.images);
    button.EnableWindow(c.enabled);
    if (c.hover) button.OnMouseHover();
    if (c.pressed) button.OnLButtonDown({1, 1});
    EXPECT_EQ(button.CurrentImage(), c.expected) << c.name;
  }
}

TEST_F(TranslucentControlsTest, ACheckButtonTogglesItsSelectedLookOnEachClick) {
  m_button.SetCheckStyle(true);
  for (bool expected : {true, false}) {
    m_button.OnLButtonDown({5, 5});
    m_button.OnLButtonUp({5, 5});
    m_button.OnMouseLeave();
    EXPECT_EQ(m_button.IsSelected(), expected);
    EXPECT_EQ(m_button.CurrentImage(), expected ? 14 : 10);
  }
  EXPECT_EQ(m_dialog.clicked, &m_button);
}

TEST_F(TranslucentControlsTest, LookChangesAskForOneRenderEachAndNoChangeAsksForNone) {
  CTranslucentProgressBar bar{3};
  m_dialog.AddTranslucentWnd(&bar);
  const int start = m_dialog.RenderRequestCount();
  m_button.ShowWindow(true);  // visible already
  m_button.Place({100, 100, 40, 20});
  EXPECT_EQ(m_dialog.RenderRequestCount(), start);
  m_button.ShowWindow(false);
  EXPECT_EQ(m_dialog.RenderRequestCount(), start + 1);
  EXPECT_TRUE(bar.SetPos(0.5f));
  EXPECT_EQ(m_dialog.RenderRequestCount(), start + 2);
  for (float refused : {1.2f, -0.1f}) EXPECT_FALSE(bar.SetPos(refused)) << refused;
  EXPECT_FLOAT_EQ(bar.GetPos(), 0.5f);
  EXPECT_EQ(m_dialog.RenderRequestCount(), start + 2);
}

TEST_F(TranslucentControlsTest, HiddenControlsTakeNoMouse) {
  m_dialog.OnMouseMove({110, 110});
  EXPECT_EQ(m_button.CurrentImage(), 12);
  m_dialog.OnMouseLeave();
  m_button.ShowWindow(false);
  m_dialog.OnMouseMove({110, 110});
  m_dialog.OnLButtonDown({110, 110});
  m_dialog.OnLButtonUp({110, 110});
  EXPECT_EQ(m_dialog.clicked, nullptr);
  EXPECT_EQ(m_button.CurrentImage(), 10);
}

}  // namespace

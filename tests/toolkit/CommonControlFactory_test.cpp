/*
 * Tests that the control factory builds each listed class by name at its level and passes on the
 * id and rect. It also checks that the title and enabled arguments reach only the classes marked
 * for them in the table. One loop builds each case, holds it in a unique_ptr, and checks its
 * class, id, rect, enabled state and title. Update buttons are made only at panel level.
 */
#include "ControlTestKit.h"

#include <korinui/CDeviceCtrl.h>
#include <korinui/CGifPicture.h>
#include <korinui/CRadioButton.h>
#include <korinui/DownloadButton.h>
#include <korinui/MPicture.h>
#include <korinui/MText.h>
#include <korinui/UpgradeButton.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Level = ControlFactory::Level;

TEST(CommonControlFactory, EachNameBuildsItsClassWithTheTableArguments) {
  TestParent parent;
  struct Case {
    const wchar_t* name;
    Level level;
    std::function<bool(MControl*)> isClass;
    bool takesTitle;
    bool takesEnabled;
  };
  const Case cases[] = {
      {L"MText", Level::Window, [](MControl* c) { return dynamic_cast<MText*>(c); }, true, false},
      {L"MPicture", Level::Window, [](MControl* c) { return dynamic_cast<MPicture*>(c); }, false, true},
      {L"CGifPicture", Level::Window, [](MControl* c) { return dynamic_cast<CGifPicture*>(c); }, false, true},
      {L"MButton", Level::Window, [](MControl* c) { return dynamic_cast<MButton*>(c); }, true, true},
      {L"CImageButton", Level::Window, [](MControl* c) { return dynamic_cast<CImageButton*>(c); }, true, true},
      {L"CCheckButton", Level::Window, [](MControl* c) { return dynamic_cast<CCheckButton*>(c) && !dynamic_cast<CRadioButton*>(c); }, true, true},
      {L"CRadioButton", Level::Window, [](MControl* c) { return dynamic_cast<CRadioButton*>(c); }, true, true},
      {L"CDeviceCtrl", Level::Window, [](MControl* c) { return dynamic_cast<CDeviceCtrl*>(c); }, false, false},
      {L"UpgradeButton", Level::Panel, [](MControl* c) { return dynamic_cast<UpgradeButton*>(c); }, true, false},
      {L"DownloadButton", Level::Panel, [](MControl* c) { return dynamic_cast<DownloadButton*>(c); }, true, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MControl> control(
        ControlFactory::Create(c.level, &parent, c.name, 7, CRect(1, 2, 3, 4), L"Title", 1, 0));
    ASSERT_TRUE(control) << korinui::WideToUtf8(c.name);
    EXPECT_TRUE(c.isClass(control.get())) << korinui::WideToUtf8(c.name);
    EXPECT_EQ(control->GetControlID(), 7u);
    EXPECT_EQ(control->GetRect(), CRect(1, 2, 3, 4));
    EXPECT_EQ(control->IsEnabled(), c.takesEnabled ? 0 : 1) << korinui::WideToUtf8(c.name);
    auto* font = dynamic_cast<MControlFont*>(control.get());
    // Every listed class is also an MControlFont, which is where the title is read.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetTitle(), c.takesTitle ? L"Title" : L"") << korinui::WideToUtf8(c.name);
  }
  // The update buttons exist inside panels only.
  EXPECT_EQ(ControlFactory::Create(Level::Window, &parent, L"UpgradeButton", 7, CRect(), L"", 1, 1), nullptr);
}

}  // namespace

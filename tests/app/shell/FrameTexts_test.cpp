/*
 * Checks that the frame's visible texts follow the process-wide language: tab captions, the page
 * title, the tooltips of the close, minimize and website buttons, and the device-state line, both
 * when the frame is built and after RefreshTexts. Each Wording table holds the expected strings
 * for one language id. ExpectWording compares a frame against one table, given the connection
 * state, exit mode and selected tab. LanguageGuard puts the language back after each test. Other
 * tests pin the text-id lookup functions and show that texts and devices set through the frame's
 * accessors land in its controls.
 */
#include <gtest/gtest.h>

#include "korinui/MControlFont.h"

#include "FrameTestSupport.h"
#include "app/data/DescriptionTargets.h"
#include "korinui/CDeviceCtrl.h"
#include "korinui/MButton.h"
#include "korinui/MTabCtrl.h"
#include "korinui/MText.h"

using frametest::CreateFrameDialog;
using frametest::FrameDialog;
using frametest::LanguageGuard;

namespace {

// The shipped language files' wording of the frame's texts.
struct Wording {
  int language;
  // ExpectWording reads frame_tab::kCount entries by tab index, so each table needs five.
  std::vector<std::wstring> tabs;  // by tab index
  std::wstring minimize, website, closeToTray, closeExits, connected, notConnected;
};

const Wording kEnglish = {1033,
                          {L"Home", L"Key Assignment", L"Macros", L"Lighting", L"Settings"},
                          L"Minimize",
                          L"Website",
                          L"Minimize to tray",
                          L"Exit",
                          L"Keyboard connected",
                          L"No keyboard connected"};
const Wording kChinese = {2052,
                          {L"\u9996\u9875", L"\u6309\u952E\u8BBE\u7F6E", L"\u5B8F\u8BBE\u7F6E",
                           L"\u706F\u5149\u8BBE\u7F6E", L"\u7CFB\u7EDF\u8BBE\u7F6E"},
                          L"\u6700\u5C0F\u5316",
                          L"\u5B98\u65B9\u7F51\u7AD9",
                          L"\u6700\u5C0F\u5316\u5230\u6258\u76D8",
                          L"\u9000\u51FA",
                          L"\u952E\u76D8\u5DF2\u8FDE\u63A5",
                          L"\u672A\u68C0\u6D4B\u5230\u952E\u76D8"};

// The text of a frame text control.
CString TitleOf(const KeyboardFrame& frame, UINT id) {
  // A control that is missing or of another type yields "<missing>", which fails the comparison
  // readably instead of crashing.
  auto* text = dynamic_cast<MControlFont*>(frame.Control(id));
  return text ? text->GetTitle() : L"<missing>";
}

void ExpectWording(const KeyboardFrame& frame, const Wording& w, bool connected, int exitMode, int tab) {
  SCOPED_TRACE(w.language);
  for (int i = 0; i < frame_tab::kCount; ++i) EXPECT_EQ(frame.Tabs()->GetItemInfo(i)->text, w.tabs[i]) << i;
  // Tab 0, the device view, has an empty page title. Every other tab's title matches its caption
  // in these tables.
  EXPECT_EQ(frame.PageTitle()->GetTitle(), tab == 0 ? L"" : w.tabs[tab]);
  // Only exit mode 2 takes the exit wording; modes 0 and 1 take the tray wording, matching
  // FrameCloseTipText below.
  EXPECT_EQ(frame.Control(frame_id::kClose)->GetTooltip(), exitMode == 2 ? w.closeExits : w.closeToTray);
  EXPECT_EQ(frame.Control(frame_id::kMinimize)->GetTooltip(), w.minimize);
  EXPECT_EQ(frame.Control(frame_id::kWebsite)->GetTooltip(), w.website);
  EXPECT_EQ(frame.DeviceStateText()->GetTitle(), connected ? w.connected : w.notConnected);
}

}  // namespace

TEST(FrameTexts, BuiltInTheCurrentLanguage) {
  for (const Wording* w : {&kEnglish, &kChinese}) {
    // The guard lives for one iteration, so the language is set before the frame is built and
    // restored before the next language.
    LanguageGuard language(w->language);
    FrameDialog dlg;
    // It is set before Create because InitUI passes exitMode to frame.Create.
    dlg.exitMode = 2;
    ASSERT_NE(CreateFrameDialog(dlg), nullptr);
    // The device state starts with the connected wording until presence is known.
    ExpectWording(dlg.frame, *w, true, 2, 0);
    dlg.DestroyWindow();
  }
}

TEST(FrameTexts, LanguageSwitchReappliesEveryFrameText) {
  LanguageGuard language(2052);
  FrameDialog dlg;
  ASSERT_NE(CreateFrameDialog(dlg), nullptr);
  dlg.frame.ShowPageView(frame_tab::kLighting);
  // The arguments line up with ExpectWording's connected flag and exit mode.
  dlg.frame.RefreshTexts(false, 1);
  ExpectWording(dlg.frame, kChinese, false, 1, frame_tab::kLighting);

  // This switch needs no guard of its own, because the guard from the start of the test restores
  // the earlier language.
  SetCurrentLanguageId(1033);
  dlg.frame.RefreshTexts(false, 1);
  ExpectWording(dlg.frame, kEnglish, false, 1, frame_tab::kLighting);

  dlg.frame.Tabs()->SetSelectItem(frame_tab::kSettings);
  dlg.frame.RefreshTexts(true, 2);
  ExpectWording(dlg.frame, kEnglish, true, 2, frame_tab::kSettings);
  dlg.DestroyWindow();
}

TEST(FrameTexts, TextIdsOfTabItems) {
  struct Row {
    UINT item;
    int caption, title;
  };
  // Item 0 has a caption but no page title. Item 4 has text ids although the strip holds no item
  // 4. Item 6 maps to 0 for both.
  for (const Row& r : {Row{0, 50, 0}, Row{1, 51, 51}, Row{2, 52, 52}, Row{3, 53, 53}, Row{4, 55, 55},
                       Row{5, 56, 56}, Row{6, 0, 0}}) {
    EXPECT_EQ(FrameTabCaptionText(r.item), r.caption) << r.item;
    EXPECT_EQ(FramePageTitleText(r.item), r.title) << r.item;
  }
  EXPECT_EQ(FrameCloseTipText(0), 171);
  EXPECT_EQ(FrameCloseTipText(1), 171);
  EXPECT_EQ(FrameCloseTipText(2), 172);
}

TEST(FrameTexts, DescriptionTextsReachTheFrame) {
  FrameDialog dlg;
  ASSERT_NE(CreateFrameDialog(dlg), nullptr);
  ASSERT_NE(dlg.frame.Texts(), nullptr);
  ASSERT_NE(dlg.frame.Selector(), nullptr);
  dlg.frame.Texts()->SetCaptionText(L"ORVA 100");
  dlg.frame.Texts()->SetVersionText(L"Ver: 1.0.1");
  dlg.frame.Texts()->SetCopyrightText(L"(c) us");
  // The device is read back through DeviceSelectorControl, which shows that Selector and that
  // control share one list.
  dlg.frame.Selector()->AddDevice(L"ORVA 200", 0x2F5D, 0x0C20, 201, false);
  EXPECT_EQ(TitleOf(dlg.frame, frame_id::kCaption), L"ORVA 100");
  EXPECT_EQ(TitleOf(dlg.frame, frame_id::kVersion), L"Ver: 1.0.1");
  EXPECT_EQ(TitleOf(dlg.frame, frame_id::kCopyright), L"(c) us");
  CDeviceCtrl::DeviceEntry entry;
  ASSERT_TRUE(dlg.frame.DeviceSelectorControl()->GetDevice(0, &entry));
  EXPECT_EQ(entry.type, 201);
  EXPECT_EQ(entry.name, L"ORVA 200");
  dlg.DestroyWindow();
}

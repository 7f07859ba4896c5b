// The main window at the desktop's scale: its size on the display, every page
// drawn in place at 1.5 and 2, clicks at the display's pixels reaching the
// controls they land on, and a drop list opening beside its box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ControllerFixture.h"
#include "SecondXClient.h"
#include "SimLog.h"
#include "app/features/keys/KeyPage.h"
#include "app/features/lighting/LightingPage.h"
#include "app/shell/EntryPoint.h"
#include "korinui/CComboBoxList.h"
#include "korinui/DListBox.h"
#include "korinui/KeyFuncControl.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MComboBox.h"
#include "korinui/MTabCtrl.h"
#include "korinui/Painter.h"
#include "base/TextCodec.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

class WindowScale : public ControllerTest, public ::testing::WithParamInterface<double> {
 protected:
  ~WindowScale() override {
    if (dlg_) dlg_->Close();
    dlg_.reset();
    win::SetScale(1.0);
  }
  void Open(double scale) {
    if (dlg_) {
      dlg_->Close();
      dlg_.reset();
    }
    // As the program starts: the scale comes from the environment.
    char text[16];
    std::snprintf(text, sizeof text, "%g", scale);
    env_.Set("KEYSTREL_SCALE", std::string(text));
    StartWindowSystem();
    ASSERT_EQ(win::Scale(), scale);
    OpenWindow();
    auto* modes = dynamic_cast<DListBox*>(dlg_->GetControl(LightingPage::kModeList));
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(PumpUntil([modes] { return modes->GetItemCount() > 0; }));
    Settle();
  }
  void ShowTab(int tab) {
    dlg_->frame_.Tabs()->SetSelectItem(tab);
    Settle();
  }
  // The whole window as it is drawn now, at the window's scale.
  std::unique_ptr<Painter> Picture() { return dlg_->GetPaintManager().PaintBuffer(CRect(0, 0, 1200, 720)); }
  template <typename T>
  T* Control(UINT id) {
    return dynamic_cast<T*>(dlg_->GetControl(id));
  }
};

// How far a picture at `scale`, averaged down to one pixel per unit, is from
// the picture at 1: the mean channel difference and the share of pixels off by
// more than a quarter of the range (something misplaced or missing).
struct Difference {
  double mean = 0;
  double farShare = 0;
};
Difference Compare(const Painter& one, const Painter& big, const CRect& skip) {
  const double s = big.Scale();
  const auto* a = reinterpret_cast<const unsigned char*>(one.Pixels());
  const auto* b = reinterpret_cast<const unsigned char*>(big.Pixels());
  double total = 0;
  long far = 0, count = 0;
  for (int y = 0; y < one.Height(); ++y)
    for (int x = 0; x < one.Width(); ++x) {
      if (skip.PtInRect(CPoint(x, y))) continue;
      const int x0 = static_cast<int>(x * s), x1 = std::max(x0 + 1, static_cast<int>(std::ceil((x + 1) * s)));
      const int y0 = static_cast<int>(y * s), y1 = std::max(y0 + 1, static_cast<int>(std::ceil((y + 1) * s)));
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) sum += b[static_cast<size_t>(yy) * big.Stride() + xx * 4 + c];
        const double mean = sum / ((y1 - y0) * (x1 - x0));
        const double d = std::fabs(mean - a[static_cast<size_t>(y) * one.Stride() + x * 4 + c]);
        total += d;
        worst = std::max(worst, static_cast<int>(d));
      }
      far += worst > 64;
      ++count;
    }
  return {total / (count * 3.0), double(far) / count};
}

}  // namespace

TEST_P(WindowScale, EveryPageAtTheScaleLooksLikeThePageAtOne) {
  const double scale = GetParam();
  bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  const int tabs[] = {frame_tab::kKeys, frame_tab::kMacros, frame_tab::kLighting, frame_tab::kSettings,
                      frame_tab::kHome};
  std::vector<std::unique_ptr<Painter>> plain;
  Open(1.0);
  for (int tab : tabs) {
    ShowTab(tab);
    plain.push_back(Picture());
  }
  Open(scale);
  std::vector<std::unique_ptr<Painter>> scaled;
  for (int tab : tabs) {
    ShowTab(tab);
    scaled.push_back(Picture());
    ASSERT_NE(scaled.back(), nullptr);
    EXPECT_EQ(scaled.back()->PixelWidth(), std::lround(1200 * scale));
    EXPECT_EQ(scaled.back()->PixelHeight(), std::lround(720 * scale));
  }
  // The lighting preview moves on its own: its frame is not compared.
  const CRect preview = Control<MControl>(LightingPage::kKeyboard)->GetRect();
  for (size_t i = 0; i < plain.size(); ++i) {
    const Difference d = Compare(*plain[i], *scaled[i], tabs[i] == frame_tab::kLighting ? preview : CRect());
    EXPECT_LT(d.mean, 6.0) << "tab " << tabs[i];
    EXPECT_LT(d.farShare, 0.02) << "tab " << tabs[i];
  }
}

TEST_P(WindowScale, ClicksAtTheDisplaysPixelsReachTheControlsAndTheListOpensBesideItsBox) {
  const double scale = GetParam();
  bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  Open(scale);
  if (win::VideoDriver() != "x11") GTEST_SKIP() << "needs an X display";
  xclient::SecondXClient x;
  ASSERT_TRUE(x.Connected());
  xclient::SecondXClient::Geometry at;
  ASSERT_TRUE(PumpUntil([&] { return x.FindWindow(base::WideToUtf8(kAppName), at); }));
  EXPECT_EQ(at.width, std::lround(1200 * scale));
  EXPECT_EQ(at.height, std::lround(720 * scale));
  // The middle of a logical rectangle of the window, in the display's pixels.
  auto clickOn = [&](CRect r) {
    ASSERT_TRUE(TakesInputAgain());
    x.Click(at.x + static_cast<int>(std::lround((r.left + r.right) / 2.0 * scale)),
            at.y + static_cast<int>(std::lround((r.top + r.bottom) / 2.0 * scale)));
    win::PumpFor(150);
  };

  // A key of the on-screen keyboard, then the picker's "B" for it: uploaded.
  auto* keyboard = Control<KeyboardCtrl>(KeyPage::kKeyboard);
  auto* picker = Control<KeyFuncControl>(KeyPage::kPicker);
  ASSERT_TRUE(keyboard && picker);
  ASSERT_EQ(dlg_->frame_.SelectedTab(), frame_tab::kKeys);
  clickOn(keyboard->GetKeyScreenRect(30));
  const DWORD key = keyboard->GetKeyItemsCopy()[30].keyValue;
  EXPECT_TRUE(PumpUntil([&] { return keyboard->GetCurrentKeyValue() == key; }));
  int b = -1;
  for (int i = 0; i < picker->GetItemCount(); ++i)
    if (picker->GetItem(i).desc == L"B") b = i;
  ASSERT_GE(b, 0);
  const size_t before = LogLines(LogPath(), "feature").size();
  clickOn(picker->GetItemRect(b));
  Settle();
  EXPECT_GT(LogLines(LogPath(), "feature").size(), before) << "the key map upload";

  // The tab strip.
  MTabCtrl* strip = dlg_->frame_.Tabs();
  for (int tab : {frame_tab::kLighting, frame_tab::kMacros, frame_tab::kKeys, frame_tab::kLighting}) {
    clickOn(strip->GetItemInfo(tab)->rect);
    EXPECT_TRUE(PumpUntil([&] { return dlg_->frame_.SelectedTab() == tab; })) << "tab " << tab;
    Settle();
  }
  // An entry of the mode list.
  auto* modes = Control<DListBox>(LightingPage::kModeList);
  for (int row : {2, 0}) {
    clickOn(modes->GetItemRect(row));
    EXPECT_TRUE(PumpUntil([&] { return modes->GetCurSel() == row; })) << "mode row " << row;
    Settle();
  }
  // The slot box's list: beside the box, at the display's pixels, and its entry.
  clickOn(modes->GetItemRect(modes->FindItemData(9)));  // a user-light mode shows the slot box
  Settle();
  auto* slot = Control<MComboBox>(LightingPage::kSlot);
  ASSERT_TRUE(PumpUntil([&] { return slot->IsVisible() && slot->IsEnabled(); }));
  clickOn(slot->GetRect());
  ASSERT_TRUE(PumpUntil([&] { return slot->IsDropped(); }));
  HWND list = slot->GetDropWindow()->GetSafeHwnd();
  const CRect listRect = win::GetWindowRect(list);
  const CPoint boxBottomLeft = win::ClientToScreen(dlg_->GetSafeHwnd(), CPoint(slot->GetRect().left, slot->GetRect().bottom));
  EXPECT_EQ(listRect.left, boxBottomLeft.x);
  EXPECT_NEAR(listRect.top, boxBottomLeft.y, 2);
  xclient::SecondXClient::Geometry drop;
  const CPoint inside((listRect.left + listRect.right) / 2, (listRect.top + listRect.bottom) / 2);
  ASSERT_TRUE(PumpUntil([&] {
    return x.WindowAt(static_cast<int>(std::lround(inside.x * scale)), static_cast<int>(std::lround(inside.y * scale)),
                      drop) && drop.height < at.height;
  }));
  EXPECT_NEAR(drop.x, std::lround(listRect.left * scale), 1);
  EXPECT_NEAR(drop.y, std::lround(listRect.top * scale), 1);
  EXPECT_NEAR(drop.width, std::lround(listRect.Width() * scale), 1);
  const int rowHeight = slot->GetListItemHeight();
  x.Click(drop.x + drop.width / 2, drop.y + static_cast<int>(std::lround(rowHeight * 1.5 * scale)));
  EXPECT_TRUE(PumpUntil([&] { return !slot->IsDropped(); }));
  EXPECT_EQ(slot->GetCurSel(), 1);
}

namespace {
std::string ScaleName(const ::testing::TestParamInfo<double>& scale) {
  return scale.param == 1.0 ? "One" : scale.param == 1.5 ? "OneAndAHalf" : "Two";
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Scales, WindowScale, ::testing::Values(1.0, 1.5, 2.0), ScaleName);

namespace {
class DesktopResources : public ControllerTest {
 protected:
  ~DesktopResources() override {
    if (dlg_) dlg_->Close();
    dlg_.reset();
    win::SetScale(1.0);
  }
};
}  // namespace

// As a GNOME, KDE or Xfce session on X11 says it: Xft.dpi 192 in the X resources.
TEST_F(DesktopResources, XftDpi192GivesAWindowOf2400By1440) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  env_.Set("KEYSTREL_SCALE", std::nullopt).Set("GDK_SCALE", std::nullopt);
  xclient::SecondXClient x;
  ASSERT_TRUE(x.Connected());
  x.SetResources("Xft.dpi:\t192\n");
  StartWindowSystem();
  x.SetResources("");
  ASSERT_EQ(win::Scale(), 2.0);
  OpenWindow();
  xclient::SecondXClient::Geometry at;
  ASSERT_TRUE(PumpUntil([&] { return x.FindWindow(base::WideToUtf8(kAppName), at); }));
  EXPECT_EQ(at.width, 2400);
  EXPECT_EQ(at.height, 1440);
}

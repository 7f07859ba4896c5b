/*
 * Exercises PaintManager and the MRender helpers. Without a window, the tests check that images
 * are cached by name, that fonts are looked up under a global font name, and that fontconfig keeps
 * one copy of each program font. Inside a real 200 by 120 dialog from the PaintManagerWindow
 * fixture, they check painting of strip frames, a nine-grid frame and the border, clipping to an
 * update rectangle, timer ids, window and animation timers, dumping the painted window to a PNG,
 * and the progress overlay. Controls are created with new, given the manager, and registered
 * through AddControl.
 */
#include "ToolkitFixture.h"

#include <korinui/MRender.h>
#include <korinui/TextCodec.h>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Colour channels within 1 of `want` (alpha stacking rounds), alpha at least 0xFE.
::testing::AssertionResult Near(ARGB got, ARGB want) {
  // Only the blue, green and red bytes are compared, each within 1 either way: 0xFE575858 against
  // 0xFE575757 passes.
  for (int shift : {0, 8, 16}) {
    int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
    if (a - b > 1 || b - a > 1) return ::testing::AssertionFailure() << std::hex << got << " vs " << want;
  }
  // Alpha is checked on its own, because stacked alpha can end at 0xFE rather than 0xFF.
  if ((got >> 24) < 0xFE) return ::testing::AssertionFailure() << std::hex << got << " alpha";
  return ::testing::AssertionSuccess();
}

constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A control that draws frame `frame` of the 4-frame strip.
class StripControl : public MControlFont {
 public:
  // frame_ picks which frame of the strip loaded in InitControl is drawn into the control's
  // rectangle.
  StripControl(MObject* p, UINT id, CRect r, int frame) : MControlFont(p, id, r), frame_(frame) {}
  void InitControl(PaintManager*) override { SetImage(L"strip4.png", 4); }
  void DrawControl(HDC& hdc, CRect) override { DrawImageFrameIndex(hdc, frame_, rect_); }

 private:
  int frame_;
};

class NineGridControl : public MControl {
 public:
  using MControl::MControl;
  void DrawControl(HDC& hdc, CRect) override {
    // The image is fetched through the manager on each draw. A missing file yields null and
    // nothing is drawn.
    ImgResInfo* info = manager_->AddImgResInfo(L"frame9.png", 1);
    if (info) MRender::DrawImageFrame(*hdc, info->image.get(), rect_, 0, 0, 9, 9, 3);
  }
};

TEST(PaintManagerImages, FirstFrameCountWins) {
  UseFixtureSkin();
  PaintManager pm;
  ImgResInfo* a = pm.AddImgResInfo(L"strip4.png", 4);
  ASSERT_NE(a, nullptr);
  // A frame width of 10 with 4 frames means the strip is 40 pixels wide.
  EXPECT_EQ(a->frameWidth, 10);
  EXPECT_EQ(a->height, 6);
  // A second request with another frame count gets the cached entry unchanged: frames stays 4 and
  // frameWidth stays 10, not 20.
  ImgResInfo* b = pm.AddImgResInfo(L"strip4.png", 2);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->frameWidth, 10);
  EXPECT_EQ(b->frames, 4);
  EXPECT_EQ(pm.AddImgResInfo(L"missing.png", 1), nullptr);
  EXPECT_EQ(pm.AddImgResInfo(L"missing.png", 1), nullptr);  // a failure is not cached
}

TEST(PaintManagerFonts, GlobalFontNamePicksTheFamily) {
  PaintManager pm;
  // The font name is global to Manager, so it is saved here and restored at the end to keep it
  // from reaching other tests.
  CString saved = Manager::GetFontName();
  Manager::SetFontName(L"DejaVu Sans");
  // With a global name set, the lookup yields that family even though another one was asked for.
  const FontFamily* f = pm.FindTempFont(L"Some Other Font");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, L"DejaVu Sans");
  Manager::SetFontName(L"No Such Family Here");
  // An unknown global name makes the lookup fail even for a family that is installed.
  EXPECT_EQ(pm.FindTempFont(L"DejaVu Sans"), nullptr);
  Manager::SetFontName(saved);
}

TEST(PaintManagerFonts, AProgramFontAddedByEveryWindowIsAddedOnce) {
  // Every window's start adds the program's fonts; fontconfig must not keep
  // a copy per window (memory grew with every dialog opened).
  const std::string path = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";  // fonts-open-sans
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  const std::wstring file = korinui::Utf8ToWide(path);
  auto applicationFonts = [] {
    // FcSetApplication is fontconfig's set of fonts the program added itself, and nfont is its
    // size.
    FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    return set ? set->nfont : 0;
  };
  PaintManager first, second;
  ASSERT_TRUE(first.AddTempFont(L"Open Sans", file.c_str()));
  const int once = applicationFonts();
  EXPECT_GT(once, 0);
  ASSERT_TRUE(second.AddTempFont(L"Open Sans", file.c_str()));
  // Adding the same file again, from a second manager and then from the first, must leave
  // fontconfig's count where it was.
  ASSERT_TRUE(first.AddTempFont(L"Open Sans", file.c_str()));
  EXPECT_EQ(applicationFonts(), once);
  // The second manager still finds the family even though fontconfig kept no second copy of the
  // file.
  EXPECT_NE(second.FindTempFont(L"Open Sans"), nullptr);
}

TEST(MRenderHelpers, OriginPointAndAlphaColour) {
  struct Case { UINT h, v; CPoint expected; };
  // Each case traces a 20 by 10 item in a 100 by 50 area. h 1 with v 4 gives (40, 20), which is
  // (100-20)/2 and (50-10)/2. h 2 with v 8 gives the far corner (80, 40). The pair 3, 5 yields (0,
  // 0).
  const Case cases[] = {{0, 0, {0, 0}}, {1, 4, {40, 20}}, {2, 8, {80, 40}}, {3, 5, {0, 0}}};
  for (const auto& c : cases) EXPECT_EQ(MRender::GetOriginPoint(100, 50, 20, 10, c.h, c.v), c.expected);
  // The rectangle form adds the rectangle's top-left corner: 10 + 40 = 50 and 10 + 22 = 32.
  EXPECT_EQ(MRender::GetOriginPoint(CRect(10, 10, 110, 60), 20, 10, 1, 4), CPoint(50, 32));
  DWORD black = 0, grey = RGB(1, 1, 1);
  MRender::CheckAlphaColor(black);
  MRender::CheckAlphaColor(grey);
  // Pure black becomes RGB(0, 0, 1), while a colour that is not black is left as it was.
  EXPECT_EQ(black, RGB(0, 0, 1));
  EXPECT_EQ(grey, RGB(1, 1, 1));
}

class PaintManagerWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(CreateDialog(dlg, L"PaintTest", CRect(100, 100, 300, 220)), nullptr); }
  RecordingDialog dlg;
};

TEST_F(PaintManagerWindow, PaintsStripsNineGridAndBorder) {
  PaintManager& pm = dlg.GetPaintManager();
  for (int f = 0; f < 3; ++f) {
    // Three strips, 10 by 6 each, at x 10, 30 and 50 draw frames 0, 1 and 2. The checks at x 15,
    // 35 and 55 expect red, green and blue.
    auto* c = new StripControl(&dlg, 10 + f, CRect(10 + 20 * f, 10, 20 + 20 * f, 16), f);
    c->SetManager(&pm);
    pm.AddControl(1, c);
  }
  auto* nine = new NineGridControl(&dlg, 20, CRect(100, 40, 160, 80));
  nine->SetManager(&pm);
  pm.AddControl(1, nine);
  auto p = pm.PaintBuffer(pm.GetClientRect());
  ASSERT_TRUE(p);
  EXPECT_TRUE(Near(p->GetPixel(0, 0), 0xFE575757));     // border
  EXPECT_TRUE(Near(p->GetPixel(5, 5), 0xFE050505));     // back colour
  EXPECT_EQ(p->GetPixel(15, 12), kRed);
  EXPECT_EQ(p->GetPixel(35, 12), kGreen);
  EXPECT_EQ(p->GetPixel(55, 12), kBlue);
  // The 3-pixel corners stay unscaled (100 to 102 and 159), the edges are stretched along the 60
  // by 40 frame, and the centre fills the middle.
  EXPECT_EQ(p->GetPixel(100, 40), 0xFFFF00FF);  // corner unscaled
  EXPECT_EQ(p->GetPixel(102, 42), 0xFFFF00FF);
  EXPECT_EQ(p->GetPixel(159, 79), 0xFFFF00FF);
  EXPECT_EQ(p->GetPixel(130, 41), 0xFFFFFF00);  // top edge stretched
  EXPECT_EQ(p->GetPixel(101, 60), 0xFFFFFF00);  // left edge stretched
  EXPECT_EQ(p->GetPixel(130, 60), 0xFF00FFFF);  // centre
  // Column 161 lies past the frame's right edge at 160, so it shows the window's back colour.
  EXPECT_TRUE(Near(p->GetPixel(161, 60), 0xFE050505));  // outside the frame
}

TEST_F(PaintManagerWindow, PaintIsClippedToTheUpdateRectangle) {
  PaintManager& pm = dlg.GetPaintManager();
  auto* c = new StripControl(&dlg, 10, CRect(10, 10, 20, 16), 0);
  c->SetManager(&pm);
  pm.AddControl(1, c);
  // Only columns 0 to 14 are repainted, while the strip spans columns 10 to 19.
  auto p = pm.PaintBuffer(CRect(0, 0, 15, 200));
  EXPECT_EQ(p->GetPixel(12, 12), kRed);
  // A pixel outside the update rectangle stays 0, fully transparent.
  EXPECT_EQ(p->GetPixel(17, 12), 0u);  // outside the update: untouched
}

TEST_F(PaintManagerWindow, TimerIdsCountFrom17AndRefuseARunningPair) {
  PaintManager& pm = dlg.GetPaintManager();
  RecordingControl a(&dlg, 1, CRect(), nullptr), b(&dlg, 2, CRect(), nullptr);
  // SetTimer returns 1 when it starts, and ids are handed out per control and event pair, counting
  // up from 17.
  EXPECT_EQ(pm.SetTimer(&a, 1, 1000), 1u);
  EXPECT_EQ(pm.GetTimerId(&a, 1), 17u);
  // Starting a pair that is already running is refused with 0.
  EXPECT_EQ(pm.SetTimer(&a, 1, 1000), 0u);  // running
  EXPECT_EQ(pm.SetTimer(&b, 1, 1000), 1u);
  EXPECT_EQ(pm.GetTimerId(&b, 1), 18u);
  pm.KillTimer(&a, 1);
  // Killing the timer keeps its record, so the restart reuses 17 instead of taking 19.
  EXPECT_EQ(pm.SetTimer(&a, 1, 1000), 1u);  // restarted with its old id
  EXPECT_EQ(pm.GetTimerId(&a, 1), 17u);
  // The records are cleared before the stack controls a and b go out of scope.
  pm.ClearTimers();
}

TEST_F(PaintManagerWindow, WindowTimerReachesItsControl) {
  PaintManager& pm = dlg.GetPaintManager();
  auto* c = new RecordingControl(&dlg, 5, CRect(), nullptr);
  c->SetManager(&pm);
  pm.AddControl(1, c);
  // Event 7 fires every 10 ms, so 120 ms of pumping should reach the control several times.
  pm.SetTimer(c, 7, 10);
  korinui::win::PumpFor(120);
  EXPECT_GT(c->ticks.load(), 0);
  // Removing the control drops its timer record too, so the id lookup returns 0.
  pm.RemoveControl(c);  // the record goes with it
  EXPECT_EQ(pm.GetTimerId(c, 7), 0u);
}

TEST_F(PaintManagerWindow, AnimationTimerTicksVisibleRegisteredControls) {
  PaintManager& pm = dlg.GetPaintManager();
  auto* shown = new RecordingControl(&dlg, 5, CRect(0, 0, 10, 10), nullptr);
  auto* hidden = new RecordingControl(&dlg, 6, CRect(0, 0, 10, 10), nullptr);
  for (auto* c : {shown, hidden}) {
    c->SetManager(&pm);
    pm.AddControl(1, c);
    // SetRunTimer and AddMTimer register each control for the shared animation timer.
    c->SetRunTimer(1);
    c->repaintOnTick = true;  // repaint requests come from the timer thread
    c->AddMTimer();
  }
  // The hidden control stays registered, yet it must receive no ticks.
  hidden->SetVisible(0);
  dlg.ShowWindow(SW_SHOWNA);
  ASSERT_NE(dlg.SetMTimer(10), 0u);
  korinui::win::PumpFor(80);  // paints run while ticks request repaints
  EXPECT_GT(shown->ticks.load(), 0);
  // The 30 ms sleep gives the animation thread time to tick again after the removal, before the
  // timer is stopped.
  pm.RemoveControl(shown);  // no tick may reach a removed control
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  dlg.KillMTimer(pm.SetMTimer(10));
  // The hidden control is checked only after the timer has stopped, so no later tick can change
  // the count.
  EXPECT_EQ(hidden->ticks.load(), 0);
}

TEST_F(PaintManagerWindow, PaintedWindowIsDumpedUnderItsCaption) {
  auto dir = std::filesystem::temp_directory_path() / "korinui-dump-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The dump folder is taken from the environment, and it is set only while the window shows and
  // paints.
  setenv("KORINUI_DUMP_DIR", dir.c_str(), 1);
  dlg.ShowWindow(SW_SHOWNA);
  korinui::win::PumpFor(100);
  unsetenv("KORINUI_DUMP_DIR");
  // The file is named after the caption, and its size matches the 200 by 120 window.
  auto file = dir / "PaintTest.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  auto image = MImage::LoadFromFile(korinui::Utf8ToWide(file.string()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 200);
  EXPECT_EQ(image->Height(), 120);
}

TEST_F(PaintManagerWindow, ProgressStepsAndFade) {
  PaintManager& pm = dlg.GetPaintManager();
  // A target less than 6 ahead of the shown value appears at once: 0 jumps straight to 3.
  pm.SetProgress(3, L"Loading", CRect());
  EXPECT_EQ(pm.GetShownPercent(), 3);  // less than 6 ahead: jumps
  // A larger jump is not shown at once; the shown value climbs only while timers are pumped.
  pm.SetProgress(40, L"Loading", CRect());
  EXPECT_EQ(pm.GetShownPercent(), 3);
  korinui::win::PumpFor(30);
  int mid = pm.GetShownPercent();
  EXPECT_GT(mid, 3);
  // Counting from 3, the shown value passes 5, 7 and so on, so the difference is always even.
  EXPECT_EQ((mid - 3) % 2, 0);  // steps of 2
  korinui::win::PumpFor(400);
  EXPECT_EQ(pm.GetShownPercent(), 40);  // stops at the target
  // The overlay stays fully opaque while progress runs.
  EXPECT_EQ(pm.GetOverlayAlpha(), 255);
  pm.SetProgress(100, L"Done", CRect());
  korinui::win::PumpFor(600);
  EXPECT_EQ(pm.GetShownPercent(), 100);
  // Reaching 100 starts the fade.
  EXPECT_LT(pm.GetOverlayAlpha(), 255);  // fading
  korinui::win::PumpFor(1500);
  EXPECT_EQ(pm.GetOverlayAlpha(), 0);
  // Once alpha reaches 0, the shown percent resets to 0.
  EXPECT_EQ(pm.GetShownPercent(), 0);
}

}  // namespace

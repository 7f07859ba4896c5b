// The key profile following the application in front in the real window, on
// the test's X display: a second client maps application windows and sets the
// root's _NET_ACTIVE_WINDOW as a window manager does; the simulated keyboard's
// log shows the linked profile's key map going up, and the active one's after.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerFixture.h"
#include "SecondXClient.h"
#include "SimLog.h"
#include "app/data/ProfileDatabase.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "app/features/profiles/LinkAppDlg.h"
#include "app/features/profiles/ProfileListPanel.h"
#include "korinui/DListBox.h"
#include "korinui/MComboBox.h"
#include "korinui/Manager.h"
#include "korinui/Notify.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

constexpr size_t kUploadLines = 21;  // macro table (18) and key map (3)

class FollowApps : public ControllerTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    env_.Set("XDG_CURRENT_DESKTOP", std::nullopt).Set("WAYLAND_DISPLAY", std::nullopt);
    bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
    OpenWindow();
    list_ = dynamic_cast<DListBox*>(dlg_->GetControl(ProfileListPanel::kList));
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return list_->GetItemCount() == 3; }));
    Settle();
    second_ = static_cast<int>(list_->GetItemData(1));
    // Profile 2 gives A the function B, so its key map differs from profile 1's.
    KeyAssignmentRow row;
    row.profile = second_;
    row.key_code = 0x04;
    row.macro_type = 2;
    row.macro_value = 0x05;
    ASSERT_GT(ProfileDatabase::Instance().SaveKeyAssignment(row), 0);
  }
  // Waits for the next upload after `from` lines and returns its key-map data line.
  std::string NextKeyMap(size_t from) {
    EXPECT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() >= from + kUploadLines; }));
    const auto lines = LogLines(LogPath(), "feature");
    return lines.size() >= from + kUploadLines ? lines[from + kUploadLines - 2].substr(0, 8) : "";
  }
  // Chooses the entry of `label` in the link dialog and links, as soon as the
  // dialog shows (from inside its modal loop).
  void LinkWhenShown(const std::wstring& label, bool* done) {
    dlg_->RunOnUiThread([this, label, done] {
      for (MWindow* w : Manager::GetWindows())
        if (auto* link = dynamic_cast<LinkAppDlg*>(w); link && link->GetSafeHwnd()) {
          win::PumpFor(100);  // painted (and dumped) first
          const auto& choices = link->Choices();
          const auto it = std::find_if(choices.begin(), choices.end(),
                                       [&](const AppFollowFeature::Choice& c) { return c.label == label; });
          if (it == choices.end()) {
            ADD_FAILURE() << "not offered";
            link->OnMessage(LinkAppDlg::kClose, korinui::kNotifyClick, 0, 0);
          } else {
            EXPECT_TRUE(it->running);
            link->Apps()->SetCurSel(static_cast<int>(it - choices.begin()));
            link->OnMessage(LinkAppDlg::kLink, korinui::kNotifyClick, 0, 0);
          }
          *done = true;
          return;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      LinkWhenShown(label, done);
    });
  }
  // Links profile 2 to the entry of `label` through the link button's dialog.
  void LinkThroughTheDialog(const std::wstring& label) {
    ClickInWindow(list_->GetItemRect(1));  // select profile 2 (it becomes active: pick 1 again after)
    Settle();
    bool done = false;
    LinkWhenShown(label, &done);
    dlg_->OnMessage(ProfileListPanel::kLink, korinui::kNotifyClick, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
  }

  DListBox* list_ = nullptr;
  int second_ = 0;
  xclient::SecondXClient x_;
};

}  // namespace

TEST_F(FollowApps, TheLinkedProfileIsUploadedWhileItsApplicationIsInFrontOnX11) {
  ASSERT_TRUE(x_.Connected());
  const unsigned long paint = x_.OpenAppWindow("keystrel-paint", "KeystrelPaint");
  const unsigned long term = x_.OpenAppWindow("keystrel-term", "KeystrelTerm");
  LinkThroughTheDialog(L"KeystrelPaint");
  // Profile 1 active again, as the owner had it.
  ClickInWindow(list_->GetItemRect(0));
  Settle();
  auto* follow = dlg_->FindFeature<AppFollowFeature>();
  ASSERT_NE(follow, nullptr);
  EXPECT_TRUE(follow->Following());
  EXPECT_EQ(follow->WatchName(), "X11");
  EXPECT_EQ(follow->WatchProblem(), "");
  EXPECT_EQ(list_->GetItemText(1), L"Profile 2 [KeystrelPaint]");

  size_t before = LogLines(LogPath(), "feature").size();
  x_.SetActiveWindow(paint);
  EXPECT_EQ(NextKeyMap(before), "07 99 04");
  Settle();
  EXPECT_EQ(dlg_->FindFeature<KeyAssignmentFeature>()->KeyProfile(), second_);
  EXPECT_EQ(list_->GetCurData(), second_);  // the key tab follows
  EXPECT_NE(ProfileDatabase::Instance().GetActiveProfile(), second_);
  EXPECT_TRUE(win::IsWindowEnabled(dlg_->GetSafeHwnd())) << "no busy dialog";

  before = LogLines(LogPath(), "feature").size();
  x_.SetActiveWindow(term);
  EXPECT_EQ(NextKeyMap(before), "07 99 00");
  // Back and forth quickly: at most two more uploads, the last one the linked profile's.
  Settle();
  before = LogLines(LogPath(), "feature").size();
  for (int i = 0; i < 5; ++i) {
    x_.SetActiveWindow(paint);
    x_.SetActiveWindow(term);
  }
  x_.SetActiveWindow(paint);
  EXPECT_EQ(NextKeyMap(before), "07 99 04");
  Settle(3000);
  win::PumpFor(800);
  const auto lines = LogLines(LogPath(), "feature");
  ASSERT_LE(lines.size(), before + 2 * kUploadLines);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 8), "07 99 04");

  // Following off: the active profile comes back, and nothing follows.
  ASSERT_TRUE(follow->SetFollowing(false));
  Settle();
  before = LogLines(LogPath(), "feature").size();
  x_.SetActiveWindow(paint);
  win::PumpFor(500);
  EXPECT_EQ(LogLines(LogPath(), "feature").size(), before);
}

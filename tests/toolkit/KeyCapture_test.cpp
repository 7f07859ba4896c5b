// Keyboard capture for a recorder: keys become one message to the capturing
// window instead of key messages, the loss of the focus is told, and the
// capture ends with the call or with the window.
#include "ToolkitFixture.h"

#include <gtest/gtest.h>

namespace win = korinui::win;

namespace {

constexpr UINT kCaptured = 0x0676;

class KeyDialog : public RecordingDialog {
 public:
  struct Seen {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  LRESULT OnWindowMessage(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == kCaptured || msg == WM_KEYDOWN || msg == WM_KEYUP) seen.push_back({msg, w, l});
    return MDialog::OnWindowMessage(msg, w, l);
  }
  std::vector<Seen> seen;
};

TEST(KeyCapture, KeysGoToTheCapturingWindowAsOneMessageUntilItEnds) {
  KeyDialog dlg;
  HWND h = CreateDialog(dlg, L"Capture", CRect(0, 0, 200, 120));
  dlg.ShowWindow(SW_SHOW);
  win::PumpFor(100);
  ASSERT_TRUE(win::BeginKeyCapture(h, kCaptured));
  EXPECT_EQ(win::KeyCaptureWindow(), h);
  win::InjectKey(h, 'A', true);
  win::InjectKey(h, VK_RSHIFT, true);
  win::InjectKey(h, 'A', false);
  win::PumpFor(100);
  ASSERT_EQ(dlg.seen.size(), 3u);
  const struct {
    WPARAM kind;
    int usage;
  } expected[] = {{WM_KEYDOWN, 0x04}, {WM_KEYDOWN, 0xE5}, {WM_KEYUP, 0x04}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dlg.seen[i].msg, kCaptured) << i;
    EXPECT_EQ(dlg.seen[i].w, expected[i].kind) << i;
    EXPECT_EQ(dlg.seen[i].l & 0xFF, expected[i].usage) << i;
    EXPECT_EQ(dlg.seen[i].l & win::kKeyCaptureRepeat, 0) << i;
  }
  // Times ride in the high half and never go back.
  EXPECT_LE(dlg.seen[0].l >> 32, dlg.seen[2].l >> 32);

  win::EndKeyCapture();
  EXPECT_EQ(win::KeyCaptureWindow(), nullptr);
  dlg.seen.clear();
  win::InjectKey(h, 'B', true);
  win::InjectKey(h, 'B', false);
  win::PumpFor(100);
  ASSERT_FALSE(dlg.seen.empty());
  for (const auto& s : dlg.seen) EXPECT_NE(s.msg, kCaptured);
}

TEST(KeyCapture, TheWindowGoingEndsTheCapture) {
  auto dlg = std::make_unique<KeyDialog>();
  HWND h = CreateDialog(*dlg, L"Capture", CRect(0, 0, 200, 120));
  dlg->ShowWindow(SW_SHOW);
  ASSERT_TRUE(win::BeginKeyCapture(h, kCaptured));
  win::DestroyWindow(h);
  EXPECT_EQ(win::KeyCaptureWindow(), nullptr);
  EXPECT_FALSE(win::BeginKeyCapture(h, kCaptured));  // nothing to capture for
}

}  // namespace

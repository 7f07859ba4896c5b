/*
 * CreateOver builds the popup, OnInitDialog starts the animation timer and closes at once when
 * TaskFinished already set the flag, and InitUI places the loading picture one pixel inside the
 * square.
 */
#include "app/shell/WaitDlg.h"

#include "korinui/MControlFont.h"

namespace {
constexpr UINT kAnimationTickMs = 10;
}

bool WaitDlg::CreateOver(MWindow* parent) {
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  CRect rect(0, 0, kSize, kSize);
  if (parent) {
    const CRect around = parent->GetWindowRect();
    // Centres the 102-pixel square: a parent 1200 wide at left 0 gives left (1200 - 102) / 2 =
    // 549.
    const int left = around.left + (around.Width() - kSize) / 2;
    const int top = around.top + (around.Height() - kSize) / 2;
    rect = CRect(left, top, left + kSize, top + kSize);
  }
  if (!Create(owner, L"WaitDlg", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, rect)) return false;
  // Without a parent the window starts at the origin and is centred afterwards.
  if (!parent) CenterWindow();
  return true;
}

void WaitDlg::TaskFinished() {
  taskFinished_ = true;
  // Before the window exists only the flag is set, and OnInitDialog acts on it.
  if (GetSafeHwnd()) DoOK();
}

BOOL WaitDlg::OnInitDialog() {
  SetLayeredWindow(1);
  EnableWndDrag(1);
  MDialog::OnInitDialog();
  SetMTimer(kAnimationTickMs);
  // A task that ended before the window existed: close at the first message.
  if (taskFinished_) DoOK();
  return 1;
}

void WaitDlg::InitUI(CRect) {
  auto* animation = static_cast<MControlFont*>(
      CreateControl(L"CGifPicture", kIdAnimation, CRect(1, 1, kSize - 1, kSize - 1), L""));
  // Until the animated picture is available the first frame stands still.
  if (!animation)
    animation = static_cast<MControlFont*>(
        CreateControl(L"MPicture", kIdAnimation, CRect(1, 1, kSize - 1, kSize - 1), L""));
  if (animation) animation->SetImage(L"loading.gif", 1);
}

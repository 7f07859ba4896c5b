/*
 * Tests the dialog window class and the popup menu window: how a modal loop ends and what it
 * returns, which keys and presses the dialog handles itself, how focus and control notes reach
 * controls and the owner, and how a menu posts its command and closes. ClosingDialog starts a 20
 * ms timer in InitUI; when the timer fires, it records whether its owner is enabled and then ends
 * itself by one of three routes, so each ShowModal call returns on its own. MenuOwner collects the
 * lparam of each message 0x0721 it receives, the message number passed to each menu's Create, so
 * the menu tests can count the commands posted back.
 */
#include "ToolkitFixture.h"

#include <korinui/MenuWnd.h>

#include <gtest/gtest.h>

namespace win = korinui::win;

namespace {

// Posts a close request once the modal loop runs.
class ClosingDialog : public RecordingDialog {
 public:
  // These are the three routes out of the modal loop; ResultsOfTheCloseRoads expects them to
  // return 2, 1 and 0.
  enum class How { Cancel, Ok, CloseButton };
  How how = How::Cancel;
  bool ownerWasEnabled = true;
  void InitUI(CRect) override { SetTimer(1, 20); }
  LRESULT OnTimer(UINT id) override {
    // Only timer 1 is handled, and it is killed first so the close is requested only once.
    if (id != 1) return 0;
    KillTimer(1);
    // The owner is sampled while the loop still runs, before the dialog closes, so a disabled
    // owner is seen.
    if (HWND o = korinui::win::GetOwner(GetSafeHwnd())) ownerWasEnabled = korinui::win::IsWindowEnabled(o);
    if (how == How::Cancel) DoCancel();
    else if (how == How::Ok) DoOK();
    else PostMessageW(WM_CLOSE, 0, 0);
    return 0;
  }
};

// Each round builds a new dialog. After ShowModal returns, the handle is null, which shows that
// every route also destroys the window.
TEST(MDialogModal, ResultsOfTheCloseRoads) {
  struct Case { ClosingDialog::How how; UINT result; };
  for (const Case& c : {Case{ClosingDialog::How::Cancel, 2}, Case{ClosingDialog::How::Ok, 1},
                        Case{ClosingDialog::How::CloseButton, 0}}) {
    ClosingDialog dlg;
    dlg.how = c.how;
    ASSERT_NE(CreateDialog(dlg, L"Modal", CRect(0, 0, 100, 80)), nullptr);
    EXPECT_EQ(dlg.ShowModal(), c.result);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  }
}

// A dialog that was never created has no window to run, and ShowModal returns UINT(-1).
TEST(MDialogModal, NoWindowGivesMinusOne) {
  MDialog dlg;
  EXPECT_EQ(dlg.ShowModal(), static_cast<UINT>(-1));
}

TEST(MDialogModal, OwnerIsDisabledWhileModalAndEnabledAfter) {
  RecordingDialog owner;
  HWND o = CreateDialog(owner, L"Owner", CRect(0, 0, 200, 200));
  owner.ShowWindow(SW_SHOW);
  ClosingDialog child;
  ASSERT_NE(CreateDialog(child, L"Child", CRect(10, 10, 60, 60), o), nullptr);
  // The result is 2 because a ClosingDialog takes the Cancel route unless told otherwise.
  EXPECT_EQ(child.ShowModal(), 2u);
  EXPECT_FALSE(child.ownerWasEnabled);
  EXPECT_TRUE(win::IsWindowEnabled(o));
}

TEST(MDialogKeys, AltF4DoesNotClose) {
  RecordingDialog dlg;
  HWND h = CreateDialog(dlg, L"AltF4", CRect(0, 0, 100, 80));
  dlg.ShowWindow(SW_SHOW);
  win::InjectKey(h, VK_MENU, true);
  win::InjectKey(h, VK_F4, true);
  MSG msg;
  // Messages go through PreTranslateMessage before dispatch, as a modal loop does; at most 50 are
  // handled, so the loop ends even if messages keep coming.
  for (int i = 0; i < 50 && win::PeekMessage(&msg); ++i)
    if (!dlg.PreTranslateMessage(&msg)) win::DispatchMessage(&msg);
  win::InjectKey(h, VK_F4, false);
  win::InjectKey(h, VK_MENU, false);
  win::PumpFor(30);
  EXPECT_TRUE(win::IsWindow(h));
}

TEST(MDialogKeys, TabWrapsToTheFirstFocusableControl) {
  RecordingDialog dlg;
  HWND h = CreateDialog(dlg, L"Tabs", CRect(0, 0, 100, 80));
  PaintManager& pm = dlg.GetPaintManager();
  std::vector<RecordingControl*> cs;
  // Three controls: only ids 1 and 3 have tab stops, and the focus starts on the last one.
  for (UINT id = 1; id <= 3; ++id) {
    auto* c = new RecordingControl(&dlg, id, CRect(0, 0, 10, 10), nullptr);
    c->SetManager(&pm);
    c->SetTabStop(id != 2);
    pm.AddControl(1, c);
    cs.push_back(c);
  }
  pm.SetFocusControl(cs[2]);
  // A made-up WM_KEYDOWN for Tab is handed straight to PreTranslateMessage, which returns true
  // when it handled the key.
  MSG tab{h, WM_KEYDOWN, VK_TAB, 1, 0, {}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&tab));
  EXPECT_EQ(pm.GetFocusControl(), cs[0]);
  EXPECT_TRUE(dlg.PreTranslateMessage(&tab));
  EXPECT_EQ(pm.GetFocusControl(), cs[2]);  // the one without a tab stop is skipped
}

TEST(MDialogMouse, PressOnEmptyPlaceDragsTheWindow) {
  // Pressing at (20,20), moving to (50,60) and releasing shifts the window by (30,40) when
  // dragging is on: from (100,100) to (130,140).
  for (bool dragOn : {true, false}) {
    RecordingDialog dlg;
    HWND h = CreateDialog(dlg, L"Drag", CRect(100, 100, 300, 200));
    dlg.EnableWndDrag(dragOn);
    dlg.ShowWindow(SW_SHOW);
    win::PumpFor(20);
    win::InjectMouseMove(h, CPoint(20, 20));
    win::InjectMouseButton(h, CPoint(20, 20), false, true);
    win::PumpFor(20);
    win::InjectMouseMove(h, CPoint(50, 60));
    win::PumpFor(20);
    win::InjectMouseButton(h, CPoint(50, 60), false, false);
    win::PumpFor(20);
    CRect r = win::GetWindowRect(h);
    if (dragOn) EXPECT_EQ(r.TopLeft(), CPoint(130, 140));
    else EXPECT_EQ(r.TopLeft(), CPoint(100, 100));
  }
}

TEST(MDialogMouse, PressAndDoubleClickAfterALeaveReachTheControlUnderThePointer) {
  // A leave clears the hover; the next press or double click may come without a move.
  for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
    RecordingDialog dlg;
    std::vector<Event> log;
    HWND h = CreateDialog(dlg, L"Leave", CRect(100, 100, 300, 200));
    auto* c = new RecordingControl(&dlg, 7, CRect(10, 10, 60, 60), &log);
    c->SetManager(&dlg.GetPaintManager());
    // With SetDblClk(1), the control gets the double click as its own event, logged as "dbl".
    c->SetDblClk(1);
    dlg.GetPaintManager().AddControl(1, c);
    // SendMessage delivers each message before it returns, so hover and leave are already handled
    // when the log is cleared, and log[0] is whatever the press produced.
    win::SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    win::SendMessage(h, WM_MOUSELEAVE, 0, 0);
    log.clear();
    win::SendMessage(h, msg, MK_LBUTTON, MAKELPARAM(20, 20));
    win::SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    ASSERT_FALSE(log.empty()) << msg;
    EXPECT_EQ(log[0].what, msg == WM_LBUTTONDOWN ? "down" : "dbl");
  }
}

TEST(MDialogMouse, PressedControlIsToldItHasTheFocusAndTheOldOneThatItLostIt) {
  RecordingDialog dlg;
  HWND h = CreateDialog(dlg, L"Focus", CRect(100, 100, 300, 200));
  RecordingControl* c[2];
  for (int i = 0; i < 2; ++i) {
    c[i] = new RecordingControl(&dlg, 8 + i, CRect(10 + 60 * i, 10, 60 + 60 * i, 60), nullptr);
    c[i]->SetManager(&dlg.GetPaintManager());
    dlg.GetPaintManager().AddControl(1, c[i]);
  }
  // The order 0, 1, 0 checks that focus passes in both directions; control i spans x 10 + 60i to
  // 60 + 60i, so (20 + 60i, 20) hits it.
  for (int i : {0, 1, 0}) {
    CPoint p(20 + 60 * i, 20);
    win::SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    win::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    win::SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(c[i]->IsFocused()) << i;
    EXPECT_FALSE(c[1 - i]->IsFocused()) << i;
    EXPECT_EQ(dlg.GetPaintManager().GetFocusControl(), c[i]);
  }
}

TEST(MDialogMouse, ControlNotificationReachesTheDialog) {
  RecordingDialog dlg;
  CreateDialog(dlg, L"Notes", CRect(0, 0, 100, 80));
  auto* c = new RecordingControl(&dlg, 33, CRect(0, 0, 10, 10), nullptr);
  c->SetManager(&dlg.GetPaintManager());
  dlg.GetPaintManager().AddControl(1, c);
  // The note reaches the dialog's OnMessage tagged with the sending control's id 33, and the
  // control's second argument arrives as w.
  c->SendMessageW(2, 5, 6);
  ASSERT_EQ(dlg.notes.size(), 1u);
  EXPECT_EQ(dlg.notes[0].id, 33u);
  EXPECT_EQ(dlg.notes[0].w, 5u);
}

// The owner of a menu: remembers the command messages it receives.
class MenuOwner : public RecordingDialog {
 public:
  LRESULT OnWindowMessage(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == 0x0721) commands.push_back(l);
    return RecordingDialog::OnWindowMessage(msg, w, l);
  }
  std::vector<LPARAM> commands;
};

TEST(MenuWndTest, ClickPostsTheCommandAndCloses) {
  MenuOwner owner;
  HWND o = CreateDialog(owner, L"MenuOwner", CRect(0, 0, 300, 300));
  owner.ShowWindow(SW_SHOW);
  auto* menu = new MenuWnd(&owner);
  HWND m = menu->Create(o, CPoint(10, 10), 0x0721);
  ASSERT_NE(m, nullptr);
  menu->AddMenu(L"First", 501);
  menu->AddMenu(L"Second", 502);
  menu->ShowWindow(SW_SHOW);
  // Let the menu window be mapped before input is injected into it.
  win::PumpFor(200);
  // Items are 35 high from y = 6; the second one's middle is at y = 58.
  win::InjectMouseMove(m, CPoint(40, 58));
  win::InjectMouseButton(m, CPoint(40, 58), false, true);
  win::InjectMouseButton(m, CPoint(40, 58), false, false);
  // Wait for the posted command with a generous bound: sanitizer builds on a busy
  // machine can take far longer than a fixed pump.
  for (int i = 0; i < 100 && owner.commands.empty(); ++i) win::PumpFor(20);
  win::PumpFor(20);
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0], 502);
  EXPECT_FALSE(win::IsWindow(m));  // closed and deleted itself
}

// Showing the menu makes it the active window; activating the owner instead closes it, and nothing
// is posted.
TEST(MenuWndTest, ClosesWhenAnotherWindowIsActivatedAndPostsNothing) {
  MenuOwner owner;
  HWND o = CreateDialog(owner, L"MenuOwner2", CRect(0, 0, 300, 300));
  owner.ShowWindow(SW_SHOW);
  auto* menu = new MenuWnd(&owner);
  HWND m = menu->Create(o, CPoint(10, 10), 0x0721);
  menu->AddMenu(L"Only", 601);
  menu->ShowWindow(SW_SHOW);
  EXPECT_EQ(win::GetActiveWindow(), m);
  win::SetActiveWindow(o);
  win::PumpFor(40);
  EXPECT_FALSE(win::IsWindow(m));
  EXPECT_TRUE(owner.commands.empty());
}

TEST(MenuWndTest, WideItemWidensTheMenuAndCheckItemsToggle) {
  MenuOwner owner;
  HWND o = CreateDialog(owner, L"MenuOwner3", CRect(0, 0, 300, 300));
  auto* menu = new MenuWnd(&owner);
  // The 60 passed to Create becomes the starting menu width, which a wider item then increases.
  HWND m = menu->Create(o, CPoint(0, 0), 0x0721, L"", 0, 60, BACK_MODE_NORMAL);
  EXPECT_EQ(menu->GetMenuWidth(), 60);
  MenuItem* item = menu->AddMenu(L"A rather long menu entry text", 1, L"", 1, 0);
  EXPECT_GT(menu->GetMenuWidth(), 60);
  EXPECT_EQ(win::GetWindowRect(m).Width(), menu->GetMenuWidth());
  // The client height is 6 for the top padding, 35 per item and 6 for the bottom; the separator
  // adds 4.
  EXPECT_EQ(win::GetClientRect(m).Height(), 6 + 35 + 6);
  menu->AddSeparator(2);
  EXPECT_EQ(win::GetClientRect(m).Height(), 6 + 35 + 4 + 6);
  CRect r = item->GetRect();
  CPoint mid(r.left + 5, r.top + 5);
  // The press and release go to the item directly, without the window, and its check becomes 1.
  item->OnLButtonDown(MK_LBUTTON, mid);
  item->OnLButtonUp(0, mid);
  EXPECT_EQ(item->GetCheck(), 1);
  win::PumpFor(20);
  ASSERT_EQ(owner.commands.size(), 1u);  // code 7 on press, the menu stays open
  EXPECT_TRUE(win::IsWindow(m));
  // The menu stayed open, so the test closes it and pumps to let the close finish.
  menu->CloseWindow();
  win::PumpFor(20);
}

}  // namespace

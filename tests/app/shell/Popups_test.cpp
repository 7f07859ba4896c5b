// The message box and the closing of every pop-up when the devices change.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "app/shell/CUIMessageBox.h"
#include "app/shell/CloseWindowTipDlg.h"

using namespace controllertest;

namespace {

template <typename T>
T* FindPopup(const wchar_t* caption) {
  for (MWindow* w : Manager::GetWindows())
    if (w->GetSafeHwnd() && w->GetWindowTextW() == caption) return dynamic_cast<T*>(w);
  return nullptr;
}

TEST_F(ControllerTest, MessageBoxStylesAndTheirResults) {
  OpenWindow();
  struct Case {
    int style;
    UINT press;  // control pressed inside the box
    bool hasSecond;
    int result;
  };
  const Case cases[] = {
      {0, CUIMessageBox::kIdFirst, false, IDOK},
      {0, CUIMessageBox::kIdClose, false, IDCANCEL},
      {CUIMessageBox::kStyleConfirm, CUIMessageBox::kIdFirst, true, IDOK},
      {CUIMessageBox::kStyleConfirm, CUIMessageBox::kIdSecond, true, IDCANCEL},
  };
  for (const Case& c : cases) {
    bool second = !c.hasSecond;
    CRect rect;
    dlg_->RunOnUiThread([&] {
      korinui::win::PumpFor(150);  // painted before it is pressed
      auto* box = FindPopup<CUIMessageBox>(L"MessageBox");
      ASSERT_NE(box, nullptr);
      second = box->GetControl(CUIMessageBox::kIdSecond) != nullptr;
      rect = box->GetWindowRect();
      box->OnMessage(c.press, 2, 0, 0);
    });
    EXPECT_EQ(dlg_->ShowMessageBox(L"Export needs a selected profile.", L"Export", dlg_.get(), c.style), c.result)
        << "style " << c.style << " press " << c.press;
    EXPECT_EQ(second, c.hasSecond);
    EXPECT_EQ(rect.Width(), CUIMessageBox::kWidth);
    EXPECT_EQ(rect.Height(), CUIMessageBox::kHeight);
    EXPECT_EQ(FindPopup<CUIMessageBox>(L"MessageBox"), nullptr);
  }
}

TEST_F(ControllerTest, CloseAllPopupsCancelsTheMessageBoxAndClosesThePrompt) {
  OpenWindow();
  dlg_->RunOnUiThread([&] { dlg_->CloseAllPopups(); });
  EXPECT_EQ(dlg_->ShowMessageBox(L"text", L"caption", dlg_.get(), CUIMessageBox::kStyleConfirm), IDCANCEL);

  // The close prompt closed this way stores nothing, so the close path ends.
  dlg_->duringPrompt = [d = dlg_.get()] { d->CloseAllPopups(); };
  dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
  EXPECT_EQ(dlg_->prompts, 1);
  EXPECT_EQ(dlg_->exits, std::vector<int>{0});
  EXPECT_TRUE(dlg_->IsWindowVisible());
}

TEST_F(ControllerTest, BusyDialogClosedByTheDeviceRefreshLeavesTheNextOneAlone) {
  AttachKeyboards();
  OpenWindow();
  std::atomic<bool> release{false};
  std::atomic<int> holdMs{0};
  dlg_->SetTaskRunner(KeyboardDef::kTaskSendLighting, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs.load()));
  });
  // What the connection refresh does when a keyboard comes or goes.
  dlg_->RunOnUiThread([&] {
    ASSERT_NE(dlg_->BusyDialog(), nullptr);
    dlg_->CloseAllPopups();
  });
  dlg_->QueueTaskWithBusyDialog(KeyboardDef::kTaskSendLighting);
  EXPECT_EQ(dlg_->BusyDialog(), nullptr);

  // The first task ends while the second busy dialog is up: only the second
  // task's end closes the second dialog.
  holdMs = 400;
  dlg_->RunOnUiThread([&] { release = true; });
  const auto start = std::chrono::steady_clock::now();
  dlg_->QueueTaskWithBusyDialog(KeyboardDef::kTaskSendLighting);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
  Settle();
  EXPECT_TRUE(TakesInputAgain());
}

}  // namespace

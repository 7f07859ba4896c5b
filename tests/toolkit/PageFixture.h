// A shown window with one tab page over its client area, for the composite controls
// that only live on pages (created by name through the page's factory). The page keeps
// the notifications its children send; clicks and moves travel the real input road.
#pragma once

#include "ControlTestKit.h"

#include <korinui/MTabLayout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

class RecordingPage : public MTabLayout {
 public:
  using MTabLayout::MTabLayout;
  using Note = TestParent::Note;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override {
    notes.push_back({id, code, w, l});
    if (onNote) onNote(notes.back());
    return 0;
  }
  std::vector<Note> notes;
  std::function<void(const Note&)> onNote;
};

class PageWindow : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1000, kHeight = 400;

  void SetUp() override {
    hwnd = CreateDialog(dlg, L"PageTest", CRect(0, 0, kWidth, kHeight));
    ASSERT_NE(hwnd, nullptr);
    page = new RecordingPage(&dlg, 50, CRect(0, 0, kWidth, kHeight));
    page->SetManager(&dlg.GetPaintManager());
    dlg.GetPaintManager().AddControl(1, page);
    dlg.ShowWindow(SW_SHOW);
    korinui::win::SetActiveWindow(hwnd);
    korinui::win::PumpFor(30);
  }
  void TearDown() override {
    if (korinui::win::IsWindow(hwnd)) dlg.DestroyWindow();
  }

  template <class T>
  T* Create(const wchar_t* className, UINT id, CRect rect) {
    return dynamic_cast<T*>(page->CreateControl(className, id, rect, L""));
  }

  void Move(CPoint p) {
    korinui::win::InjectMouseMove(hwnd, p);
    korinui::win::PumpFor(20);
  }
  // Moves there, presses and releases.
  void Click(CPoint p, bool right = false) {
    Move(p);
    korinui::win::InjectMouseButton(hwnd, p, right, true);
    korinui::win::InjectMouseButton(hwnd, p, right, false);
    korinui::win::PumpFor(20);
  }
  void Wheel(CPoint over, int steps) {
    Move(over);
    korinui::win::InjectWheel(hwnd, steps);
    korinui::win::PumpFor(20);
  }
  void Key(UINT vk) {
    korinui::win::InjectKey(hwnd, vk, true);
    korinui::win::InjectKey(hwnd, vk, false);
    korinui::win::PumpFor(20);
  }
  // The codes control `id` sent, in order.
  std::vector<UINT> Codes(UINT id) const {
    std::vector<UINT> codes;
    for (const auto& n : page->notes)
      if (n.id == id) codes.push_back(n.code);
    return codes;
  }
  // The last note of `code` from control `id` (code 0 when there is none).
  RecordingPage::Note Last(UINT id, UINT code) const {
    auto it = std::find_if(page->notes.rbegin(), page->notes.rend(),
                           [&](const RecordingPage::Note& n) { return n.id == id && n.code == code; });
    return it == page->notes.rend() ? RecordingPage::Note{id, 0, 0, 0} : *it;
  }
  // The window as painted now.
  std::unique_ptr<Painter> Paint() { return dlg.GetPaintManager().PaintBuffer(CRect(0, 0, kWidth, kHeight)); }

  RecordingDialog dlg;
  HWND hwnd = nullptr;
  RecordingPage* page = nullptr;
};

}  // namespace

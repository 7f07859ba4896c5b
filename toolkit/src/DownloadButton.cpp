/*
 * Shows a button that also displays download progress as a percentage after its title and as a
 * thin bar along its bottom edge. SetDownloadProcess clamps the value to 0..100 and stores it with
 * an atomic exchange, repainting only when the value differs. DrawControl reads the value once, so
 * one paint uses a single value.
 */
#include "ControlRegistrar.h"

#include <korinui/DownloadButton.h>

namespace {
constexpr int kBarHeight = 3;
constexpr int kBarInset = 4;  // keeps the bar inside the skin's rounded corners
constexpr ARGB kBarTrack = 0x40FFFFFF;
}  // namespace

DownloadButton::DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                               BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void DownloadButton::SetDownloadProcess(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // exchange returns the previous value; an equal value skips the repaint.
  if (percent_.exchange(percent) == percent) return;
  UpdateControl(0);
}

CRect DownloadButton::GetBarRect() const {
  CRect r = GetRect();
  return CRect(r.left + kBarInset, r.bottom - kBarInset - kBarHeight, r.right - kBarInset, r.bottom - kBarInset);
}

void DownloadButton::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  int percent = percent_;
  CString text = GetControlTitle();
  // The percentage shows only strictly between 0 and 100; at 100 the bar is full and the title
  // stands alone.
  if (percent > 0 && percent < 100) text += L" " + std::to_wstring(percent) + L"%";
  DrawFace(hdc, text);
  if (percent <= 0) return;
  CRect bar = GetBarRect();
  hdc->FillRect(bar, kBarTrack);
  // Example: a 92-pixel bar at 50 percent fills 46 pixels.
  bar.right = bar.left + bar.Width() * percent / 100;
  // The title's colour stands out on every face, the pressed one included.
  hdc->FillRect(bar, TitleColor());
}

namespace {
const ControlRegistrar g_registrar(L"DownloadButton", ConstructControl<DownloadButton>);
}  // namespace

// A push button (MButton's states and notifications) that shows download progress: a
// bar along its bottom edge fills with the percentage, and the percentage is drawn
// after the title while a download runs (1 to 99).
#pragma once

#include <korinui/MButton.h>

#include <atomic>

class DownloadButton : public MButton {
 public:
  DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1,
                 BOOL enabled = 1);

  // Percentage clamped to 0..100; repaints when it changed. Any thread.
  void SetDownloadProcess(int percent);
  int GetDownloadProcess() const { return percent_; }
  // The progress bar's rectangle in window coordinates (its full length).
  CRect GetBarRect() const;

  void DrawControl(HDC& hdc, CRect clip) override;

 private:
  std::atomic<int> percent_{0};
};

// A push button (MButton's states and notifications) that marks an available update:
// while its status is nonzero a red 16 x 16 badge with "1" sits in its top-right corner.
#pragma once

#include <korinui/MButton.h>

#include <atomic>

class UpgradeButton : public MButton {
 public:
  UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1,
                BOOL enabled = 1);

  // Stores the status (0 none, 1 update available) and repaints when it changed. Any
  // thread.
  void SetUpgradeStatus(int status);
  int GetUpgradeStatus() const { return status_; }
  // The badge's rectangle in window coordinates.
  CRect GetBadgeRect() const;

  static constexpr int kBadgeSize = 16;
  static constexpr ARGB kBadgeColor = 0xFFFF0000;

  void DrawControl(HDC& hdc, CRect clip) override;

 private:
  std::atomic<int> status_{0};
};

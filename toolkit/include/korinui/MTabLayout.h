// A tab page: a panel that hosts the controls of one tab. Its CreateControl and
// CreateArea are the panel factory, which also knows the composite controls that only
// live on pages ("KeyFuncControl", "DListBox", "CRecordList", "UpgradeButton",
// "DownloadButton"). The page draws an optional background colour (none by default),
// then its children. Shown and hidden by its MTabCtrl.
#pragma once

#include <korinui/MPanel.h>

class MTabLayout : public MPanel {
 public:
  MTabLayout(MObject* parent, UINT id, CRect rect, BOOL visible = 1);

  // ARGB fill behind the page's controls; alpha 0 (the default) draws nothing.
  void SetBackColor(ARGB color) { backColor_ = color; }
  ARGB GetBackColor() const { return backColor_; }

  void DrawControl(HDC& hdc, CRect clip) override;
  // The page's controls report to the page's owner (the window dispatches them by
  // id); the page's own scroll bars (ids 1 and 2) stay with the page.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

 private:
  ARGB backColor_ = 0;
};

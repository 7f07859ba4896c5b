// The drop-down of MComboBox: CComboBoxList is the list control (rows with icon and
// text, hover and selection fills, wheel scrolling) and CComboBoxWnd the popup window
// "ComboWnd" that holds it. Releasing the button on a row sends notification 2 with
// the row's index to the list's parent. The window closes itself when deactivated and
// deletes itself when its native window is gone (never delete it yourself).
#pragma once

#include <korinui/MComboBox.h>
#include <korinui/MPanel.h>
#include <korinui/MPopupWnd.h>

class CComboBoxList : public MPanel {
 public:
  CComboBoxList(MObject* parent, UINT id, CRect rect, BOOL visible = 1);

  void SetItems(const std::vector<ComboItem>& items);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  void SetItemHeight(int height) { rowHeight_ = height; }
  void SetCurSel(int index);
  int GetCurSel() const { return cursel_; }
  int GetHoverItem() const { return hover_; }
  // First row shown (wheel scrolling); kept so the selection is visible when set.
  void SetTopIndex(int index);
  int GetTopIndex() const { return top_; }
  // The row under `pt`, -1 for none.
  int HitTest(CPoint pt) const;
  void SetColors(ARGB text, ARGB back, ARGB hover, ARGB select);

  void DrawControl(HDC& hdc, CRect clip) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  LRESULT OnControlScroll(int kind, UINT direction, CPoint pt) override;
  LRESULT OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;

 private:
  int VisibleRows() const;

  std::vector<ComboItem> items_;
  int rowHeight_ = 30;
  int cursel_ = -1, hover_ = -1, top_ = 0;
  BOOL pressed_ = 0;
  ARGB text_ = 0xFFE6E6E6, back_ = 0xFF141414, hoverFill_ = 0xFF2A2A2A, selectFill_ = 0xFFCA5100;
};

class CComboBoxWnd : public MPopupWnd {
 public:
  explicit CComboBoxWnd(MComboBox* combo) : MPopupWnd(nullptr), combo_(combo) {}

  // Creates the window at `screenRect` owned by `owner` and fills its list.
  HWND Create(HWND owner, CRect screenRect);
  CComboBoxList* GetList() const { return list_; }
  // The combo box went first: the window closes without reporting to it.
  void Detach() { combo_ = nullptr; }

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;
  // Escape closes the list without a choice.
  LRESULT OnWindowMessage(UINT msg, WPARAM w, LPARAM l) override;
  void OnDestroyMessage(HWND hwnd) override;
  void PostNcDestroy() override { delete this; }

 private:
  MComboBox* combo_;
  CComboBoxList* list_ = nullptr;
};

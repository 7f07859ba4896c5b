// The key function picker: a row of seventeen media and application functions shown
// as icons and, below it, a schematic full-size keyboard of 103 keys shown by their
// labels. A left press on the control reports code 1 (wParam = the item index under
// the pointer, -1 when none) and, once released over the same item, code 2 (wParam =
// that index); the parent then reads the item with GetCurItemData. The parent marks
// the item that matches the current assignment with SetItemCheckByItemData.
//
// Created from the class name "KeyFuncControl" inside a panel. Window thread only; the
// item lock keeps drawing and list changes apart.
#pragma once

#include <korinui/MImage.h>
#include <korinui/MPanel.h>

#include <memory>
#include <mutex>
#include <vector>

class KeyFuncControl : public MPanel {
 public:
  // One picker item. data is the function code: the HID keyboard usage id for keys,
  // the program's own codes 0xE8..0xF9 for the icon items.
  struct Item {
    CString desc;  // label (keys) or tooltip text (icons)
    int data = 0;
    int data2 = 0;
    int data3 = 0;
    CString iconPath;  // skin image name; empty for keys
    std::shared_ptr<MImage> icon;
    CRect rect;  // in control coordinates
  };

  KeyFuncControl(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);
  ~KeyFuncControl() override;

  // Replaces the items with the built-in catalogue (icons first, then the keys).
  void InitItemInfo();
  // Sets the description of the first item with `data`.
  void SetItemDesc(int data, const CString& desc);
  // Marks the first item whose three values match; data 0 or no match clears the mark.
  void SetItemCheckByItemData(int data, int data2, int data3);
  // The last pressed item's values; false (outputs untouched) when the last press hit
  // no item or there was none. The first argument is never written.
  bool GetCurItemData(int& unused, int& data, int& data2, int& data3, CString& desc);
  void ClearItems();

  // SetImage(path, frames): a background strip drawn over the whole control (frame 0,
  // nine-grid corner 6).
  using MPanel::SetImage;

  int GetItemCount();
  // A copy of item `index` (an empty item for an invalid index).
  Item GetItem(int index);
  // Rectangle of item `index` in window coordinates (empty for an invalid index).
  CRect GetItemRect(int index);
  int GetHoverIndex() const { return hover_; }
  int GetPressedIndex() const { return pressed_; }
  int GetCheckedIndex() const { return checked_; }

  void InitControl(PaintManager* manager) override;
  void DrawControl(HDC& hdc, CRect clip) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  // The picker never scrolls: wheel steps stop here.
  LRESULT OnControlScroll(int kind, UINT direction, CPoint pt) override { return 1; }
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

 private:
  CPoint Origin() const;
  int ItemAt(CPoint pt);
  void LoadIcons();
  void SetHover(int index);
  void SetPointerCursor(const wchar_t* name);

  std::recursive_mutex itemsLock_;
  std::vector<Item> items_;
  int hover_ = -1;
  int pressed_ = -1;
  int checked_ = -1;
};

// A drop-down list box: a skin frame (img_combobox.png style strip: 0 normal, 1 hover,
// 2 open, 3 disabled; the arrow in the right 22 pixels) showing the selected item's
// icon and text. A press opens the list window ("ComboWnd", a CComboBoxWnd holding a
// CComboBoxList) below the box; choosing an item there selects it and sends
// notification 2 with its index; the list closes when it is deactivated (a click
// elsewhere). SetCurSel and SelectData are silent. Window thread.
#pragma once

#include <korinui/MControlFont.h>

#include <memory>
#include <vector>

class CComboBoxWnd;

struct ComboItem {
  CString text;
  LPARAM data = 0;
  CString icon;                  // skin image name, empty for none
  std::shared_ptr<MImage> image;  // the icon once loaded
  ARGB color = 0;                // text colour; alpha 0 = the box's text colour
};

class MComboBox : public MControlFont {
 public:
  MComboBox(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);
  ~MComboBox() override;

  // Appends an item; returns its index.
  int AddItem(const wchar_t* text, LPARAM data = 0, const wchar_t* icon = nullptr, ARGB color = 0);
  // Removes every item; the selection becomes -1 and an open list closes.
  void DelAllItems();
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // Selects `index` (-1 clears the selection); any other value changes nothing and
  // returns -1. Returns the selection. Sends nothing.
  int SetCurSel(int index);
  int GetCurSel() const { return cursel_; }
  // Selects the first item with `data`; returns its index, -1 (and no change) when none.
  int SelectData(LPARAM data);
  // The selected item's data, 0 without a selection.
  LPARAM GetCurData() const;
  LPARAM GetItemData(int index) const;
  CString GetItemText(int index) const;  // empty outside the items
  // Renames item `index`; false outside the items.
  BOOL SetItemText(int index, const CString& text);
  const std::vector<ComboItem>& GetItems() const { return items_; }

  // The list: rows of `height` pixels, at most `rows` shown before it scrolls.
  void SetListItemHeight(int height) { rowHeight_ = std::max(16, height); }
  int GetListItemHeight() const { return rowHeight_; }
  void SetMaxListRows(int rows) { maxRows_ = std::max(1, rows); }
  // Opens the list below the box (above it when the screen has no room below);
  // nothing without items, while disabled or without a window. Closes an open list.
  BOOL ShowDropList();
  void CloseDropList();
  BOOL IsDropped() const { return dropWnd_ != nullptr; }
  CComboBoxWnd* GetDropWindow() const { return dropWnd_; }

  // Called by the list window: an item was chosen / the window is going.
  void OnListChoice(int index);
  void OnListClosed(CComboBoxWnd* wnd);

  // ---- MControl ----
  void DrawControl(HDC& hdc, CRect clip) override;
  void SetControlEnabled(int enabled) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  void LoadIcon(ComboItem& item);

  std::vector<ComboItem> items_;
  int cursel_ = -1;
  int rowHeight_ = 30, maxRows_ = 8;
  BOOL hover_ = 0;
  CComboBoxWnd* dropWnd_ = nullptr;  // deletes itself when its window goes
  DWORD closedAt_ = 0;               // a press right after the list closed only closes it
};

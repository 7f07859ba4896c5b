// A tab strip: a row (type 0) or column (type 1) of tabs drawn from per-tab image
// strips, each tab showing one page control while it is selected.
//
// Tab images are strips of `frames` frames (0 normal, 1 hover, 2 selected, 3 disabled;
// a strip with fewer frames uses its last frame for the missing states). The caption is
// drawn in the tab, below the image's glyph for vertical tabs. Selecting a tab (by click
// or SetSelectItem) sends notification 2 with the new index, shows its page and hides
// the pages of the other tabs; selecting the current tab again sends nothing.
//
// Pages are not owned by the strip (they are controls of the window or of a panel),
// except those made by CreatePanel, which are the strip's own children. Window thread.
#pragma once

#include <korinui/MControlFont.h>

#include <memory>
#include <vector>

struct TabItemInfo {
  UINT id = 0;
  CString text;
  CString image;                 // skin image name
  std::shared_ptr<MImage> strip;  // null when the image could not be loaded
  int frames = 3;
  int frameWidth = 0, frameHeight = 0;
  MControl* page = nullptr;      // shown while this tab is selected; not owned
  CRect rect;                    // placed by the strip's layout; may be adjusted after it
  BOOL visible = 1;
  CString tooltip;
  int width = 0, height = 0;     // size in the strip
};

class MTabCtrl : public MControlFont {
 public:
  MTabCtrl(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);
  ~MTabCtrl() override;

  // 0: tabs in a row from the left; 1: tabs in a column from the top. Set it before
  // inserting items (a later change lays the strip out again).
  void SetTabType(int type);
  int GetTabType() const { return type_; }

  // Appends a tab. `image` is a skin image loaded as a strip of `frames` frames (3 when
  // -1). The tab is `width` wide; 0 takes the image's frame width, or the default item
  // width (SetTabCtrlWidth) without an image. Its height is the default item height,
  // or the frame height when no default is set. Returns the new index.
  int InsertItem(UINT id, const wchar_t* text, const wchar_t* image, MControl* page, int frames = -1,
                 int width = 0);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // The item at `index`, null outside 0..count-1. The pointer stays valid until the
  // strip is destroyed.
  TabItemInfo* GetItemInfo(int index);
  // The item's id; -1 (as UINT) outside 0..count-1.
  UINT GetItemID(int index) const;
  // Selects tab `index`: notification 2 with the index, its page shown and the other
  // pages hidden, the strip repainted. The current or an invalid index changes nothing.
  // Returns the selection before the call.
  int SetSelectItem(int index);
  int GetSelectItem() const { return selected_; }
  int GetPrevSelectItem() const { return previous_; }
  // Hidden tabs are neither drawn nor hit, and the tabs after them close up.
  void SetItemVisible(int index, int visible);
  BOOL GetItemVisible(int index) const;
  void SetItemText(int index, const CString& text);
  // Item sizes: `size` for every tab, `selectedSize` for the selected one (0 = same);
  // `all` also resizes the tabs already inserted, otherwise only later ones.
  void SetItemWidth(int size, int selectedSize = 0, int all = 1) { SetItemSize(true, size, selectedSize, all); }
  void SetItemHeight(int size, int selectedSize = 0, int all = 1) { SetItemSize(false, size, selectedSize, all); }
  // Default item width and height (used by InsertItem when it is given no width).
  void SetTabCtrlWidth(int width);
  void SetTabCtrlHeight(int height);
  // Free space before the first tab (left/top) and kept after the last (right/bottom).
  void SetLeftRightPading(int left, int right);
  void SetTopBottomPading(int top, int bottom);
  void SetTabTooltip(int index, const CString& text);
  // Creates a page by class name (the panel factory's names, e.g. "MTabLayout") as the
  // strip's own child; attached when the strip is. Null for unknown names.
  MControl* CreatePanel(const wchar_t* className, UINT id, CRect rect);
  // The short change animation (window timer 100, 30 ms) after a selection; off by default.
  void EnableChangeAnimation(BOOL on) { animate_ = on; }
  // Colours of the captions: normal, and of the selected and hovered tabs.
  void SetSelectTextColor(ARGB color) { selectTextColor_ = color; }
  // The visible tab under `pt`, -1 for none.
  int HitTestItem(CPoint pt) const;
  int GetHoverItem() const { return hover_; }
  // Places every tab again (done by every change above; callers after SetRect).
  void LayoutItems();

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(HDC& hdc, CRect clip) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  LRESULT OnControlTimer() override;

  static constexpr UINT kAnimationTimer = 100;

 private:
  void ShowPages();
  void SetItemSize(bool width, int size, int selectedSize, int all);
  void DrawItem(Painter& p, int index, const TabItemInfo& item);

  std::vector<std::unique_ptr<TabItemInfo>> items_;
  int type_ = 0;
  int selected_ = -1, previous_ = -1, hover_ = -1;
  int itemWidth_ = 0, itemHeight_ = 0;       // SetTabCtrlWidth / Height
  int selWidth_ = 0, selHeight_ = 0;          // selected sizes (0 = same)
  int padLeft_ = 0, padRight_ = 0, padTop_ = 0, padBottom_ = 0;
  BOOL animate_ = 0;
  int animStep_ = 0;  // frames left of the change animation
  ARGB selectTextColor_ = 0xFFFFFFFF;
};

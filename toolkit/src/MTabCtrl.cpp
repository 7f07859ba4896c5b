/*
 * A tab strip laid out left to right, or top to bottom for type 1, where each tab may own a page
 * control that is shown only while the tab is selected. LayoutItems places every visible tab's
 * rectangle, and drawing and hit tests read those rectangles, so every change to size, visibility,
 * padding or selection lays the tabs out again. Selecting starts a timer that slides the selection
 * mark from the old tab over kAnimationSteps ticks. Each tab has an optional image strip with one
 * frame per state, loaded now or in InitControl if no manager was set yet.
 */
#include <korinui/ControlFactory.h>
#include <korinui/Notify.h>
#include <korinui/MTabCtrl.h>
#include <korinui/MRender.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>

#include <algorithm>

namespace {

constexpr int kDefaultItemSize = 60;  // without an image or a default size
constexpr int kAnimationSteps = 6;
constexpr int kCaptionBand = 22;      // vertical tabs: caption below the glyph
constexpr int kIndicator = 3;         // width of the selection mark
constexpr int kCaptionRise = 6;       // vertical tabs: extra height a two-line caption takes
constexpr int kSmallestCaptionPx = 9; // captions never get smaller than this

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

MTabCtrl::~MTabCtrl() {
  // The animation timer is keyed to this control, so it is stopped before the control goes away.
  if (manager_) manager_->KillTimer(this, kAnimationTimer);
}

void MTabCtrl::SetTabType(int type) {
  // Any value other than 1 means horizontal tabs.
  type_ = type == 1 ? 1 : 0;
  LayoutItems();
  UpdateControl(1);
}

namespace {

void LoadStrip(PaintManager* manager, TabItemInfo& item) {
  // An item without a manager or an image path keeps no strip; InitControl tries again later.
  if (!manager || item.image.empty()) return;
  if (ImgResInfo* info = manager->AddImgResInfo(item.image.c_str(), item.frames)) {
    item.strip = info->image;
    item.frames = info->frames;
    item.frameWidth = info->frameWidth;
    item.frameHeight = info->height;
  }
}

}  // namespace

int MTabCtrl::InsertItem(UINT id, const wchar_t* text, const wchar_t* image, MControl* page, int frames,
                         int width) {
  auto item = std::make_unique<TabItemInfo>();
  item->id = id;
  item->text = text ? text : L"";
  item->image = image ? image : L"";
  // A missing frame count defaults to 3.
  item->frames = frames == -1 || frames <= 0 ? 3 : frames;
  item->page = page;
  LoadStrip(manager_, *item);
  int w = width;
  // Width comes from the argument, then the strip's frame width, then itemWidth_, then 60. Height
  // comes from itemHeight_, then the strip height, then 60 for vertical tabs or the control's
  // height, at least 1.
  if (w <= 0) w = item->frameWidth > 0 ? item->frameWidth : itemWidth_;
  if (w <= 0) w = kDefaultItemSize;
  int h = itemHeight_ > 0 ? itemHeight_ : item->frameHeight;
  if (h <= 0) h = type_ == 1 ? kDefaultItemSize : std::max(1, GetRect().Height());
  item->width = w;
  item->height = h;
  items_.push_back(std::move(item));
  LayoutItems();
  UpdateControl(1);
  return static_cast<int>(items_.size()) - 1;
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

UINT MTabCtrl::GetItemID(int index) const {
  // Out-of-range indexes yield the all-bits-set value.
  if (index < 0 || index >= GetItemCount()) return static_cast<UINT>(-1);
  return items_[static_cast<size_t>(index)]->id;
}

int MTabCtrl::SetSelectItem(int index) {
  if (index == selected_ || index < 0 || index >= GetItemCount()) return selected_;
  previous_ = selected_;
  selected_ = index;
  // The parent is told before the pages change; the previous index is returned.
  SendMessageW(korinui::kNotifyClick, static_cast<WPARAM>(index), 0);
  ShowPages();
  // There is nothing to slide from on the first selection, so no animation starts.
  if (animate_ && manager_ && previous_ >= 0) {
    animStep_ = kAnimationSteps;
    manager_->SetTimer(this, kAnimationTimer, 30);
  }
  LayoutItems();
  UpdateControl(1);
  return previous_;
}

void MTabCtrl::ShowPages() {
  MControl* shown = selected_ >= 0 ? items_[static_cast<size_t>(selected_)]->page : nullptr;
  // Hide first, so a page shared by two tabs ends up shown.
  for (auto& item : items_)
    if (item->page && item->page != shown && item->page->IsVisible()) item->page->SetVisible(0);
  if (shown && !shown->IsVisible()) shown->SetVisible(1);
}

void MTabCtrl::SetItemVisible(int index, int visible) {
  TabItemInfo* item = GetItemInfo(index);
  if (!item || item->visible == (visible ? 1 : 0)) return;
  item->visible = visible ? 1 : 0;
  // A hidden tab cannot stay hovered.
  if (!visible && hover_ == index) hover_ = -1;
  LayoutItems();
  UpdateControl(1);
}

BOOL MTabCtrl::GetItemVisible(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return items_[static_cast<size_t>(index)]->visible;
}

void MTabCtrl::SetItemText(int index, const CString& text) {
  if (TabItemInfo* item = GetItemInfo(index)) {
    item->text = text;
    UpdateControl(1);
  }
}

// The width flag chooses whether widths or heights change. A positive size becomes the default for
// later inserts and, when all is set, replaces every item's size; the selected-tab size applies
// either way.
void MTabCtrl::SetItemSize(bool width, int size, int selectedSize, int all) {
  int& base = width ? itemWidth_ : itemHeight_;
  if (size > 0) base = size;
  (width ? selWidth_ : selHeight_) = std::max(0, selectedSize);
  if (all && size > 0)
    for (auto& item : items_) (width ? item->width : item->height) = size;
  LayoutItems();
  UpdateControl(1);
}

// Only tabs inserted afterwards read this default, and no layout is triggered.
void MTabCtrl::SetTabCtrlWidth(int width) { itemWidth_ = std::max(0, width); }
void MTabCtrl::SetTabCtrlHeight(int height) { itemHeight_ = std::max(0, height); }

void MTabCtrl::SetLeftRightPading(int left, int right) {
  padLeft_ = left;
  padRight_ = right;
  LayoutItems();
  UpdateControl(1);
}

void MTabCtrl::SetTopBottomPading(int top, int bottom) {
  padTop_ = top;
  padBottom_ = bottom;
  LayoutItems();
  UpdateControl(1);
}

void MTabCtrl::SetTabTooltip(int index, const CString& text) {
  if (TabItemInfo* item = GetItemInfo(index)) item->tooltip = text;
}

MControl* MTabCtrl::CreatePanel(const wchar_t* className, UINT id, CRect rect) {
  MControl* c = ControlFactory::Create(ControlFactory::Level::Panel, this, className, id, rect, L"", 1, 1);
  if (!c) return nullptr;
  if (manager_) c->SetManager(manager_);
  AddChild(1, c);
  return c;
}

int MTabCtrl::HitTestItem(CPoint pt) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->visible && items_[i]->rect.PtInRect(pt)) return static_cast<int>(i);
  return -1;
}

void MTabCtrl::LayoutItems() {
  CRect r = GetRect();
  // The first tab starts at the left and top padding.
  int x = r.left + padLeft_, y = r.top + padTop_;
  for (size_t i = 0; i < items_.size(); ++i) {
    TabItemInfo& item = *items_[i];
    if (!item.visible) {
      // A hidden tab gets an empty rectangle so hit tests and drawing skip it.
      item.rect = CRect();
      continue;
    }
    bool sel = static_cast<int>(i) == selected_;
    // The selected tab may use its own width or height, which is why selection changes relayout.
    int w = sel && selWidth_ ? selWidth_ : item.width;
    int h = sel && selHeight_ ? selHeight_ : item.height;
    item.rect = CRect(x, y, x + w, y + h);
    if (type_ == 1) y += h;
    else x += w;
  }
}

void MTabCtrl::InitControl(PaintManager* manager) {
  // Loads the strips of tabs inserted before a manager existed.
  for (auto& item : items_)
    if (!item->strip) LoadStrip(manager, *item);
  for (MControl* c : GetControls())
    if (!c->GetManager()) c->SetManager(manager);
  LayoutItems();
}

void MTabCtrl::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  LayoutItems();
}

void MTabCtrl::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  if (!enabled) hover_ = -1;
}

void MTabCtrl::DrawControl(HDC& hdc, CRect clip) {
  if (!hdc) return;
  Painter& p = *hdc;
  p.Save();
  p.ClipRect(GetRect());
  for (size_t i = 0; i < items_.size(); ++i) {
    const TabItemInfo& item = *items_[i];
    CRect hit;
    if (item.visible && hit.IntersectRect(item.rect, clip)) DrawItem(p, static_cast<int>(i), item);
  }
  // The selection mark, sliding from the previous tab while the change animates.
  if (selected_ >= 0 && items_[static_cast<size_t>(selected_)]->visible) {
    CRect to = items_[static_cast<size_t>(selected_)]->rect;
    CRect at = to;
    if (animStep_ > 0 && previous_ >= 0 && previous_ < GetItemCount() &&
        items_[static_cast<size_t>(previous_)]->visible) {
      CRect from = items_[static_cast<size_t>(previous_)]->rect;
      // Step 6 gives the old tab's edge and 0 the new one's: from 0 to 60 at step 3 gives 60 + (0
      // - 60) * 3 / 6 = 30.
      auto mix = [&](int a, int b) { return b + (a - b) * animStep_ / kAnimationSteps; };
      at = CRect(mix(from.left, to.left), mix(from.top, to.top), mix(from.right, to.right),
                 mix(from.bottom, to.bottom));
    }
    // The mark is 3 px along the left edge of vertical tabs and along the bottom edge of
    // horizontal ones.
    CRect mark = type_ == 1 ? CRect(at.left, at.top, at.left + kIndicator, at.bottom)
                            : CRect(at.left, at.bottom - kIndicator, at.right, at.bottom);
    p.FillRect(mark, Manager::GetSelectColor());
  }
  p.Restore();
}

void MTabCtrl::DrawItem(Painter& p, int index, const TabItemInfo& item) {
  bool sel = index == selected_;
  // The state indexes the strip: 0 normal, 1 hover, 2 selected, 3 disabled, capped at the last
  // frame.
  int state = !enabled_ ? 3 : sel ? 2 : index == hover_ ? 1 : 0;
  if (item.strip && item.frameWidth > 0) {
    int frame = std::min(state, item.frames - 1);
    p.DrawImage(*item.strip, item.rect,
                CRect(frame * item.frameWidth, 0, (frame + 1) * item.frameWidth, item.frameHeight));
  } else if (state == 2) {
    p.FillRect(item.rect, 0xFF2A2A2A);
  } else if (state == 1) {
    p.FillRect(item.rect, 0xFF1E1E1E);
  }
  if (item.text.empty()) return;
  TextFormat f = GetGDIFont();
  f.hAlign = 1;
  f.vAlign = 4;
  CRect box = item.rect;
  ARGB color = !enabled_ ? 0xFF808080 : (sel || index == hover_) ? selectTextColor_ : textColor_;
  if (type_ != 1) {
    // Horizontal captions shrink until they fit the tab's width less 2 px.
    p.DrawText(item.text, box, MRender::FitFormat(f, item.text, box.Width() - 2), color);
    return;
  }
  // Under the glyph, clear of the selection mark on the left. A caption too wide
  // for one line takes two, at a readable size, rising into the glyph's margin.
  f.sizePx = std::min(fontSize_, 12);
  box.left += kIndicator + 1;
  box.right -= 1;
  box.bottom -= 2;
  const CSize room(box.Width(), kCaptionBand + kCaptionRise);
  f = MRender::FitCaption(f, item.text, room, kSmallestCaptionPx);
  // The caption sits at the bottom: with a tab from 0 to 80 the box ends at 78 and starts at 58
  // for one line or 50 when wrapped, never above the tab.
  box.top = std::max(item.rect.top, box.bottom - (f.wrap ? room.cy : kCaptionBand - 2));
  p.DrawText(item.text, box, f, color);
}

LRESULT MTabCtrl::OnControlMouseMove(UINT, CPoint pt) {
  int h = enabled_ ? HitTestItem(pt) : -1;
  // Returns whether the pointer is over a tab, without redrawing when the hovered tab stays the
  // same.
  if (h == hover_) return h >= 0;
  hover_ = h;
  // Each tab has its own tip, so the control's single tooltip text stays unused.
  if (manager_) {
    if (h >= 0 && !items_[static_cast<size_t>(h)]->tooltip.empty()) {
      manager_->SetTooltip(items_[static_cast<size_t>(h)]->tooltip.c_str(), items_[static_cast<size_t>(h)]->rect);
      manager_->SetTooltipCtrlID(id_);
    } else if (manager_->GetTooltipCtrlID() == id_) {
      manager_->ClearTooltip();
    }
  }
  UpdateControl(0);
  return h >= 0;
}

LRESULT MTabCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_) return 0;
  int i = HitTestItem(pt);
  if (i < 0) return 0;
  SetSelectItem(i);
  return 1;
}

// A release over any tab counts as handled; selection already happened on the press.
LRESULT MTabCtrl::OnControlLButtonUp(UINT, CPoint pt) { return HitTestItem(pt) >= 0; }

// Each 30 ms tick moves the mark one step closer; at zero the timer stops.
LRESULT MTabCtrl::OnControlTimer() {
  if (animStep_ > 0) --animStep_;
  if (animStep_ == 0 && manager_) manager_->KillTimer(this, kAnimationTimer);
  UpdateControl(0);
  return 1;
}

namespace {
struct Registrar {
  Registrar() {
    ControlFactory::Register(L"MTabCtrl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
      return new MTabCtrl(p, id, r, v, e);
    });
  }
} g_registrar;
}  // namespace

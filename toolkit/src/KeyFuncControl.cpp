/*
 * Shows a clickable palette of function items: a row of seventeen icon buttons along the top and,
 * below it, a keyboard layout of labelled keys. Each item carries an integer code and a rectangle
 * relative to the control's top left. InitItemInfo builds the list from the two static tables, and
 * LoadIcons resolves the icon images once a paint manager exists. DrawControl paints each item
 * offset by Origin. The mouse handlers keep three indexes into the list, hover_, pressed_ and
 * checked_, which ClearItems and InitItemInfo reset to -1; a press sends kNotifyPress and a
 * release over the same item sends kNotifyClick. Every function that touches items_ holds the
 * recursive itemsLock_.
 */
#include "ControlRegistrar.h"
#include <korinui/KeyFuncControl.h>
#include <korinui/Notify.h>
#include <korinui/MRender.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>

namespace {

// Height of each icon item; the icon row spans y 0 to 28, and the first key row starts below it at
// y 38.
constexpr int kItemHeight = 28;
// Side of the square an icon is drawn in, centred in its item.
constexpr int kIconSize = 20;
// Body colour of an unchecked item; the checked item uses the manager's select colour instead.
constexpr ARGB kItemFill = 0xFF515151;
// One-pixel border drawn around every item.
constexpr ARGB kItemFrame = 0xFFB4B4B4;

// One icon button: the image path later handed to AddImgResInfo and the code stored in Item::data.
struct IconEntry {
  const wchar_t* path;
  int data;
};

// The media and application functions, left to right.
constexpr IconEntry kIcons[] = {
    {L"icon//icon_pc.png", 0xF9},          {L"icon//icon_cal.png", 0xF2},
    {L"icon//icon_email.png", 0xF0},       {L"icon//icon_multimedia.png", 0xE8},
    {L"icon//icon_playpause.png", 0xEE},   {L"icon//icon_stop.png", 0xEC},
    {L"icon//icon_pre.png", 0xED},         {L"icon//icon_next.png", 0xEF},
    {L"icon//icon_vol_down.png", 0xE9},    {L"icon//icon_vol_up.png", 0xEA},
    {L"icon//icon_vol_mute.png", 0xEB},    {L"icon//icon_home.png", 0xF1},
    {L"icon//icon_web_refresh.png", 0xF6}, {L"icon//icon_web_stop.png", 0xF5},
    {L"icon//icon_web_backward.png", 0xF3}, {L"icon//icon_web_foreward.png", 0xF4},
    {L"icon//icon_web_search.png", 0xF7},
};
// Icons are 43 wide and placed every 48 px, leaving 5 px gaps; the seventeenth icon spans x 768 to
// 811.
constexpr int kIconWidth = 43, kIconStep = 48;

// One key in control coordinates; the keypad + and the keypad Enter are 61 high so they span two
// rows, e.g. + covers y 109 to 170, down to the bottom of the 142 row.
struct KeyEntry {
  int y;
  const wchar_t* label;
  int left, right;
  int data;
  int height;
};

// The keyboard: row y, label, left and right x, HID usage id, height.
constexpr KeyEntry kKeys[] = {
    {38, L"Esc", 0, 36, 0x29, 28},       {38, L"F1", 78, 114, 0x3A, 28},
    {38, L"F2", 117, 153, 0x3B, 28},     {38, L"F3", 156, 192, 0x3C, 28},
    {38, L"F4", 195, 231, 0x3D, 28},     {38, L"F5", 260, 296, 0x3E, 28},
    {38, L"F6", 299, 335, 0x3F, 28},     {38, L"F7", 338, 374, 0x40, 28},
    {38, L"F8", 377, 413, 0x41, 28},     {38, L"F9", 442, 478, 0x42, 28},
    {38, L"F10", 481, 517, 0x43, 28},    {38, L"F11", 520, 556, 0x44, 28},
    {38, L"F12", 559, 595, 0x45, 28},    {38, L"Print", 616, 652, 0x46, 28},
    {38, L"Scroll", 655, 691, 0x47, 28}, {38, L"Pause", 694, 730, 0x48, 28},

    {76, L"`", 0, 36, 0x35, 28},         {76, L"1", 39, 75, 0x1E, 28},
    {76, L"2", 78, 114, 0x1F, 28},       {76, L"3", 117, 153, 0x20, 28},
    {76, L"4", 156, 192, 0x21, 28},      {76, L"5", 195, 231, 0x22, 28},
    {76, L"6", 234, 270, 0x23, 28},      {76, L"7", 273, 309, 0x24, 28},
    {76, L"8", 312, 348, 0x25, 28},      {76, L"9", 351, 387, 0x26, 28},
    {76, L"0", 390, 426, 0x27, 28},      {76, L"-", 429, 465, 0x2D, 28},
    {76, L"=", 468, 504, 0x2E, 28},      {76, L"Backspace", 507, 595, 0x2A, 28},
    {76, L"Ins", 616, 652, 0x49, 28},    {76, L"Home", 655, 691, 0x4A, 28},
    {76, L"PgUp", 694, 730, 0x4B, 28},   {76, L"NumLock", 750, 786, 0x53, 28},
    {76, L"/", 789, 825, 0x54, 28},      {76, L"*", 828, 864, 0x55, 28},
    {76, L"-", 867, 903, 0x56, 28},

    {109, L"Tab", 0, 75, 0x2B, 28},      {109, L"Q", 78, 114, 0x14, 28},
    {109, L"W", 117, 153, 0x1A, 28},     {109, L"E", 156, 192, 0x08, 28},
    {109, L"R", 195, 231, 0x15, 28},     {109, L"T", 234, 270, 0x17, 28},
    {109, L"Y", 273, 309, 0x1C, 28},     {109, L"U", 312, 348, 0x18, 28},
    {109, L"I", 351, 387, 0x0C, 28},     {109, L"O", 390, 426, 0x12, 28},
    {109, L"P", 429, 465, 0x13, 28},     {109, L"[", 468, 503, 0x2F, 28},
    {109, L"]", 507, 542, 0x30, 28},     {109, L"\\", 546, 595, 0x31, 28},
    {109, L"Del", 616, 652, 0x4C, 28},   {109, L"End", 655, 691, 0x4D, 28},
    {109, L"PgDn", 694, 730, 0x4E, 28},  {109, L"7", 750, 786, 0x5F, 28},
    {109, L"8", 789, 825, 0x60, 28},     {109, L"9", 828, 864, 0x61, 28},
    {109, L"+", 867, 903, 0x57, 61},

    {142, L"Caps", 0, 85, 0x39, 28},     {142, L"A", 88, 124, 0x04, 28},
    {142, L"S", 127, 163, 0x16, 28},     {142, L"D", 166, 202, 0x07, 28},
    {142, L"F", 205, 241, 0x09, 28},     {142, L"G", 244, 280, 0x0A, 28},
    {142, L"H", 283, 319, 0x0B, 28},     {142, L"J", 322, 358, 0x0D, 28},
    {142, L"K", 361, 397, 0x0E, 28},     {142, L"L", 400, 436, 0x0F, 28},
    {142, L";", 439, 475, 0x33, 28},     {142, L"'", 478, 514, 0x34, 28},
    {142, L"Enter", 517, 595, 0x28, 28}, {142, L"4", 750, 786, 0x5C, 28},
    {142, L"5", 789, 825, 0x5D, 28},     {142, L"6", 828, 864, 0x5E, 28},

    {175, L"L_Shift", 0, 101, 0xE1, 28}, {175, L"Z", 104, 140, 0x1D, 28},
    {175, L"X", 143, 179, 0x1B, 28},     {175, L"C", 182, 218, 0x06, 28},
    {175, L"V", 221, 257, 0x19, 28},     {175, L"B", 260, 296, 0x05, 28},
    {175, L"N", 299, 335, 0x11, 28},     {175, L"M", 338, 374, 0x10, 28},
    {175, L",<", 377, 413, 0x36, 28},    {175, L".>", 416, 452, 0x37, 28},
    {175, L"/?", 455, 491, 0x38, 28},    {175, L"R_Shift", 494, 595, 0xE5, 28},
    {175, L"Up", 655, 691, 0x52, 28},    {175, L"1", 750, 786, 0x59, 28},
    {175, L"2", 789, 825, 0x5A, 28},     {175, L"3", 828, 864, 0x5B, 28},
    {175, L"Enter", 867, 903, 0x58, 61},

    {208, L"L_Ctrl", 0, 50, 0xE0, 28},   {208, L"Win", 53, 103, 0xE3, 28},
    {208, L"L_Alt", 106, 156, 0xE2, 28}, {208, L"Space", 159, 432, 0x2C, 28},
    {208, L"Alt", 435, 485, 0xE6, 28},   {208, L"App", 488, 538, 0x65, 28},
    {208, L"R_Ctrl", 541, 591, 0xE4, 28}, {208, L"Left", 616, 652, 0x50, 28},
    {208, L"Down", 655, 691, 0x51, 28},  {208, L"Right", 694, 730, 0x4F, 28},
    {208, L"0", 750, 786, 0x62, 28},     {208, L".", 789, 864, 0x63, 28},
};

// Icon items carry codes above the keyboard usage ids; only they show a tooltip.
constexpr int kLastKeyCode = 231;

}  // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible, enabled) {}

// Empties the list under the lock and resets the three indexes before the members are destroyed.
KeyFuncControl::~KeyFuncControl() { ClearItems(); }

// LoadIcons returns at once while manager_ is null, so it is repeated here after the base
// initialisation; SetControlRect re-applies the current rectangle.
void KeyFuncControl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  SetControlRect(GetRect());
  LoadIcons();  // items filled before the control had a window get their icons now
}

// Rebuilds the list from the tables: icon items first at indexes 0 to 16, then the keys in table
// order. The notifications and GetItem use these list indexes.
void KeyFuncControl::InitItemInfo() {
  {
    std::lock_guard<std::recursive_mutex> guard(itemsLock_);
    items_.clear();
    // Reserving both table sizes keeps push_back from reallocating while the list grows.
    items_.reserve(std::size(kIcons) + std::size(kKeys));
    // x grows by kIconStep per icon: icon 0 covers 0 to 43, icon 1 covers 48 to 91.
    int x = 0;
    for (const IconEntry& e : kIcons) {
      Item item;
      item.data = e.data;
      item.iconPath = e.path;
      item.rect = CRect(x, 0, x + kIconWidth, kItemHeight);
      items_.push_back(std::move(item));
      x += kIconStep;
    }
    for (const KeyEntry& e : kKeys) {
      Item item;
      item.desc = e.label;
      item.data = e.data;
      // Esc, for example, becomes left 0, top 38, right 36, bottom 66.
      item.rect = CRect(e.left, e.y, e.right, e.y + e.height);
      items_.push_back(std::move(item));
    }
    // Old indexes would point into the new list, so all three are cleared while the lock is still
    // held.
    hover_ = pressed_ = checked_ = -1;
  }
  // Called outside the block; LoadIcons takes the recursive lock itself.
  LoadIcons();
  UpdateControl(1);
}

// Resolves each icon path once. Items without a path (every key) and items whose icon is already
// set are skipped, so repeated calls are cheap. When AddImgResInfo returns null the item stays
// without an icon, and DrawControl then falls back to its desc text.
void KeyFuncControl::LoadIcons() {
  if (!manager_) return;
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  for (Item& item : items_) {
    if (item.iconPath.empty() || item.icon) continue;
    if (ImgResInfo* info = manager_->AddImgResInfo(item.iconPath.c_str(), 1)) item.icon = info->image;
  }
}

void KeyFuncControl::ClearItems() {
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  items_.clear();
  hover_ = pressed_ = checked_ = -1;
}

// Only the first item whose data matches is changed, and a code that is not in the list is
// ignored. For an icon item the new desc also becomes its tooltip text.
void KeyFuncControl::SetItemDesc(int data, const CString& desc) {
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  for (Item& item : items_) {
    if (item.data == data) {
      item.desc = desc;
      break;
    }
  }
}

// Marks at most one item as checked: the first whose data, data2 and data3 all match. A data of 0,
// or no match, clears the mark.
void KeyFuncControl::SetItemCheckByItemData(int data, int data2, int data3) {
  {
    std::lock_guard<std::recursive_mutex> guard(itemsLock_);
    checked_ = -1;
    if (data != 0) {
      for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.data == data && item.data2 == data2 && item.data3 == data3) {
          checked_ = static_cast<int>(i);
          break;
        }
      }
    }
  }
  // Repaints after the lock is released, even when the mark did not change.
  UpdateControl(1);
}

// Reports the last pressed item. Returns false when nothing was pressed or when the list is now
// shorter than pressed_.
bool KeyFuncControl::GetCurItemData(int&, int& data, int& data2, int& data3, CString& desc) {
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  if (pressed_ < 0 || pressed_ >= static_cast<int>(items_.size())) return false;
  const Item& item = items_[pressed_];
  data = item.data;
  data2 = item.data2;
  data3 = item.data3;
  desc = item.desc;
  return true;
}

int KeyFuncControl::GetItemCount() {
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  return static_cast<int>(items_.size());
}

// Returns a copy, so the caller can use it after the lock is released; an out-of-range index gives
// a default Item.
KeyFuncControl::Item KeyFuncControl::GetItem(int index) {
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  return items_[index];
}

CPoint KeyFuncControl::Origin() const {
  // Items hang from the control's top left, moved up by the vertical scroll position.
  CRect r = GetRect();
  return CPoint(r.left, r.top - GetScrollOffset().y);
}

// Converts a stored rect to the coordinates GetRect uses. With the control at (100, 50) and no
// scroll, Esc becomes 100,88 to 136,116.
CRect KeyFuncControl::GetItemRect(int index) {
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  CRect r = items_[index].rect;
  CPoint o = Origin();
  r.OffsetRect(o.x, o.y);
  return r;
}

// Maps pt into item space and returns the first item in list order that contains it, or -1; Origin
// is read before the lock is taken.
int KeyFuncControl::ItemAt(CPoint pt) {
  CPoint o = Origin();
  CPoint local(pt.x - o.x, pt.y - o.y);
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].rect.PtInRect(local)) return static_cast<int>(i);
  return -1;
}

void KeyFuncControl::SetPointerCursor(const wchar_t* name) {
  SetCursorEx(name);
  if (manager_) manager_->SetCursor(cursor_);  // at once, not only on the next move
}

// Repaints only when the index really changes, so repeated moves over one item cost nothing.
void KeyFuncControl::SetHover(int index) {
  if (index == hover_) return;
  hover_ = index;
  UpdateControl(1);
}

// There are three cases. Outside the control, the cursor, tooltip and hover are reset. Still over
// the hovered item, the hand cursor stays and the tooltip is refreshed. Anywhere else, hover moves
// to the item under pt, which may be -1.
LRESULT KeyFuncControl::OnControlMouseMove(UINT, CPoint pt) {
  if (!enabled_) return 0;
  if (!GetRect().PtInRect(pt)) {
    SetPointerCursor(L"arrow");
    ClearTooltip();  // the window's tooltip only when it is ours; our text always
    SetHover(-1);
    return 0;
  }
  if (hover_ >= 0 && ItemAt(pt) == hover_) {
    SetPointerCursor(L"hand");
    Item item = GetItem(hover_);
    // Only icon items get a tooltip: their codes start at 0xE8 = 232, above kLastKeyCode, while
    // the largest key code is 0xE6 = 230. The tooltip is set again only when another control owns
    // it or its text differs, so it is not rebuilt on every move.
    if (item.data > kLastKeyCode && !item.desc.empty() && manager_ &&
        (manager_->GetTooltipCtrlID() != id_ || manager_->GetTooltipText() != item.desc))
      SetTooltip(item.desc, GetItemRect(hover_));
    return 1;
  }
  // Entering a new item only clears the old tooltip; the next move over the same item takes the
  // branch above and shows the new one.
  SetPointerCursor(L"arrow");
  ClearTooltip();
  SetHover(ItemAt(pt));
  return 1;
}

// A press outside any item sets pressed_ to -1, and that -1 is still sent with kNotifyPress.
LRESULT KeyFuncControl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  // The item under the press itself, so a press that no move preceded hits right.
  hover_ = ItemAt(pt);
  pressed_ = hover_;
  SendMessageW(korinui::kNotifyPress, static_cast<WPARAM>(pressed_), 0);
  UpdateControl(1);
  return 1;
}

LRESULT KeyFuncControl::OnControlLButtonUp(UINT, CPoint pt) {
  // A click completes when the button comes up over the item it went down on; the
  // page assigns the function on this code.
  if (!enabled_ || pressed_ < 0 || !GetRect().PtInRect(pt) || ItemAt(pt) != pressed_) return 0;
  // pressed_ is not reset after the release, so GetCurItemData keeps reporting this item.
  SendMessageW(korinui::kNotifyClick, static_cast<WPARAM>(pressed_), 0);
  return 1;
}

LRESULT KeyFuncControl::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return parent_ ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// Draws clipped to the control rect. The frame image comes first. Then each item in list order
// gets its fill and border; the hovered or pressed item gets a second select-coloured rectangle
// shifted one pixel down-right. Last comes the icon or, without one, the label.
void KeyFuncControl::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  CRect r = GetRect();
  hdc->Save();
  hdc->ClipRect(r);
  // The frame is drawn only when a frame width is set, not merely when image_ exists.
  if (image_ && frameWidth_ > 0)
    MRender::DrawImageFrame(*hdc, image_.get(), r, 0, 0, frameWidth_, frameHeight_, 6);
  const ARGB select = Manager::GetSelectColor();
  TextFormat format = GetGDIFont();
  format.hAlign = 1;
  format.vAlign = 4;
  CPoint o = Origin();
  std::lock_guard<std::recursive_mutex> guard(itemsLock_);
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    int index = static_cast<int>(i);
    CRect box = item.rect;
    box.OffsetRect(o.x, o.y);
    hdc->FillRect(box, index == checked_ ? select : kItemFill);
    hdc->DrawRect(box, kItemFrame, 1.0f);
    if (index == hover_ || index == pressed_) {
      CRect inner = box;
      inner.OffsetRect(1, 1);
      hdc->DrawRect(inner, select, 1.0f);
    }
    if (item.icon) {
      // Centres the square: a 43 by 28 icon item at (0,0) gets its icon at 11,4 to 31,24.
      CRect icon(box.left + (box.Width() - kIconSize) / 2, box.top + (box.Height() - kIconSize) / 2, 0, 0);
      icon.right = icon.left + kIconSize;
      icon.bottom = icon.top + kIconSize;
      hdc->DrawImage(*item.icon, icon, CRect(0, 0, item.icon->Width(), item.icon->Height()));
    } else if (!item.desc.empty()) {
      // The label is fitted to the box width less 4 px.
      hdc->DrawText(item.desc, box, MRender::FitFormat(format, item.desc, box.Width() - 4), textColor_);
    }
  }
  hdc->Restore();
}

// This static object's construction hands the name and ConstructControl<KeyFuncControl> to
// ControlRegistrar before main runs.
const ControlRegistrar g_registrar(L"KeyFuncControl", ConstructControl<KeyFuncControl>);

/*
 * Implements a combo box that stores items (text, data, icon path, colour), draws the selected
 * one, and opens a CComboBoxWnd list below or above itself. dropWnd_ points to the open list. The
 * list reports back through OnListChoice, which selects the item and sends kNotifyClick with its
 * index to the parent, and through OnListClosed, which clears dropWnd_ and stamps closedAt_. That
 * stamp lets the press that closed the list by deactivating it not reopen it. Drawing uses the
 * skin's body and arrow parts when present, otherwise a flat frame with a drawn chevron.
 */
#include <korinui/CComboBoxList.h>
#include <korinui/Notify.h>
#include <korinui/ControlFactory.h>
#include "ControlHover.h"
#include <korinui/MComboBox.h>
#include <korinui/MRender.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>
#include <korinui/WindowSystem.h>

#include <algorithm>

namespace win = korinui::win;

namespace {
constexpr int kArrowWidth = 22;  // the skin's arrow part, never stretched sideways
constexpr int kIconSize = 20;
// The time after a list closes during which a press on the box is swallowed; see
// OnControlLButtonDown.
constexpr DWORD kReopenGuardMs = 250;
}  // namespace

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  vAlign_ = 4;
}

MComboBox::~MComboBox() {
  // dropWnd_ is cleared first, so an OnListClosed reaching this box during teardown matches
  // nothing and changes nothing.
  if (CComboBoxWnd* wnd = dropWnd_) {
    dropWnd_ = nullptr;
    wnd->Detach();
    // Posted, not destroyed here: the box may be going from inside the list's own
    // notification, with the list window's handlers still on the stack.
    wnd->CloseWindow();
  }
}

void MComboBox::LoadIcon(ComboItem& item) {
  // Loads at most once per item and needs a manager; items added before one exists get their icon
  // when the list opens.
  if (item.icon.empty() || item.image || !manager_) return;
  if (ImgResInfo* info = manager_->AddImgResInfo(item.icon.c_str(), 1)) item.image = info->image;
}

int MComboBox::AddItem(const wchar_t* text, LPARAM data, const wchar_t* icon, ARGB color) {
  ComboItem item;
  item.text = text ? text : L"";
  item.data = data;
  item.icon = icon ? icon : L"";
  item.color = color;
  LoadIcon(item);
  items_.push_back(std::move(item));
  // Returns the new item's index; selection and display are left unchanged.
  return static_cast<int>(items_.size()) - 1;
}

void MComboBox::DelAllItems() {
  // The open list is closed before its items go, and the selection is reset to none.
  CloseDropList();
  items_.clear();
  cursel_ = -1;
  UpdateControl(1);
}

int MComboBox::SetCurSel(int index) {
  // Valid range is -1 to count-1, where -1 clears the selection; an out-of-range index returns -1
  // and changes nothing.
  if (index < -1 || index >= GetItemCount()) return -1;
  if (index != cursel_) {
    cursel_ = index;
    UpdateControl(1);
  }
  return cursel_;
}

int MComboBox::SelectData(LPARAM data) {
  // The first item with matching data wins; -1 when none matches.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].data == data) return SetCurSel(static_cast<int>(i));
  return -1;
}

// Gives 0 when nothing is selected, the same as an item whose data is 0.
LPARAM MComboBox::GetCurData() const { return GetItemData(cursel_); }

LPARAM MComboBox::GetItemData(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return items_[static_cast<size_t>(index)].data;
}

CString MComboBox::GetItemText(int index) const {
  if (index < 0 || index >= GetItemCount()) return {};
  return items_[static_cast<size_t>(index)].text;
}

BOOL MComboBox::SetItemText(int index, const CString& text) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_[static_cast<size_t>(index)].text = text;
  // Only the displayed item needs a repaint.
  if (index == cursel_) UpdateControl(1);
  return 1;
}

BOOL MComboBox::ShowDropList() {
  // A call while the list is open closes it instead, so the box toggles.
  if (dropWnd_) {
    CloseDropList();
    return 0;
  }
  if (!enabled_ || items_.empty() || !manager_ || !manager_->GetPaintWnd()) return 0;
  for (ComboItem& item : items_) LoadIcon(item);
  HWND owner = manager_->GetPaintWnd();
  CRect r = GetRect();
  int rows = std::min(GetItemCount(), maxRows_);
  // For example, 12 items, maxRows_ 8 and rowHeight_ 24 give 8*24+2 = 194 pixels.
  int height = rows * rowHeight_ + 2;  // a 1-pixel border round the rows
  CPoint below = win::ClientToScreen(owner, CPoint(r.left, r.bottom));
  CRect screen(below.x, below.y, below.x + r.Width(), below.y + height);
  CRect work = win::GetWorkArea(owner);
  // When the list would run past the bottom of the work area, it is placed above the box, ending
  // at the box's top.
  if (!work.IsRectEmpty() && screen.bottom > work.bottom) {
    CPoint above = win::ClientToScreen(owner, CPoint(r.left, r.top));
    screen = CRect(above.x, above.y - height, above.x + r.Width(), above.y);
  }
  auto* wnd = new CComboBoxWnd(this);
  dropWnd_ = wnd;
  if (!wnd->Create(owner, screen)) {
    dropWnd_ = nullptr;
    delete wnd;
    return 0;
  }
  // Repaints so the face shows the open state 2.
  UpdateControl(0);
  return 1;
}

void MComboBox::CloseDropList() {
  // dropWnd_ stays set until the list reports through OnListClosed.
  if (dropWnd_) dropWnd_->CloseWindow();
}

void MComboBox::OnListChoice(int index) {
  CloseDropList();
  // An out-of-range choice only closes the list.
  if (index < 0 || index >= GetItemCount()) return;
  SetCurSel(index);
  SendMessageW(korinui::kNotifyClick, static_cast<WPARAM>(index), 0);
}

void MComboBox::OnListClosed(CComboBoxWnd* wnd) {
  // Reports from a list other than the current one are ignored.
  if (wnd != dropWnd_) return;
  dropWnd_ = nullptr;
  closedAt_ = win::GetTickCount();
  UpdateControl(0);
}

void MComboBox::SetControlEnabled(int enabled) {
  if (!enabled) {
    CloseDropList();
    hover_ = 0;
  }
  MControlFont::SetControlEnabled(enabled);
}

LRESULT MComboBox::OnControlMouseMove(UINT, CPoint pt) { return FollowHover(*this, hover_, enabled_, pt); }

LRESULT MComboBox::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  // The press that deactivated the open list (and so closed it) only closes it.
  if (!dropWnd_ && closedAt_ && win::GetTickCount() - closedAt_ < kReopenGuardMs) {
    // Only one press is swallowed: a list closed at tick 1000 eats a press at 1100 (100 < 250),
    // and the next press opens it.
    closedAt_ = 0;
    return 1;
  }
  ShowDropList();
  return 1;
}

// The release does nothing; it only reports whether it fell inside an enabled box.
LRESULT MComboBox::OnControlLButtonUp(UINT, CPoint pt) { return enabled_ && GetRect().PtInRect(pt); }

void MComboBox::DrawControl(HDC& hdc, CRect clip) {
  if (!hdc) return;
  Painter& p = *hdc;
  CRect r = GetRect();
  // Disabled 3, list open 2, hovered 1, otherwise 0.
  int state = !enabled_ ? 3 : dropWnd_ ? 2 : hover_ ? 1 : 0;
  if (image_ && frameWidth_ > kArrowWidth) {
    // Clamped to the last frame; with one frame, or a frameCount_ of 0, frame 0 is used.
    int frame = std::min(state, std::max(1, frameCount_) - 1);
    int sx = frame * frameWidth_;
    // The skin is split into a body stretched with 6-pixel corners and a fixed 22-pixel arrow; a
    // 100-pixel frame gives a 78-pixel body source and an arrow source starting at sx+78.
    CRect body(r.left, r.top, std::max(r.left, r.right - kArrowWidth), r.bottom);
    CRect arrow(body.right, r.top, r.right, r.bottom);
    MRender::DrawImageFrame(p, image_.get(), body, sx, 0, frameWidth_ - kArrowWidth, frameHeight_, 6);
    MRender::DrawImageFrame(p, image_.get(), arrow, sx + frameWidth_ - kArrowWidth, 0, kArrowWidth, frameHeight_, 6);
  } else {
    p.FillRect(r, 0xFF141414);
    // The border takes the select colour while hovered or open.
    p.DrawRect(r, state == 2 || state == 1 ? Manager::GetSelectColor() : 0xFF575757, 1.0f);
    int cx = r.right - kArrowWidth / 2, cy = r.top + r.Height() / 2;
    p.DrawLine(static_cast<float>(cx - 4), static_cast<float>(cy - 2), static_cast<float>(cx),
               static_cast<float>(cy + 2), 0xFFADADAD, 1.5f);
    p.DrawLine(static_cast<float>(cx), static_cast<float>(cy + 2), static_cast<float>(cx + 4),
               static_cast<float>(cy - 2), 0xFFADADAD, 1.5f);
  }
  if (cursel_ < 0 || cursel_ >= GetItemCount()) return;
  const ComboItem& item = items_[static_cast<size_t>(cursel_)];
  // The text runs from 8 pixels in to 4 pixels before the arrow; an icon takes 20 pixels plus a
  // 6-pixel gap.
  CRect text(r.left + 8, r.top, r.right - kArrowWidth - 4, r.bottom);
  if (item.image) {
    int top = r.top + (r.Height() - kIconSize) / 2;
    p.DrawImage(*item.image, CRect(text.left, top, text.left + kIconSize, top + kIconSize),
                CRect(0, 0, item.image->Width(), item.image->Height()));
    text.left += kIconSize + 6;
  }
  CRect visible;
  if (text.IsRectEmpty() || !visible.IntersectRect(text, clip)) return;
  TextFormat f = GetGDIFont();
  f.hAlign = 0;
  f.vAlign = 4;
  // An item colour is used only when its alpha byte is nonzero; otherwise textColor_ is used, and
  // grey when disabled.
  ARGB color = !enabled_ ? 0xFF808080 : (item.color >> 24) ? item.color : textColor_;
  p.Save();
  // Clipping keeps long text off the arrow; Save and Restore undo the clip.
  p.ClipRect(text);
  p.DrawText(item.text, text, f, color);
  p.Restore();
}

namespace {
struct Registrar {
  Registrar() {
    // The title argument of the factory signature is ignored.
    ControlFactory::Register(L"MComboBox", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
      return new MComboBox(p, id, r, v, e);
    });
  }
} g_registrar;
}  // namespace

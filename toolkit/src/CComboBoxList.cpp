/*
 * The drop-down list of a combo box and the popup window that holds it. CComboBoxList keeps the
 * items, a selection, a hover row and a top row. It draws the rows in view inside a 1-pixel border
 * and reports a chosen row to its parent with kNotifyClick. CComboBoxWnd creates the list, copies
 * the row height, items and selection from its MComboBox, and passes a click on to OnListChoice.
 * When the window is destroyed it tells the combo through OnListClosed, and Escape closes it
 * without a choice.
 */
#include <korinui/CComboBoxList.h>
#include <korinui/Notify.h>
#include <korinui/ControlFactory.h>
#include <korinui/Manager.h>

#include <algorithm>

namespace {
constexpr int kIconSize = 20;
}

CComboBoxList::CComboBoxList(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible, 1) {
  selectFill_ = Manager::GetSelectColor();
}

void CComboBoxList::SetItems(const std::vector<ComboItem>& items) {
  items_ = items;
  // The old indices would not fit the new items, so selection, hover and scrolling start over.
  cursel_ = hover_ = -1;
  top_ = 0;
  UpdateControl(1);
}

void CComboBoxList::SetCurSel(int index) {
  // An out-of-range index, -1 included, clears the selection.
  cursel_ = index >= 0 && index < GetItemCount() ? index : -1;
  if (cursel_ >= 0) {
    // Keep the selected row in view.
    if (cursel_ < top_) SetTopIndex(cursel_);
    else if (cursel_ >= top_ + VisibleRows()) SetTopIndex(cursel_ - VisibleRows() + 1);
  }
  UpdateControl(1);
}

int CComboBoxList::VisibleRows() const {
  // Two pixels go to the border. Example: height 122 with rows of 24 gives 5 rows, and a list
  // lower than one row still counts 1.
  return rowHeight_ > 0 ? std::max(1, (GetRect().Height() - 2) / rowHeight_) : 1;
}

void CComboBoxList::SetTopIndex(int index) {
  // The largest top that still fills the view: 12 items and 5 rows give 7, and fewer items than
  // rows give 0.
  int last = std::max(0, GetItemCount() - VisibleRows());
  index = std::clamp(index, 0, last);
  if (index == top_) return;
  top_ = index;
  UpdateControl(1);
}

void CComboBoxList::SetColors(ARGB text, ARGB back, ARGB hover, ARGB select) {
  text_ = text;
  back_ = back;
  hoverFill_ = hover;
  selectFill_ = select;
  UpdateControl(1);
}

int CComboBoxList::HitTest(CPoint pt) const {
  CRect r = GetRect();
  if (!r.PtInRect(pt) || rowHeight_ <= 0) return -1;
  // A point on the top border gives an offset of -1, and integer division would round that to row
  // 0, so the check below rejects it.
  int row = (pt.y - r.top - 1) / rowHeight_;
  if (pt.y - r.top - 1 < 0 || row >= VisibleRows()) return -1;
  int index = top_ + row;
  return index < GetItemCount() ? index : -1;
}

void CComboBoxList::DrawControl(HDC& hdc, CRect clip) {
  if (!hdc) return;
  Painter& p = *hdc;
  CRect r = GetRect();
  p.FillRect(r, 0xFF575757);  // the 1-pixel border
  p.FillRect(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), back_);
  p.Save();
  p.ClipRect(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
  TextFormat f;
  f.family = Manager::GetFontName();
  // Text is at most 16 px, and smaller in rows lower than 24 px.
  f.sizePx = std::min(16, rowHeight_ - 8);
  f.vAlign = 4;
  int rows = VisibleRows();
  for (int k = 0; k < rows && top_ + k < GetItemCount(); ++k) {
    int i = top_ + k;
    const ComboItem& item = items_[static_cast<size_t>(i)];
    CRect row(r.left + 1, r.top + 1 + k * rowHeight_, r.right - 1, r.top + 1 + (k + 1) * rowHeight_);
    CRect hit;
    if (!hit.IntersectRect(row, clip)) continue;
    if (i == cursel_) p.FillRect(row, selectFill_);
    else if (i == hover_) p.FillRect(row, hoverFill_);
    CRect text(row.left + 8, row.top, row.right - 6, row.bottom);
    if (item.image) {
      int top = row.top + (row.Height() - kIconSize) / 2;
      p.DrawImage(*item.image, CRect(text.left, top, text.left + kIconSize, top + kIconSize),
                  CRect(0, 0, item.image->Width(), item.image->Height()));
      text.left += kIconSize + 6;
    }
    // An item colour with zero alpha means the list's text colour is used.
    ARGB color = i == cursel_ ? 0xFFFFFFFF : (item.color >> 24) ? item.color : text_;
    p.DrawText(item.text, text, f, color);
  }
  // A thin bar shows where the rows shown lie when the list scrolls.
  if (GetItemCount() > rows) {
    int track = r.Height() - 2;
    // Example: a 120-pixel track showing 5 of 20 rows gives len 30, and top 15 (the last) gives
    // pos 90*15/15 = 90, the track's end.
    int len = std::max(8, track * rows / GetItemCount());
    int pos = (track - len) * top_ / std::max(1, GetItemCount() - rows);
    p.FillRect(CRect(r.right - 4, r.top + 1 + pos, r.right - 1, r.top + 1 + pos + len), 0xFF808080);
  }
  p.Restore();
}

LRESULT CComboBoxList::OnControlMouseMove(UINT, CPoint pt) {
  int h = HitTest(pt);
  if (h != hover_) {
    hover_ = h;
    UpdateControl(0);
  }
  return h >= 0;
}

LRESULT CComboBoxList::OnControlLButtonDown(UINT, CPoint pt) {
  // A release chooses a row only after a press that reached this list.
  pressed_ = 1;
  return HitTest(pt) >= 0;
}

LRESULT CComboBoxList::OnControlLButtonUp(UINT, CPoint pt) {
  BOOL wasPressed = pressed_;
  pressed_ = 0;
  int i = HitTest(pt);
  if (!wasPressed || i < 0) return 0;
  cursel_ = i;
  UpdateControl(0);
  SendMessageW(korinui::kNotifyClick, static_cast<WPARAM>(i), 0);
  return 1;
}

LRESULT CComboBoxList::OnControlScroll(int, UINT direction, CPoint) {
  if (GetItemCount() <= VisibleRows()) return 0;
  // Direction 1 scrolls down one row, and any other value scrolls up.
  SetTopIndex(top_ + (direction == 1 ? 1 : -1));
  return 1;
}

LRESULT CComboBoxList::OnControlKeyDown(UINT vk, UINT, UINT) {
  int count = GetItemCount();
  if (count == 0) return 0;
  // With no hover row, the keys start from the selection; with neither, Up and Down both go to row
  // 0.
  int cur = hover_ >= 0 ? hover_ : cursel_;
  switch (vk) {
    case VK_UP: hover_ = std::max(0, cur - 1); break;
    case VK_DOWN: hover_ = std::min(count - 1, cur + 1); break;
    case VK_RETURN:
      // Enter with no row to choose is consumed without sending anything.
      if (cur < 0) return 1;
      cursel_ = cur;
      SendMessageW(korinui::kNotifyClick, static_cast<WPARAM>(cur), 0);
      return 1;
    default: return 0;
  }
  if (hover_ < top_) SetTopIndex(hover_);
  else if (hover_ >= top_ + VisibleRows()) SetTopIndex(hover_ - VisibleRows() + 1);
  UpdateControl(0);
  return 1;
}

// ---- the window ----

HWND CComboBoxWnd::Create(HWND owner, CRect screenRect) {
  // A topmost tool window, not draggable, shown at once.
  HWND h = MWindow::Create(owner, L"ComboWnd", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, screenRect);
  if (!h) return nullptr;
  EnableWndDrag(0);
  ShowWindow(SW_SHOW);
  return h;
}

void CComboBoxWnd::InitUI(CRect client) {
  list_ = static_cast<CComboBoxList*>(CreateControl(L"CComboBoxList", 1, client, L""));
  // Without a combo the list stays empty.
  if (!list_ || !combo_) return;
  list_->SetItemHeight(combo_->GetListItemHeight());
  list_->SetItems(combo_->GetItems());
  list_->SetCurSel(combo_->GetCurSel());
  SetFocusControl(list_);  // Up, Down and Enter reach the list
}

LRESULT CComboBoxWnd::OnMessage(UINT id, UINT code, WPARAM w, LPARAM) {
  if (id == 1 && code == korinui::kNotifyClick) {
    if (combo_) combo_->OnListChoice(static_cast<int>(w));  // closes this window (posted)
    else CloseWindow();
    return 1;
  }
  return 0;
}

LRESULT CComboBoxWnd::OnWindowMessage(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_KEYDOWN && w == VK_ESCAPE) {
    CloseWindow();
    return 0;
  }
  return MPopupWnd::OnWindowMessage(msg, w, l);
}

void CComboBoxWnd::OnDestroyMessage(HWND hwnd) {
  if (MComboBox* combo = combo_) {
    // Clearing combo_ first keeps a destroy reached again during OnListClosed from notifying the
    // combo twice.
    combo_ = nullptr;
    combo->OnListClosed(this);
  }
  MPopupWnd::OnDestroyMessage(hwnd);  // ends with PostNcDestroy: this object is gone
}

namespace {
struct Registrar {
  Registrar() {
    // The title and the enabled flag are ignored.
    ControlFactory::Register(L"CComboBoxList", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int) -> MControl* {
      return new CComboBoxList(p, id, r, v);
    });
  }
} g_registrar;
}  // namespace

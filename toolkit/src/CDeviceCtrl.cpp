/*
 * A device list control whose rows show a status image and a name, with connected devices first
 * and unavailable ones after them. A mutex guards the entries, the current and hover rows and the
 * connected count, and every public method takes it. LayoutLocked needs the lock held and runs
 * after each change to the entries or to the rect. It recomputes each row's rectangle and the
 * connected count. Pressing a laid-out row makes it current and sends kNotifyPress with its index.
 */
#include "ControlRegistrar.h"

#include <korinui/CDeviceCtrl.h>
#include <korinui/Notify.h>
#include <korinui/PaintManager.h>

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

CDeviceCtrl::~CDeviceCtrl() = default;

void CDeviceCtrl::AddDevice(CString name, int id1, int id2, int type, bool flag) {
  std::lock_guard<std::mutex> g(lock_);
  DeviceEntry e;
  e.name = std::move(name);
  e.id1 = id1;
  e.id2 = id2;
  e.type = type;
  e.flag = flag;
  // State 1 is connected and 2 unavailable. A flagged device starts unavailable, and any other
  // device gets no row until SetDeviceState gives it a state of 1 or 2.
  e.state = flag ? 2 : 0;
  entries_.push_back(std::move(e));
  LayoutLocked();
}

void CDeviceCtrl::SetDeviceState(int id1, int id2, int state) {
  {
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id1 != id1 || entries_[i].id2 != id2) continue;
      entries_[i].state = state;
      // Only a nonzero state makes the matching entry current. An unknown id pair changes nothing
      // but the layout and the hover.
      if (state != 0) current_ = static_cast<int>(i);
      break;
    }
    LayoutLocked();
    // A row may have moved away from under the pointer; the next move finds it again.
    hover_ = -1;
  }
  // The repaint is requested after the lock is released, since DrawControl takes the same lock.
  UpdateControl(1);
}

int CDeviceCtrl::GetCurDeviceType() {
  std::lock_guard<std::mutex> g(lock_);
  // There is no device type while nothing is connected, even if a current row is set.
  if (current_ < 0 || current_ >= static_cast<int>(entries_.size()) || connected_ == 0) return 0;
  return entries_[current_].type;
}

int CDeviceCtrl::GetConnectCount() {
  std::lock_guard<std::mutex> g(lock_);
  return connected_;
}

void CDeviceCtrl::ClearList() {
  {
    std::lock_guard<std::mutex> g(lock_);
    entries_.clear();
    current_ = hover_ = -1;
    connected_ = 0;
  }
  UpdateControl(1);
}

int CDeviceCtrl::GetDeviceCount() {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<int>(entries_.size());
}

int CDeviceCtrl::GetCurIndex() {
  std::lock_guard<std::mutex> g(lock_);
  return current_;
}

int CDeviceCtrl::GetHoverIndex() {
  std::lock_guard<std::mutex> g(lock_);
  return hover_;
}

bool CDeviceCtrl::GetDevice(int index, DeviceEntry* out) {
  std::lock_guard<std::mutex> g(lock_);
  if (!out || index < 0 || index >= static_cast<int>(entries_.size())) return false;
  *out = entries_[index];
  return true;
}

void CDeviceCtrl::LayoutLocked() {
  CRect r = GetRect();
  int top = r.top;
  connected_ = 0;
  // Entries whose state is neither 1 nor 2 keep this empty rect, so drawing and hit tests skip
  // them.
  for (auto& e : entries_) e.rect = CRect();
  // Connected rows first, then the unavailable ones, each in the order added.
  for (int pass : {1, 2}) {
    for (auto& e : entries_) {
      if (e.state != pass) continue;
      if (pass == 1) ++connected_;
      e.rect = CRect(r.left, top, r.right, top + kRowHeight);
      top += kRowHeight;
    }
  }
}

int CDeviceCtrl::RowAtLocked(CPoint pt) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].rect.PtInRect(pt)) return static_cast<int>(i);
  return -1;
}

void CDeviceCtrl::SetControlRect(CRect rect) {
  // The base rect is set first because LayoutLocked reads it through GetRect.
  MControlFont::SetControlRect(rect);
  std::lock_guard<std::mutex> g(lock_);
  LayoutLocked();
}

void CDeviceCtrl::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  CRect r = GetRect();
  hdc->Save();
  hdc->ClipRect(r);  // rows beyond the control's bottom are cut, not drawn over others
  std::lock_guard<std::mutex> g(lock_);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const DeviceEntry& e = entries_[i];
    if (e.rect.IsRectEmpty()) continue;
    bool connected = e.state == 1;
    int frame = connected ? 0 : 1;
    // Hover and current frames need a strip of at least 4 frames: 3 marks the current row, 2 the
    // hovered one, 0 any other connected row and 1 an unavailable row.
    if (connected && frameCount_ >= 4) {
      if (static_cast<int>(i) == current_) frame = 3;
      else if (static_cast<int>(i) == hover_) frame = 2;
    }
    DrawImageFrameIndex(hdc, frame, e.rect);
    CRect text = e.rect;
    text.left += kDotWidth;
    TextFormat f = GetGDIFont();
    f.hAlign = 0;  // names follow the status dot
    f.vAlign = 4;
    hdc->DrawText(e.name, text, f, connected ? textColor_ : 0xFF808080);
  }
  hdc->Restore();
}

LRESULT CDeviceCtrl::OnControlMouseMove(UINT, CPoint pt) {
  int row;
  bool changed;
  {
    std::lock_guard<std::mutex> g(lock_);
    // A disabled control finds no row and clears the hover.
    row = enabled_ ? RowAtLocked(pt) : -1;
    changed = row != hover_;
    hover_ = row;
  }
  // The hand on every move over a row: a control left in the same move may set the arrow.
  if (row >= 0 && manager_) manager_->SetCursor(KCURSOR_HAND);
  if (!changed) return row >= 0;
  if (row < 0 && manager_) manager_->SetCursor(KCURSOR_ARROW);
  UpdateControl(0);
  return row >= 0;
}

LRESULT CDeviceCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_) return 0;
  int row;
  {
    std::lock_guard<std::mutex> g(lock_);
    row = RowAtLocked(pt);
    if (row < 0) return 0;
    current_ = row;
  }
  UpdateControl(0);
  SendMessageW(korinui::kNotifyPress, static_cast<WPARAM>(row), 0);
  return 1;
}

LRESULT CDeviceCtrl::OnControlLButtonUp(UINT, CPoint pt) {
  std::lock_guard<std::mutex> g(lock_);
  // This only reports whether the release is over a row; the press already made the choice.
  return RowAtLocked(pt) >= 0;
}

namespace {
const ControlRegistrar g_registrar(L"CDeviceCtrl", ConstructControl<CDeviceCtrl>);
}  // namespace

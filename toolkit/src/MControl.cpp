/*
 * Provides the base of the control tree. Each control has a rect guarded by rectLock_, a parent_,
 * a manager_ and two owned child lists: areas_ (kind 0) and controls_ (kind 1), each under its own
 * recursive mutex. Drawing paints areas, then the control itself, then its controls. Timers and
 * NextTick recurse through visible children that run timers. Mouse input goes to currentChild_,
 * chosen by hover and by press, and pressedInside_ keeps a drag on the pressed child. Repaints
 * climb through parent_->OnControlUpdate. Children are deleted by RemoveControl, RemoveAllControl
 * and the destructor, after the manager forgets them.
 */
#include <korinui/MControl.h>
#include <korinui/Notify.h>
#include <korinui/PaintManager.h>

#include <algorithm>
#include <cstring>

bool MObject::IsClass(const wchar_t* name) const {
  const wchar_t* mine = GetClassNameW();
  // False when either name is null.
  return mine && name && std::wcscmp(mine, name) == 0;
}

MControl::MControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : parent_(parent), id_(id), rect_(rect), visible_(visible), enabled_(enabled) {}

// Deletes every child in both lists.
MControl::~MControl() { RemoveAllControl(); }

BOOL MControl::PtInRect(CPoint pt) { return visible_ && GetRect().PtInRect(pt); }

CRect MControl::GetRect() const {
  // Reads and writes of the rect share a mutex, so a reader on another thread sees a whole
  // rectangle.
  std::lock_guard<std::mutex> guard(rectLock_);
  return rect_;
}

void MControl::SetControlRect(CRect rect) {
  std::lock_guard<std::mutex> guard(rectLock_);
  rect_ = rect;
}

// ---- tree ----

void MControl::SetManager(PaintManager* manager) {
  manager_ = manager;
  InitControl(manager);
}

void MControl::AddChild(UINT kind, MControl* child) {
  // Kind 0 adds to areas_ and kind 1 to controls_; other kinds and null are ignored. An added
  // child is later deleted by this control.
  if (!child) return;
  if (kind == 0) {
    std::lock_guard<std::recursive_mutex> guard(areasLock_);
    areas_.push_back(child);
  } else if (kind == 1) {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    controls_.push_back(child);
  }
}

void MControl::DeleteControl(MControl* control) {
  if (!control) return;
  // The manager forgets the control before it is freed, so it keeps no pointer to freed memory.
  if (control->manager_) control->manager_->ForgetControl(control);
  delete control;
}

void MControl::ForgetChild(MControl* child) {
  if (currentChild_ == child) currentChild_ = nullptr;
}

MControl* MControl::GetControl(UINT id) {
  {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    for (MControl* c : controls_) {
      if (c->id_ == id) return c;
      if (MControl* found = c->GetControl(id)) return found;
    }
  }
  std::lock_guard<std::recursive_mutex> guard(areasLock_);
  for (MControl* c : areas_) {
    if (c->id_ == id) return c;
    if (MControl* found = c->GetControl(id)) return found;
  }
  return nullptr;
}

BOOL MControl::RemoveControl(MControl* control) {
  if (!control) return 0;
  // Focus is dropped first. Only direct members of controls_ are removed; areas_ is not searched,
  // and the control is deleted outside the lock.
  if (manager_ && manager_->GetFocusControl() == control) manager_->SetFocusControl(nullptr);
  {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return 0;
    controls_.erase(it);
    ForgetChild(control);
  }
  DeleteControl(control);
  return 1;
}

void MControl::RemoveAllControl() {
  // Both lists are swapped out under their locks, so the deletions, which destroy whole subtrees,
  // run with this control already empty; areas go before controls.
  std::vector<MControl*> areas, controls;
  {
    std::lock_guard<std::recursive_mutex> guard(areasLock_);
    areas.swap(areas_);
  }
  {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    controls.swap(controls_);
    currentChild_ = nullptr;
  }
  for (MControl* c : areas) DeleteControl(c);
  for (MControl* c : controls) DeleteControl(c);
}

std::vector<MControl*> MControl::GetControls() {
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  // Returns a copy, so callers can iterate without holding the lock.
  return controls_;
}

std::vector<MControl*> MControl::GetAreas() {
  std::lock_guard<std::recursive_mutex> guard(areasLock_);
  return areas_;
}

// ---- geometry and state ----

void MControl::SetRect(CRect rect) {
  CRect old = GetRect();
  SetControlRect(rect);
  if (visible_) {
    CRect u;
    // The repaint covers the old and new places: (0,0,10,10) moved to (20,0,30,10) repaints
    // (0,0,30,10).
    u.UnionRect(old, GetRect());
    if (parent_) parent_->OnControlUpdate(u, 1, this);
  }
}

void MControl::SetVisible(int visible, int repaint) {
  // Any two nonzero values count as the same visibility, so nothing happens.
  if ((visible != 0) == (visible_ != 0)) return;
  SetControlVisible(visible);
  // An animated control shown or hidden, itself or inside this one, changes
  // when the window must wake (nothing to do while no animation runs).
  if (manager_) manager_->AnimationChanged();
  if (repaint && parent_) parent_->OnControlUpdate(GetRect(), 1, this);
}

void MControl::SetEnabled(int enabled) {
  // SetControlEnabled runs even when the value is unchanged.
  SetControlEnabled(enabled);
  if (visible_ && parent_) parent_->OnControlUpdate(GetRect(), 1, this);
}

BOOL MControl::IsParentVisible() {
  MObject* p = parent_;
  // A parentless control reports 0; the walk succeeds at an MDialog or at a parent that is not an
  // MControl.
  if (!p) return 0;
  while (p && !p->IsClass(L"MDialog")) {
    auto* c = dynamic_cast<MControl*>(p);
    if (!c) break;  // another window object ends the chain too
    if (!c->visible_) return 0;
    p = c->parent_;
  }
  return 1;
}

void MControl::UpdateControl(int resetCache, int force) {
  // force lets a hidden control still send its update.
  if ((visible_ || force) && parent_) parent_->OnControlUpdate(GetRect(), resetCache, this);
}

// Note the argument order (rect, force, resetCache), unlike the overload above (resetCache,
// force).
void MControl::UpdateControl(CRect rect, int force, int resetCache) {
  if ((visible_ || force) && parent_) parent_->OnControlUpdate(rect, resetCache, this);
}

void MControl::UpdateAControl(int noAnimate, int force) {
  // Sets animate_, then updates without resetting the cache.
  animate_ = !noAnimate;
  UpdateControl(0, force);
}

void MControl::SetUpdate(int update, DWORD arg) {
  update_ = update;
  CRect mine = GetRect();
  // Passes the flag down to every child, area or control, whose rect overlaps this one,
  // recursively.
  auto pass = [&](std::vector<MControl*>& list) {
    for (MControl* c : list) {
      CRect i;
      if (i.IntersectRect(c->GetRect(), mine)) c->SetUpdate(update, arg);
    }
  };
  {
    std::lock_guard<std::recursive_mutex> guard(areasLock_);
    pass(areas_);
  }
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  pass(controls_);
}

LRESULT MControl::SetControlFocus(int focus) {
  // Only losing focus acts here: it passes down through controls_ (not areas_).
  if (focus) return 0;
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  for (MControl* c : controls_) c->SetControlFocus(0);
  return 0;
}

void MControl::InvalidateRect(const RECT* rect, BOOL) {
  if (!manager_) return;
  // A layered window is invalidated whole; otherwise the given rect, or this control's rect when
  // null.
  if (manager_->IsLayered()) manager_->Invalidate();
  else manager_->InvalidateRect(rect ? *rect : GetRect(), 0);
}

void MControl::SetTooltip(const wchar_t* text) { tooltip_ = text ? text : L""; }

void MControl::SetTooltip(const CString& text, CRect rect) {
  tooltip_ = text;
  if (!manager_) return;
  // Shows the tooltip at once and marks this id as its owner.
  manager_->SetTooltip(text.c_str(), rect);
  manager_->SetTooltipCtrlID(id_);
}

void MControl::ClearTooltip() {
  tooltip_.clear();
  // The manager's tooltip is cleared only while this id owns it.
  if (manager_ && manager_->GetTooltipCtrlID() == id_) manager_->ClearTooltip();
}

BOOL MControl::SetCursorEx(const wchar_t* name) {
  static const struct { const wchar_t* name; HCURSOR cursor; } kCursors[] = {
      {L"arrow", KCURSOR_ARROW}, {L"wait", KCURSOR_WAIT},     {L"cross", KCURSOR_CROSS},
      {L"sizewe", KCURSOR_SIZEWE}, {L"sizens", KCURSOR_SIZENS}, {L"hand", KCURSOR_HAND},
      {L"help", KCURSOR_HELP}};
  if (!name) return 0;
  for (const auto& c : kCursors) {
    // Names match exactly and case-sensitively; an unknown name returns 0 and leaves cursor_ as it
    // was.
    if (std::wcscmp(c.name, name) == 0) {
      cursor_ = c.cursor;
      return 1;
    }
  }
  return 0;
}

LRESULT MControl::OnControlSetCursor(UINT, CPoint pt) {
  if (cursor_ == KCURSOR_NONE || !GetRect().PtInRect(pt)) return 0;
  if (manager_) manager_->SetCursor(cursor_);
  return 1;
}

LRESULT MControl::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
  // A hot key of 0 matches nothing, and the modifiers must match exactly.
  return hotKey_ != 0 && vk == hotKey_ && modifiers == hotKeyModifiers_;
}

BOOL MControl::IsFocusControl() { return manager_ && manager_->GetFocusControl() == this; }
MControl* MControl::GetFocusControl() { return manager_ ? manager_->GetFocusControl() : nullptr; }
MControl* MControl::GetNextFocusableControl() { return manager_ ? manager_->GetNextFocusableControl(this) : nullptr; }
MControl* MControl::GetPrevFocusableControl() { return manager_ ? manager_->GetPrevFocusableControl(this) : nullptr; }

LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam) {
  // Goes to the parent tagged with this control's id; 0 without a parent.
  return parent_ ? parent_->OnBaseMessage(id_, code, wParam, lParam) : 0;
}

void MControl::AddMTimer() {
  if (manager_) manager_->AddMTimer(this);
}

int MControl::PositionItem2Value(const TARN_POSITION_ITEM& item, int a, int b) {
  // With a=0 and b=200 and value 10: kind 0 gives 10, or 190 from the end; kind 1 gives 110, or 90
  // from the end. Kind 2 with value 25 gives 50, capped at b. Other kinds give 0.
  switch (item.kind) {
    case 0:
      return item.fromEnd ? b - static_cast<int>(item.value) : a + static_cast<int>(item.value);
    case 1: {
      int mid = a + (b - a) / 2;
      return item.fromEnd ? mid - static_cast<int>(item.value) : mid + static_cast<int>(item.value);
    }
    case 2: {
      int v = a + static_cast<int>((b - a) * item.value / 100.0f);
      return v > b ? b : v;
    }
    default:
      return 0;
  }
}

// ---- drawing and timers ----

void MControl::Draw(HDC& hdc, CRect clip) {
  // Skipped when hidden or outside clip; areas overlapping this control paint first, then its
  // face, then its controls on top.
  CRect mine = GetRect(), i;
  if (!visible_ || !i.IntersectRect(mine, clip)) return;
  {
    std::lock_guard<std::recursive_mutex> guard(areasLock_);
    for (MControl* a : areas_)
      if (i.IntersectRect(a->GetRect(), mine)) a->Draw(hdc, clip);
  }
  DrawControl(hdc, clip);
  DrawSubControls(hdc, clip);
}

void MControl::DrawSubControls(HDC& hdc, CRect clip) {
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  // List order is paint order, so later children draw over earlier ones.
  for (MControl* c : controls_)
    if (c->visible_) c->Draw(hdc, clip);
}

int MControl::NextTick() {
  // The smallest positive count among this control and its visible timer-running children; 0 means
  // none is due. Self 0 with children 3 and 5 gives 3.
  int best = TicksUntilChange();
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  for (MControl* c : controls_) {
    if (!c->visible_ || !c->runTimer_) continue;
    const int t = c->NextTick();
    if (t > 0 && (best == 0 || t < best)) best = t;
  }
  return best;
}

LRESULT MControl::OnTimer() {
  // Children are ticked whatever this control returns; the result is 1 if any child advanced.
  LRESULT any = OnControlTimer();
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  for (MControl* c : controls_)
    if (c->visible_ && c->runTimer_ && c->OnTimer()) any = 1;
  return any;
}

// ---- mouse routing ----

CPoint MControl::PointFor(MControl* child, CPoint raw, CPoint translated) const {
  // The two scroll bars of a panel live in untranslated coordinates.
  return (child->id_ == 1 || child->id_ == 2) ? raw : translated;
}

LRESULT MControl::OnMouseMove(UINT flags, CPoint pt) {
  if (!visible_ || !response_) return 0;
  CPoint raw = pt;
  // Children get pt as it is after OnMousePointChange; the scroll bars (ids 1 and 2) get raw.
  OnMousePointChange(pt);
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  if (MControl* cur = currentChild_) {
    CPoint cp = PointFor(cur, raw, pt);
    // During a drag (pressedInside_) the current child keeps getting moves even outside itself.
    if (pressedInside_ || (cur->PtInRect(cp) && cur->OnCheckMouseResponse(flags, cp))) {
      cur->OnMouseMove(flags, cp);
      return 1;
    }
  }
  // Otherwise this control handles the move, then offers it to each child; the last child that
  // handles it and contains the point becomes current.
  currentChild_ = nullptr;
  // The tooltip is set once on entry and skipped while the manager already shows this id.
  if (!tooltip_.empty() && GetRect().PtInRect(raw) && manager_ &&
      manager_->GetTooltipCtrlID() != id_) {
    manager_->SetTooltip(tooltip_.c_str(), GetRect());
    manager_->SetTooltipCtrlID(id_);
  }
  OnControlSetCursor(flags, raw);
  LRESULT handled = OnControlMouseMove(flags, raw);
  if (!pressedInside_) {
    for (size_t i = 0; i < controls_.size(); ++i) {
      MControl* c = controls_[i];
      CPoint cp = PointFor(c, raw, pt);
      if (c->OnMouseMove(flags, cp) && c->PtInRect(cp)) currentChild_ = c;
    }
  }
  return currentChild_ != nullptr || handled;
}

LRESULT MControl::RoutePress(UINT flags, CPoint pt, bool right) {
  if (!visible_ || !response_) return 0;
  CPoint raw = pt;
  OnMousePointChange(pt);
  // pressedInside_ marks a drag that started inside, for OnMouseMove.
  pressedInside_ = GetRect().PtInRect(raw);
  MControl* target = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    // Searched last to first, so the child drawn on top takes the press; it becomes currentChild_
    // so its release reaches it.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      MControl* c = *it;
      if (c->visible_ && c->enabled_ && c->response_ && c->PtInRect(PointFor(c, raw, pt))) {
        target = c;
        break;
      }
    }
    currentChild_ = target;
  }
  if (target) {
    CPoint cp = PointFor(target, raw, pt);
    return right ? target->OnRButtonDown(flags, cp) : target->OnLButtonDown(flags, cp);
  }
  // With no child hit, this control takes focus and handles the press itself.
  if (manager_) manager_->SetFocusControl(this);
  return right ? OnControlRButtonDown(flags, raw) : OnControlLButtonDown(flags, raw);
}

LRESULT MControl::RouteRelease(UINT flags, CPoint pt, bool right) {
  if (!visible_ || !response_) return 0;
  CPoint raw = pt;
  OnMousePointChange(pt);
  // The drag ends, and the release goes to the child that took the press.
  pressedInside_ = 0;
  if (MControl* cur = currentChild_) {
    CPoint cp = PointFor(cur, raw, pt);
    return right ? cur->OnRButtonUp(flags, cp) : cur->OnLButtonUp(flags, cp);
  }
  return right ? OnControlRButtonUp(flags, raw) : OnControlLButtonUp(flags, raw);
}

LRESULT MControl::OnLButtonDown(UINT flags, CPoint pt) { return RoutePress(flags, pt, false); }
LRESULT MControl::OnRButtonDown(UINT flags, CPoint pt) { return RoutePress(flags, pt, true); }
LRESULT MControl::OnLButtonUp(UINT flags, CPoint pt) { return RouteRelease(flags, pt, false); }
LRESULT MControl::OnRButtonUp(UINT flags, CPoint pt) { return RouteRelease(flags, pt, true); }

LRESULT MControl::OnLButtonDblClk(UINT flags, CPoint pt) {
  if (!visible_ || !response_) return 0;
  CPoint raw = pt;
  OnMousePointChange(pt);
  if (MControl* cur = currentChild_) {
    CPoint cp = PointFor(cur, raw, pt);
    LRESULT r = cur->OnLButtonDblClk(flags, cp);
    // A child that refuses the double click and has dblClk_ off gets it as a second press.
    if (!r && !cur->dblClk_) r = cur->OnLButtonDown(flags, cp);
    return r;
  }
  if (!dblClk_) return OnControlLButtonDown(flags, raw);
  // raw is passed by address, so it is valid only during the call.
  if (notifyDblClk_ && GetRect().PtInRect(raw))
    SendMessageW(korinui::kNotifyDoubleClick, flags, reinterpret_cast<LPARAM>(&raw));
  return OnControlLButtonDblClk(flags, raw);
}

LRESULT MControl::OnRButtonDblClk(UINT flags, CPoint pt) {
  if (!visible_ || !response_) return 0;
  CPoint raw = pt;
  OnMousePointChange(pt);
  if (MControl* cur = currentChild_) {
    CPoint cp = PointFor(cur, raw, pt);
    LRESULT r = cur->OnRButtonDblClk(flags, cp);
    if (!r && !cur->dblClk_) r = cur->OnRButtonDown(flags, cp);
    return r;
  }
  if (!dblClk_) return OnControlRButtonDown(flags, raw);
  return OnControlRButtonDblClk(flags, raw);
}

LRESULT MControl::OnScroll(int kind, UINT direction, CPoint pt) {
  // The current child under the pointer gets the first chance, then this control, then each child
  // in order; the first to handle it wins.
  if (!visible_ || !response_ || !enabled_) return 0;
  CPoint raw = pt;
  OnMousePointChange(pt);
  std::lock_guard<std::recursive_mutex> guard(controlsLock_);
  if (MControl* cur = currentChild_) {
    CPoint cp = PointFor(cur, raw, pt);
    if (cur->PtInRect(cp) && cur->OnCheckMouseResponse(0, cp) && cur->OnScroll(kind, direction, cp))
      return 1;
  }
  if (!GetRect().PtInRect(raw)) return 0;
  if (OnControlScroll(kind, direction, raw)) return 1;
  for (size_t i = 0; i < controls_.size(); ++i) {
    MControl* c = controls_[i];
    CPoint cp = PointFor(c, raw, pt);
    if (c->PtInRect(cp) && c->OnScroll(kind, direction, cp)) return 1;
  }
  return 0;
}

// ---- keys ----

LRESULT MControl::OnKeyDown(UINT vk, UINT repeat, UINT modifiers) {
  if (!visible_ || !response_) return 0;
  // A focused child gets keys exclusively, and nothing is notified then. Otherwise the current
  // child, this control (hot key) and each child in order are tried until one handles the key.
  MControl* focusedChild = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    for (MControl* c : controls_)
      if (c->focused_) { focusedChild = c; break; }
  }
  if (focusedChild) return focusedChild->OnKeyDown(vk, repeat, modifiers);
  LRESULT handled = 0;
  if (MControl* cur = currentChild_) handled = cur->OnKeyDown(vk, repeat, modifiers);
  if (!handled) handled = OnControlKeyDown(vk, repeat, modifiers);
  if (!handled) {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    for (size_t i = 0; i < controls_.size() && !handled; ++i)
      handled = controls_[i]->OnKeyDown(vk, repeat, modifiers);
  }
  // Handled or not, a listening control reports the key.
  if (notifyKeyDown_) SendMessageW(korinui::kNotifyKey, vk, modifiers);
  return handled;
}

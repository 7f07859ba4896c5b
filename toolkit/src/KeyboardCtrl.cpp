// KeyboardCtrl: construction, registration, picture and mode, and the pointer
// (hover, press, click, right click). Keys live in KeyboardCtrlKeys.cpp, drawing in
// KeyboardCtrlDraw.cpp, the rubber band in KeyboardCtrlFrame.cpp and the lighting
// preview in KeyboardCtrlPreview.cpp.
#include <korinui/CKeyboardTips.h>
#include <korinui/ControlFactory.h>
#include <korinui/KeyboardCtrl.h>
#include <korinui/PaintManager.h>
#include <korinui/WindowSystem.h>

#include "SkinPath.h"

namespace {

// Registers a factory under "KeyboardCtrl" during static initialisation. The lambda ignores the
// string and the last int and passes v as the visible flag.
struct Registrar {
  Registrar() {
    ControlFactory::Register(L"KeyboardCtrl", [](MObject* p, UINT id, CRect r, const wchar_t*, int v,
                                                  int) -> MControl* { return new KeyboardCtrl(p, id, r, v); });
  }
};
const Registrar g_registrar;

}  // namespace

// The base always receives 1 for enabled.
KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible, 1) {}

KeyboardCtrl::~KeyboardCtrl() {
  // No tick may arrive while the members go.
  if (manager_) manager_->DeleteTarnTimer(this);
}

// SetControlRect re-applies the rectangle so the picture offset is computed once the control is
// attached.
void KeyboardCtrl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  AddMTimer();
  SetControlRect(GetRect());
}

// Centres the picture horizontally at scale 1 and top 0. A 900-wide control with an 800-wide
// picture gives pictureX_ 50, and a wider picture gives a negative offset. Nothing changes until
// SetWidthAndHeight has set a positive height.
void KeyboardCtrl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  std::lock_guard<std::recursive_mutex> guard(keysLock_);
  if (pictureHeight_ > 0) {
    scale_ = 1.0f;
    pictureY_ = 0;
    pictureX_ = (rect.Width() - pictureWidth_) / 2;
  }
}

LRESULT KeyboardCtrl::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
  return MControl::OnControlKeyDown(vk, repeat, modifiers);
}

LRESULT KeyboardCtrl::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return parent_ ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

void KeyboardCtrl::Repaint() { UpdateControl(1); }

// ---- picture and mode ----

void KeyboardCtrl::SetKeyboardImage(CString path) {
  // Loaded before the lock is taken so that file work does not hold keysLock_. If the load yields
  // null, HasKeyboardImage reports FALSE.
  auto image = korinui::LoadSkinImage(path);
  {
    std::lock_guard<std::recursive_mutex> guard(keysLock_);
    picture_ = std::move(image);
  }
  Repaint();
}

BOOL KeyboardCtrl::HasKeyboardImage() {
  std::lock_guard<std::recursive_mutex> guard(keysLock_);
  return picture_ != nullptr;
}

// Does the same centring as SetControlRect when the control already has a non-empty rectangle, so
// the order of the two calls does not matter.
void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
  {
    std::lock_guard<std::recursive_mutex> guard(keysLock_);
    pictureWidth_ = width;
    pictureHeight_ = height;
    CRect r = GetRect();
    if (!r.IsRectEmpty()) {
      scale_ = 1.0f;
      pictureY_ = 0;
      pictureX_ = (r.Width() - width) / 2;
    }
  }
  Repaint();
}

CPoint KeyboardCtrl::GetPictureOffset() {
  std::lock_guard<std::recursive_mutex> guard(keysLock_);
  return {pictureX_, pictureY_};
}

// There is no range check; DrawContent draws nothing for a mode outside the range it handles.
void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
  mode_ = mode;
  AnimationChanged();
  Repaint();
}

// ---- hover and tips ----

LRESULT KeyboardCtrl::OnControlMouseMove(UINT flags, CPoint pt) {
  if (!enabled_) return 0;
  // A move that grows the band is consumed. While a band is active but the move stays under the
  // step threshold, hover stays frozen.
  if (TrackFrame(flags, pt)) return 1;
  if (frameActive_) return 1;
  const int old = hover_;
  // Still over the hovered key, so only the tip is refreshed and no hit test runs.
  if (old >= 0 && GetKeyScreenRect(old).PtInRect(pt)) {
    UpdateTip(old);
    return 1;
  }
  hover_ = -1;
  UpdateTip(-1);
  if (GetRect().PtInRect(pt)) {
    hover_ = HitTest(pt);
    if (hover_ >= 0) UpdateTip(hover_);
  }
  // Once ticks arrive they drive the repaints; before that a hover change repaints.
  if (hover_ != old && !ticked_) Repaint();
  return 1;
}

// Disabling hides a visible tip first, because UpdateTip and SetTips return early once
// tipsEnabled_ is false and could no longer hide it.
void KeyboardCtrl::EnableKBTips(bool enable) {
  if (!enable && tips_) tips_->ShowTip(false);
  tipsEnabled_ = enable;
}

// Copies the key and its screen rect under the lock, then shows the tip outside it, so a
// concurrent ClearItem cannot destroy the record while it is in use.
void KeyboardCtrl::UpdateTip(int index) {
  if (!tipsEnabled_) return;
  if (index < 0) {
    SetTips(nullptr, CRect(), false);
    return;
  }
  KEY_INFO copy;
  CRect screen;
  {
    std::lock_guard<std::recursive_mutex> guard(keysLock_);
    if (index >= static_cast<int>(keys_.size())) return;
    copy = *keys_[index];
    screen = ScreenRect(copy);
  }
  SetTips(&copy, screen, true);
}

// Creates the tip window on first show; if Create fails, the object is dropped so the next call
// tries again. The anchor is the key's top centre, converted to screen coordinates when a paint
// window exists. A key with no tip lines shows its text under the caption "Keyboard".
void KeyboardCtrl::SetTips(KEY_INFO* key, CRect keyRect, bool show) {
  if (!tipsEnabled_) return;
  if (!show || !key) {
    if (tips_) tips_->ShowTip(false);
    return;
  }
  if (!tips_) {
    tips_ = std::make_unique<CKeyboardTips>();
    if (!tips_->Create(manager_ ? manager_->GetPaintWnd() : nullptr)) {
      tips_.reset();
      return;
    }
  }
  CPoint anchor(keyRect.left + keyRect.Width() / 2, keyRect.top);
  if (manager_ && manager_->GetPaintWnd()) anchor = korinui::win::ClientToScreen(manager_->GetPaintWnd(), anchor);
  const bool hasTip = !key->tipLine1.empty() || !key->tipLine2.empty();
  if (hasTip) tips_->SetTipText(key->text, key->tipLine1, key->tipLine2, anchor);
  else tips_->SetTipText(key->text, L"Keyboard", key->text, anchor);
  tips_->ShowTip(true);
}

// ---- left button ----

LRESULT KeyboardCtrl::OnControlLButtonDown(UINT flags, CPoint pt) {
  if (!enabled_) return 0;
  if (frameActive_) {
    ClearFrame();
    Repaint();
  }
  const int old = selected_;
  // A press inside anchors a possible band and selects the hovered key, which may be -1; a press
  // outside drops the band.
  if (GetRect().PtInRect(pt)) {
    frameStart_ = frameCurrent_ = pt;
    frameAnchored_ = 1;
    selected_ = hover_.load();
  } else {
    ClearFrame();
  }
  if (selected_ != old && !ticked_) Repaint();
  return 1;
}

// Ending a band does not stop the release: it still reports a click for the key selected on the
// press.
LRESULT KeyboardCtrl::OnControlLButtonUp(UINT flags, CPoint pt) {
  if (!enabled_) return 0;
  if (frameActive_) {
    ClearFrame();
    Repaint();
  }
  frameAnchored_ = 0;
  if (!GetRect().PtInRect(pt)) return 1;
  int index = selected_;
  DWORD value = 0;
  bool toggled = false;
  {
    std::lock_guard<std::recursive_mutex> guard(keysLock_);
    // The list may have been refilled since the press.
    if (index >= static_cast<int>(keys_.size())) index = -1;
    if (index >= 0) {
      KEY_INFO& key = *keys_[index];
      if (mode_ == kModeUserLight) {
        // In user-light mode a click toggles the key colour between 0 and 0xFFFF00.
        key.color = key.color ? 0 : 0xFFFF00;
        toggled = true;
      }
      value = key.keyValue;
      currentKeyValue_ = value;
    }
  }
  if (toggled) Repaint();
  // An index of -1 passes through LPARAM, so the receiver sees all bits set; value is the key's
  // keyValue or 0.
  SendMessageW(kNotifyClick, static_cast<WPARAM>(static_cast<LPARAM>(index)), static_cast<LPARAM>(value));
  return 1;
}

// ---- right button ----

LRESULT KeyboardCtrl::OnControlRButtonDown(UINT flags, CPoint pt) {
  // The right button only anchors a band, and is ignored unless frame selection is enabled.
  if (!enabled_ || !frameEnabled_) return 0;
  if (GetRect().PtInRect(pt)) {
    frameStart_ = frameCurrent_ = pt;
    frameAnchored_ = 1;
  } else {
    ClearFrame();
  }
  return 1;
}

// Ending a band sends kNotifyFrameSelect instead of a right click. Otherwise the hovered key
// becomes selected and is reported; value stays 0 unless pt lies inside that key's rect.
LRESULT KeyboardCtrl::OnControlRButtonUp(UINT flags, CPoint pt) {
  if (!enabled_) return 0;
  if (frameActive_) {
    ClearFrame();
    Repaint();
    SendMessageW(kNotifyFrameSelect, 0, 0);
    return 1;
  }
  frameAnchored_ = 0;
  if (!GetRect().PtInRect(pt)) return 1;
  const int old = selected_;
  int index = hover_;
  DWORD value = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(keysLock_);
    if (index >= static_cast<int>(keys_.size())) index = -1;
    if (index >= 0 && ScreenRect(*keys_[index]).PtInRect(pt)) value = keys_[index]->keyValue;
  }
  selected_ = index;
  currentKeyValue_ = value;
  SendMessageW(kNotifyRightClick, static_cast<WPARAM>(static_cast<LPARAM>(index)), static_cast<LPARAM>(value));
  if (selected_ != old) Repaint();
  return 1;
}

// KeyboardCtrl: the key records, the per-key operations and hit testing.
#include <korinui/KeyboardCtrl.h>

#include "SkinPath.h"

#include <algorithm>

using Guard = std::lock_guard<std::recursive_mutex>;

// Appends a key and returns its index, which is also stored in key->index. A null name or text
// becomes an empty string. The image is loaded before the lock is taken, and its size is cached
// for drawing.
int KeyboardCtrl::AddKeyItem(const wchar_t* name, const wchar_t* text, DWORD keyValue, CRect rect,
                             CString imagePath) {
  auto key = std::make_unique<KEY_INFO>();
  key->keyValue = keyValue;
  key->name = name ? name : L"";
  key->text = text ? text : L"";
  key->rect = rect;
  if (!imagePath.empty()) {
    key->image = korinui::LoadSkinImage(imagePath);
    if (key->image) {
      key->imageWidth = key->image->Width();
      key->imageHeight = key->image->Height();
    }
  }
  Guard guard(keysLock_);
  key->index = static_cast<int>(keys_.size());
  keys_.push_back(std::move(key));
  return static_cast<int>(keys_.size()) - 1;
}

void KeyboardCtrl::ClearItem() {
  {
    Guard guard(keysLock_);
    keys_.clear();
  }
  // Indexes into the old list mean nothing now.
  hover_ = -1;
  selected_ = -1;
}

// Raw pointers into keys_; they stay valid only until ClearItem destroys the records.
std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() {
  Guard guard(keysLock_);
  std::vector<KEY_INFO*> out;
  out.reserve(keys_.size());
  for (auto& k : keys_) out.push_back(k.get());
  return out;
}

std::vector<KEY_INFO> KeyboardCtrl::GetKeyItemsCopy() {
  Guard guard(keysLock_);
  std::vector<KEY_INFO> out;
  out.reserve(keys_.size());
  for (auto& k : keys_) out.push_back(*k);
  return out;
}

int KeyboardCtrl::GetKeyItemCount() {
  Guard guard(keysLock_);
  return static_cast<int>(keys_.size());
}

// The caller must hold keysLock_. Returns the first key with the value, or null.
KEY_INFO* KeyboardCtrl::FindKey(DWORD keyValue) {
  for (auto& k : keys_)
    if (k->keyValue == keyValue) return k.get();
  return nullptr;
}

// Shared setter through a pointer to member; an unknown keyValue is ignored.
template <typename T>
void KeyboardCtrl::SetKeyField(DWORD keyValue, T KEY_INFO::*field, T value) {
  Guard guard(keysLock_);
  if (KEY_INFO* k = FindKey(keyValue)) k->*field = value;
}

// An unknown keyValue yields T{}, e.g. colour 0 or check FALSE.
template <typename T>
T KeyboardCtrl::GetKeyField(DWORD keyValue, T KEY_INFO::*field) {
  Guard guard(keysLock_);
  KEY_INFO* k = FindKey(keyValue);
  return k ? k->*field : T{};
}

void KeyboardCtrl::SetKeyColor(DWORD keyValue, COLORREF color) { SetKeyField(keyValue, &KEY_INFO::color, color); }
COLORREF KeyboardCtrl::GetKeyColor(DWORD keyValue) { return GetKeyField(keyValue, &KEY_INFO::color); }
void KeyboardCtrl::SetKeyCheck(DWORD keyValue, int check) { SetKeyField<BOOL>(keyValue, &KEY_INFO::check, check); }
BOOL KeyboardCtrl::GetKeyCheck(DWORD keyValue) { return GetKeyField(keyValue, &KEY_INFO::check); }

// Sets both the drawn name and the tip's key text to desc.
void KeyboardCtrl::SetKeyDesc(DWORD keyValue, CString desc) {
  Guard guard(keysLock_);
  if (KEY_INFO* k = FindKey(keyValue)) {
    k->name = desc;
    k->text = std::move(desc);
  }
}

void KeyboardCtrl::SetTipKey(DWORD keyValue, CString line1, CString line2) {
  Guard guard(keysLock_);
  if (KEY_INFO* k = FindKey(keyValue)) {
    k->tipLine1 = std::move(line1);
    k->tipLine2 = std::move(line2);
  }
}

void KeyboardCtrl::ResetTipKey() {
  Guard guard(keysLock_);
  for (auto& k : keys_) {
    k->tipLine1.clear();
    k->tipLine2.clear();
  }
}

void KeyboardCtrl::ResetAllItemsColor(COLORREF color) {
  // Called for every music block: only a real change costs a repaint.
  bool changed = false;
  {
    Guard guard(keysLock_);
    for (auto& k : keys_) {
      // Once changed is true the comparison is skipped, but every key still gets the colour.
      changed = changed || k->color != color;
      k->color = color;
    }
  }
  if (changed) Repaint();
}

// A non-zero white forces 0xFFFFFF, whatever color is.
void KeyboardCtrl::SetLightModeColor(int white, COLORREF color) { ResetAllItemsColor(white ? 0xFFFFFF : color); }

// Colours every checked key plus the selected one. key->index equals the list position, as
// AddKeyItem assigns it.
void KeyboardCtrl::SetAllSelectColor(COLORREF color) {
  {
    Guard guard(keysLock_);
    const int selected = selected_;
    for (auto& k : keys_)
      if (k->check || k->index == selected) k->color = color;
  }
  Repaint();
}

void KeyboardCtrl::ResetAllItemCheck() { ResetAllItemCheck(0); }

// Sets every check to value and clears the selection before repainting.
void KeyboardCtrl::ResetAllItemCheck(int value) {
  {
    Guard guard(keysLock_);
    for (auto& k : keys_) k->check = value;
  }
  selected_ = -1;
  Repaint();
}

int KeyboardCtrl::GetCheckItemCount() {
  Guard guard(keysLock_);
  return static_cast<int>(std::count_if(keys_.begin(), keys_.end(), [](auto& k) { return k->check != 0; }));
}

// There is no range check; an out-of-range index matches no key when colouring or drawing.
void KeyboardCtrl::SetSelectItem(int index) { selected_ = index; }

// ---- geometry ----

CRect KeyboardCtrl::ScreenRect(const KEY_INFO& key) const {
  // Key rects are relative to the picture. Adding the picture offset and the control's top left
  // gives window coordinates: left 10 with pictureX_ 50 in a control at x 100 gives 160.
  CRect r = key.rect;
  CRect me = GetRect();
  r.OffsetRect(pictureX_ + me.left, pictureY_ + me.top);
  return r;
}

// The caller holds keysLock_; where keys overlap, the first in list order wins.
int KeyboardCtrl::HitTestLocked(CPoint pt) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (ScreenRect(*keys_[i]).PtInRect(pt)) return static_cast<int>(i);
  return -1;
}

int KeyboardCtrl::HitTest(CPoint pt) {
  Guard guard(keysLock_);
  return HitTestLocked(pt);
}

// Returns an empty rect for an out-of-range index, so PtInRect on the result fails.
CRect KeyboardCtrl::GetKeyScreenRect(int index) {
  Guard guard(keysLock_);
  if (index < 0 || index >= static_cast<int>(keys_.size())) return {};
  return ScreenRect(*keys_[index]);
}

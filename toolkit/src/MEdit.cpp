/*
 * A single-line edit box that draws its own body, optional icon and text, and opens a separate
 * TextEditor over its text area while the user types. A press, or focus reached by Tab, calls
 * ShowEdit, which copies the font and colour into the editor and opens it. When the editor closes,
 * OnEditorClosed stores any changed text as the title and notifies the parent. The tick count and
 * reason saved at close let the next press tell whether it was the same click that ended the edit.
 * A static registrar makes the class constructible from the control factory by its name.
 */
#include <korinui/ControlFactory.h>
#include <korinui/Notify.h>
#include "ControlHover.h"
#include <korinui/MEdit.h>
#include <korinui/MRender.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>
#include <korinui/WindowSystem.h>

#include <algorithm>

namespace win = korinui::win;

namespace {
constexpr int kTextInset = 8;
constexpr ARGB kBodyColor = 0xFF080808;  // the edit skin's body
}  // namespace

// The editor gets the skin's body colour, no frame and no padding, so it blends into the box drawn
// by DrawControl.
MEdit::MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  SetControlTitle(title);
  hAlign_ = 0;
  vAlign_ = 4;
  editor_.SetBackColor(kBodyColor);
  editor_.SetFrameColor(0);
  editor_.SetTextPadding(0, 0);
  // The handler captures this, so the control must outlive any open editor.
  editor_.SetCloseHandler([this](const TextEditor::Result& r) { OnEditorClosed(r); });
}

// Dismissed here because the close handler still points at this control.
MEdit::~MEdit() { editor_.Dismiss(); }

void MEdit::SetPasswordChar(wchar_t c) {
  passwordChar_ = c;
  editor_.SetPasswordChar(c);
  UpdateControl(1);
}

void MEdit::SetTextRect(CRect rect) {
  textRect_ = rect;
  // An open editor is moved at once so it stays over the new text area.
  if (editor_.IsOpen()) editor_.SetRect(GetTextRect());
  UpdateControl(1);
}

// A non-empty textRect_ is relative to the control and is shifted by its top-left corner.
// Otherwise the area is inset 8 px on both sides, plus the icon width and 4 px, and 2 px top and
// bottom: a 200x30 box at the origin with a 16 px icon gives (28, 2, 192, 28). The right edge
// never falls left of the left edge.
CRect MEdit::GetTextRect() const {
  CRect r = GetRect();
  if (!textRect_.IsRectEmpty()) {
    CRect t = textRect_;
    t.OffsetRect(r.left, r.top);
    return t;
  }
  int left = r.left + kTextInset + (icon_ ? iconWidth_ + 4 : 0);
  return CRect(left, r.top + 2, std::max(left, r.right - kTextInset), r.bottom - 2);
}

BOOL MEdit::SetIconImage(const wchar_t* path, int frames) {
  if (!path || !manager_) return 0;
  ImgResInfo* info = manager_->AddImgResInfo(path, frames > 0 ? frames : 1);
  if (!info) return 0;
  icon_ = info->image;
  iconFrames_ = info->frames;
  iconWidth_ = info->frameWidth;
  iconHeight_ = info->height;
  UpdateControl(1);
  return 1;
}

BOOL MEdit::ShowEdit() {
  if (!enabled_ || !visible_ || !manager_) return 0;
  if (editor_.IsOpen()) return 1;
  // Font and colour are copied on every open, so changes made while the editor was closed take
  // effect.
  TextFormat f = GetGDIFont();
  editor_.SetFont(f.family, fontSize_, fontStyle_);
  editor_.SetTextColor(textColor_);
  if (!editor_.Open(manager_, GetTextRect(), GetControlTitle())) return 0;
  UpdateControl(0);
  SendMessageW(korinui::kNotifyEditOpened, 0, 0);
  return 1;
}

void MEdit::OnEditorClosed(const TextEditor::Result& r) {
  closedAt_ = win::GetTickCount();
  closedByPress_ = r.reason == TextEditor::CloseReason::FocusLost;
  UpdateControl(0);
  // A cancelled edit or unchanged text sets no title and sends no notification; the redraw above
  // still runs so the box leaves its editing look.
  if (r.cancelled || r.text == GetControlTitle()) return;
  SetTitle(r.text.c_str());
  SendMessageW(korinui::kNotifyEditClosed, 0, 0);
}

// The state is the frame index for the skin and icon strips: 0 normal, 1 hover, 2 editing, 3
// disabled.
int MEdit::State() const {
  if (!enabled_) return 3;
  if (editor_.IsOpen()) return 2;
  return hover_ ? 1 : 0;
}

void MEdit::DrawControl(HDC& hdc, CRect clip) {
  if (!hdc) return;
  Painter& p = *hdc;
  CRect r = GetRect();
  int state = State();
  if (image_ && frameWidth_ > 0) {
    // The state is capped at the last frame: a 3-frame skin shows frame 2 when disabled.
    int frame = std::min(state, std::max(1, frameCount_) - 1);
    MRender::DrawImageFrame(p, image_.get(), r, frame * frameWidth_, 0, frameWidth_, frameHeight_, 6);
  } else {
    p.FillRect(r, kBodyColor);
    p.DrawRect(r, state == 2 ? Manager::GetSelectColor() : 0xFF575757, 1.0f);
  }
  if (icon_ && iconWidth_ > 0) {
    int frame = std::min(state, iconFrames_ - 1);
    int top = r.top + (r.Height() - iconHeight_) / 2;
    CRect dst(r.left + kTextInset, top, r.left + kTextInset + iconWidth_, top + iconHeight_);
    p.DrawImage(*icon_, dst, CRect(frame * iconWidth_, 0, (frame + 1) * iconWidth_, iconHeight_));
  }
  if (editor_.IsOpen()) return;  // the editor shows the text now
  CString text = GetControlTitle();
  // Each character becomes the password character, so the length shown matches the real text.
  if (passwordChar_) text.assign(text.size(), passwordChar_);
  if (text.empty()) return;
  CRect tr = GetTextRect();
  CRect visible;
  // Text is drawn only when the text area meets the area being repainted.
  if (!visible.IntersectRect(tr, clip)) return;
  TextFormat f = GetGDIFont();
  p.Save();
  p.ClipRect(tr);
  p.DrawText(text, tr, f, enabled_ ? textColor_ : 0xFF808080);
  p.Restore();
}

void MEdit::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  if (editor_.IsOpen()) editor_.SetRect(GetTextRect());
}

void MEdit::SetControlEnabled(int enabled) {
  // Disabling closes any open editor first.
  if (!enabled) editor_.Close(false);
  MControlFont::SetControlEnabled(enabled);
}

LRESULT MEdit::SetControlFocus(int focus) {
  focused_ = focus;
  if (!focus) editor_.Close(false);  // focus loss keeps what was typed
  else if (tabStop_) ShowEdit();     // reached by Tab: ready for typing
  return MControlFont::SetControlFocus(focus);
}

LRESULT MEdit::OnControlMouseMove(UINT, CPoint pt) { return FollowHover(*this, hover_, enabled_, pt); }

LRESULT MEdit::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  SendMessageW(korinui::kNotifyPress, 0, 0);
  // The press that just ended an edit of this box (on its frame or icon) does not
  // open it again at once.
  if (closedByPress_ && win::GetTickCount() - closedAt_ < 50) {
    closedByPress_ = false;
    return 1;
  }
  ShowEdit();
  return 1;
}

LRESULT MEdit::OnControlLButtonUp(UINT, CPoint pt) { return enabled_ && GetRect().PtInRect(pt); }

namespace {
struct Registrar {
  Registrar() {
    // Runs during static initialisation, registering the factory under this name.
    ControlFactory::Register(L"MEdit", [](MObject* p, UINT id, CRect r, const wchar_t* t, int v, int e) -> MControl* {
      return new MEdit(p, id, r, t, v, e);
    });
  }
} g_registrar;
}  // namespace

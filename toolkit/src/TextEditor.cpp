/*
 * A single-line text editor drawn over a window by a layer control that it adds as the window's
 * last top-level control. The layer forwards keys, mouse presses and activation changes to the
 * editor, and it drives the caret blink from a timer. The text and the selection live in model_.
 * After each input, AfterEdit shows the caret again, scrolls the text sideways to keep the caret
 * in view and repaints. Open starts a session and Finish ends it: Finish stops text input, hides
 * the layer and may report to onClose_. The editor and the layer clear each other's pointers when
 * either is destroyed or detached.
 */
#include <korinui/Manager.h>
#include <korinui/MWindow.h>
#include <korinui/PaintManager.h>
#include <korinui/TextEditor.h>
#include <korinui/TextServices.h>
#include <korinui/WindowSystem.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace win = korinui::win;

namespace {

// The platform clipboard behind the editor's Ctrl+C/X/V.
class PlatformClipboard : public ITextClipboard {
 public:
  bool SetClipboardText(const CString& text) override { return win::SetClipboardText(text); }
  bool GetClipboardText(CString& text) override { return win::GetClipboardText(text); }
};

constexpr UINT kLayerId = 0xFFFFFFF0u;  // out of the range any window gives its controls
constexpr UINT kBlinkKey = 1;
constexpr UINT kBlinkMs = 530;

}  // namespace

// The editor's presence in its window: the last top-level control, so the manager
// draws it above everything and offers it every window message first. The window owns
// it; the editor and the layer forget each other when either goes.
class TextEditorLayer : public MControl {
 public:
  TextEditorLayer(TextEditor* editor, PaintManager* manager)
      : MControl(nullptr, kLayerId, CRect(), 0, 1), editor_(editor) {
    // The manager is set at construction so the layer can use it for timers and invalidation.
    SetManager(manager);
  }
  ~TextEditorLayer() override {
    // When the window destroys the layer first, the editor loses its layer, and an open session
    // ends without calling the close handler.
    if (editor_) {
      editor_->layer_ = nullptr;
      if (editor_->open_) editor_->Finish(TextEditor::CloseReason::FocusLost, false);
    }
  }

  void DrawControl(HDC& hdc, CRect clip) override {
    // Nothing is drawn without a device, or after the editor has detached.
    if (editor_ && hdc) editor_->Draw(*hdc, clip);
  }
  LRESULT OnControlTimer() override {
    if (editor_) editor_->Blink();
    return 1;
  }
  LRESULT OnWindowMessage(UINT msg, WPARAM w, LPARAM l) override;

  TextEditor* editor_;
  int busy_ = 0;  // inside OnWindowMessage: the editor must not delete the layer now
};

LRESULT TextEditorLayer::OnWindowMessage(UINT msg, WPARAM w, LPARAM l) {
  TextEditor* ed = editor_;
  // A closed or detached editor takes no messages, so they reach the other controls.
  if (!ed || !ed->open_) return 0;
  struct Busy {
    int& n;
    explicit Busy(int& c) : n(c) { ++n; }
    ~Busy() { --n; }
  } busy(busy_);
  CPoint pt(GET_X_LPARAM(l), GET_Y_LPARAM(l));
  // The point is decoded for every message but only means something for mouse messages. It is
  // tested against the editor's rect.
  bool inside = ed->rect_.PtInRect(pt);
  switch (msg) {
    case WM_KEYDOWN:
      ed->OnKey(static_cast<UINT>(w), win::IsKeyDown(VK_SHIFT), win::IsKeyDown(VK_CONTROL));
      return 1;  // a focused editor takes every plain key
    case WM_CHAR:
      ed->OnText(CString(1, static_cast<wchar_t>(w)));
      return 1;
    case WM_LBUTTONDOWN:
      if (inside) {
        ed->OnMouseDown(pt, (w & MK_SHIFT) != 0);
        return 1;
      }
      ed->OnMouseDown(pt, false);  // focus loss; the press goes on to its control
      return 0;
    case WM_LBUTTONDBLCLK:
      if (inside) {
        ed->OnDoubleClick(pt);
        return 1;
      }
      ed->OnMouseDown(pt, false);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (inside) return 1;
      ed->OnMouseDown(pt, false);
      return 0;
    case WM_RBUTTONUP:
      return inside ? 1 : 0;
    case WM_MOUSEMOVE:
      // Moves and releases are taken only during a drag that began inside the field. Otherwise
      // they go on to other controls.
      return ed->dragging_ && ed->OnMouseMove(pt) ? 1 : 0;
    case WM_LBUTTONUP:
      return ed->dragging_ && ed->OnMouseUp(pt) ? 1 : 0;
    case WM_NCACTIVATE:
      // Deactivating the window ends editing with a FocusLost report. Returning 0 lets the window
      // handle the message as well.
      if (!w) ed->Finish(TextEditor::CloseReason::FocusLost, true);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) ed->Finish(TextEditor::CloseReason::FocusLost, true);
      return 0;
    default:
      return 0;
  }
}

TextEditor::TextEditor() = default;

TextEditor::~TextEditor() {
  if (!layer_) return;
  // Destruction ends an open session without calling the handler, then detaches the layer.
  if (open_) Finish(CloseReason::FocusLost, false);
  Abandon(layer_);
}

void TextEditor::Abandon(TextEditorLayer* layer) {
  PaintManager* m = layer->GetManager();
  // The field's area is invalidated before the layer goes, so the window repaints it without the
  // field.
  if (m && layer->IsVisible()) m->InvalidateRect(layer->GetRect());
  layer->editor_ = nullptr;
  // The editor's own pointer is cleared only if this is its current layer.
  if (layer_ == layer) layer_ = nullptr;
  if (!m) return;
  // The blink timer is stopped so the hidden or removed layer gets no more ticks.
  m->KillTimer(layer, kBlinkKey);
  // A layer that is handling a message (the close report deleted our owner, or opened
  // the editor elsewhere) stays, hidden and inert, until its window goes.
  if (layer->busy_ == 0) m->RemoveControl(layer);
  else layer->SetControlVisible(0);
}

void TextEditor::SetPasswordChar(wchar_t c) {
  passwordChar_ = c;
  Repaint();
}

void TextEditor::SetFont(const CString& family, int sizePx, int style) {
  family_ = family;
  if (sizePx > 0) sizePx_ = sizePx;
  style_ = style;
  KeepCaretVisible();
  Repaint();
}

void TextEditor::SetTextColor(ARGB c) { textColor_ = c; Repaint(); }
void TextEditor::SetBackColor(ARGB c) { backColor_ = c; Repaint(); }
void TextEditor::SetFrameColor(ARGB c) { frameColor_ = c; Repaint(); }
void TextEditor::SetCaretColor(ARGB c) { caretColor_ = c; Repaint(); }
void TextEditor::SetSelectionColors(ARGB back, ARGB text) {
  selBack_ = back;
  selText_ = text;
  Repaint();
}
void TextEditor::SetTextPadding(int left, int right) {
  padLeft_ = std::max(0, left);
  padRight_ = std::max(0, right);
  KeepCaretVisible();
  Repaint();
}

bool TextEditor::Open(PaintManager* manager, CRect rect, const CString& text) {
  // Without a live window, Open returns false and leaves the editor as it was.
  if (!manager || !manager->GetPaintWnd() || !win::IsWindow(manager->GetPaintWnd())) return false;
  if (layer_) {
    std::vector<MControl*> top = manager->GetControls();
    bool onTop = layer_->GetManager() == manager && !top.empty() && top.back() == layer_;
    // A layer that other controls were added after would be painted over, and one in
    // another window is no use: make a new one at the end of this window's list.
    if (!onTop) Abandon(layer_);
  }
  if (!layer_) {
    layer_ = new TextEditorLayer(this, manager);
    manager->AddControl(1, layer_);
  }
  PaintManager* m = layer_->GetManager();
  // When an open editor is reopened, its old area is invalidated so the field does not stay
  // painted there if the rect moves.
  if (open_) m->InvalidateRect(rect_);
  rect_ = rect;
  layer_->SetControlRect(rect);
  layer_->SetControlVisible(1);
  model_.SetText(text);
  // Each session starts unscrolled with no drag in progress, then scrolls to the caret that the
  // new text left.
  scrollX_ = 0;
  dragging_ = false;
  open_ = true;
  caretShown_ = true;
  KeepCaretVisible();
  // Every tick reaches Blink through the layer's timer handler.
  m->SetTimer(layer_, kBlinkKey, kBlinkMs);
  // Platform text input is bound to this editor and its rect until Finish calls StopTextInput.
  win::StartTextInput(this, m->GetPaintWnd(), rect_);
  m->InvalidateRect(rect_);
  return true;
}

void TextEditor::Close(bool cancel) {
  // Only a cancelled close reports Escape. Otherwise it reports FocusLost.
  Finish(cancel ? CloseReason::Escape : CloseReason::FocusLost, true);
}

// Ends the session without calling the close handler.
void TextEditor::Dismiss() { Finish(CloseReason::FocusLost, false); }

void TextEditor::Finish(CloseReason reason, bool report) {
  // A second call does nothing, so the handler runs at most once for each session.
  if (!open_) return;
  // The flag is cleared first, so messages or handler code that re-enter the editor find it
  // closed.
  open_ = false;
  win::StopTextInput(this);
  if (layer_) {
    PaintManager* m = layer_->GetManager();
    // Releases the mouse capture that OnMouseDown took for a drag still in progress.
    if (dragging_ && m) m->ReleaseCapture();
    layer_->SetControlVisible(0);
    if (m) {
      m->KillTimer(layer_, kBlinkKey);
      m->InvalidateRect(rect_);
    }
  }
  dragging_ = false;
  if (!report || !onClose_) return;
  // The handler may reopen the editor or delete its owner (and so this editor): it
  // runs from a copy and nothing of this object is touched after it.
  CloseHandler handler = onClose_;
  // The Result's cancel flag is true only for Escape, so Enter and focus loss both count as
  // accepted.
  handler(Result{model_.GetText(), reason == CloseReason::Escape, reason});
}

void TextEditor::SetRect(CRect rect) {
  // An unchanged rect returns early and does not repaint.
  if (rect == rect_) return;
  // The old area is invalidated here, and Repaint below invalidates the new one.
  if (open_ && layer_) layer_->GetManager()->InvalidateRect(rect_);
  rect_ = rect;
  if (layer_) layer_->SetControlRect(rect);
  KeepCaretVisible();
  Repaint();
}

void TextEditor::SetText(const CString& text) {
  model_.SetText(text);
  AfterEdit(true);
}

void TextEditor::SelectAll() {
  model_.SelectAll();
  AfterEdit(false);
}

void TextEditor::SetSelection(std::size_t anchor, std::size_t caret) {
  // The anchor is placed without extending, then the caret is placed with extending, as a
  // shift-press does. The selection therefore runs from anchor to caret.
  model_.SetCaret(anchor, false);
  model_.SetCaret(caret, true);
  AfterEdit(false);
}

bool TextEditor::OnKey(UINT vk, bool shift, bool ctrl) {
  if (!open_) return false;
  PlatformClipboard platform;
  // An injected clipboard is used when one is set; otherwise the platform wrapper on the stack is
  // used.
  ITextClipboard& clip = clipboard_ ? *clipboard_ : platform;
  // With a password character set, copy and cut are refused so that the hidden text does not reach
  // the clipboard. Paste is still allowed.
  bool secret = passwordChar_ != 0;
  bool changed = false;
  switch (vk) {
    case VK_RETURN:
      // Enter and Escape return before AfterEdit, because the editor is already closed.
      Finish(CloseReason::Enter, true);
      return true;
    case VK_ESCAPE:
      Finish(CloseReason::Escape, true);
      return true;
    case VK_LEFT: model_.MoveCaret(TextEditModel::Move::Left, shift); break;
    case VK_RIGHT: model_.MoveCaret(TextEditModel::Move::Right, shift); break;
    case VK_HOME: model_.MoveCaret(TextEditModel::Move::Home, shift); break;
    case VK_END: model_.MoveCaret(TextEditModel::Move::End, shift); break;
    case VK_BACK: changed = model_.Backspace(); break;
    case VK_DELETE:
      // Shift+Delete cuts, as on every desktop edit field.
      changed = shift && !secret ? model_.Cut(clip) : model_.Delete();
      break;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes. Plain Insert is not taken.
      if (ctrl && !secret) model_.Copy(clip);
      else if (shift) changed = model_.Paste(clip);
      else return false;
      break;
    default:
      // Keys without Ctrl are not taken here. Typed characters arrive through WM_CHAR and OnText.
      if (!ctrl) return false;
      switch (vk) {
        case 'A': model_.SelectAll(); break;
        case 'C': if (!secret) model_.Copy(clip); break;
        case 'X': if (!secret) changed = model_.Cut(clip); break;
        case 'V': changed = model_.Paste(clip); break;
        default: return false;
      }
  }
  // Caret moves also pass through AfterEdit, so the caret shows again and stays scrolled into
  // view.
  AfterEdit(changed);
  return true;
}

bool TextEditor::OnText(const CString& text) {
  if (!open_) return false;
  // The result reports whether the text changed, although the layer takes every WM_CHAR either
  // way.
  bool changed = model_.Insert(text);
  AfterEdit(changed);
  return changed;
}

bool TextEditor::OnMouseDown(CPoint pt, bool shift) {
  if (!open_) return false;
  if (!rect_.PtInRect(pt)) {
    // A press outside the field closes and reports only when closeOnOutsidePress_ is set. Either
    // way it returns false, so the press goes on.
    if (closeOnOutsidePress_) Finish(CloseReason::FocusLost, true);
    return false;
  }
  model_.SetCaret(HitTest(pt.x), shift);
  dragging_ = true;
  // Capture keeps move and release messages coming to the window while the pointer is outside it
  // during a drag.
  if (layer_) layer_->GetManager()->SetCapture();
  AfterEdit(false);
  return true;
}

bool TextEditor::OnMouseMove(CPoint pt) {
  if (!open_ || !dragging_) return false;
  model_.SetCaret(HitTest(pt.x), true);
  AfterEdit(false);
  return true;
}

bool TextEditor::OnMouseUp(CPoint pt) {
  if (!open_ || !dragging_) return false;
  model_.SetCaret(HitTest(pt.x), true);
  dragging_ = false;
  if (layer_) layer_->GetManager()->ReleaseCapture();
  AfterEdit(false);
  return true;
}

bool TextEditor::OnDoubleClick(CPoint pt) {
  if (!open_ || !rect_.PtInRect(pt)) return false;
  dragging_ = false;
  // A double-click selects the whole text, not a word, and ends any drag.
  model_.SelectAll();
  AfterEdit(false);
  return true;
}

namespace {

// Width of every prefix of `text` (0 .. length).
std::vector<int> PrefixWidths(const CString& text, const TextFormat& f) {
  // Each prefix is measured whole, so widths[i] is where caret position i falls in the laid-out
  // text. The cost grows with the square of the length.
  std::vector<int> widths(text.size() + 1, 0);
  for (std::size_t i = 1; i <= text.size(); ++i)
    widths[i] = Painter::MeasureText(text.substr(0, i), f).cx;
  return widths;
}

}  // namespace

// Returns the caret position whose x is nearest to x, ignoring y. Ties go to the lower index.
// Example: with origin 10, widths {0, 8, 16} and x = 21, the distances are 11, 3 and 5, so the
// result is 1.
std::size_t TextEditor::HitTest(int x) const {
  std::vector<int> widths = PrefixWidths(DisplayText(), Format());
  int origin = TextRect().left - scrollX_;
  std::size_t best = 0;
  int bestDist = std::abs(origin - x);
  for (std::size_t i = 1; i < widths.size(); ++i) {
    int d = std::abs(origin + widths[i] - x);
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

int TextEditor::CaretX(std::size_t pos) const {
  CString shown = DisplayText();
  // The position is clamped to the shown text's length.
  pos = std::min(pos, shown.size());
  int w = pos ? Painter::MeasureText(shown.substr(0, pos), Format()).cx : 0;
  return TextRect().left - scrollX_ + w;
}

void TextEditor::AfterEdit(bool) {
  caretShown_ = true;  // the caret stays put while the user works
  KeepCaretVisible();
  Repaint();
}

void TextEditor::KeepCaretVisible() {
  CRect tr = TextRect();
  // One pixel is reserved so a caret at the right edge stays inside; room is never below 1.
  int room = std::max(1, tr.Width() - 1);
  CString shown = DisplayText();
  TextFormat f = Format();
  int total = shown.empty() ? 0 : Painter::MeasureText(shown, f).cx;
  // Example: with room 100 and a 260-pixel text scrolled to 0, a caret at 250 sets scrollX_ to
  // 150. If the text then shrinks to 120 with the caret at its end, scrollX_ first becomes 120 and
  // then max(0, 120 - 100) = 20.
  std::size_t caret = std::min(model_.GetCaret(), shown.size());
  int cx = caret ? Painter::MeasureText(shown.substr(0, caret), f).cx : 0;
  if (cx - scrollX_ < 0) scrollX_ = cx;
  if (cx - scrollX_ > room) scrollX_ = cx - room;
  // Never leave empty space at the right while text is scrolled out at the left.
  if (total - scrollX_ < room) scrollX_ = std::max(0, total - room);
}

CString TextEditor::DisplayText() const {
  if (!passwordChar_) return model_.GetText();
  // Password mode shows one character for each character of the text, so widths and caret indices
  // still match positions in the model.
  return CString(model_.GetText().size(), passwordChar_);
}

TextFormat TextEditor::Format() const {
  TextFormat f;
  // An empty family falls back to the manager's font name.
  f.family = family_.empty() ? Manager::GetFontName() : family_;
  f.sizePx = sizePx_;
  f.style = style_;
  f.hAlign = 0;
  f.vAlign = 4;
  return f;
}

CRect TextEditor::TextRect() const {
  CRect r = rect_;
  r.left += padLeft_;
  r.right -= padRight_;
  // Padding wider than the rect leaves a zero-width text area instead of an inverted one.
  if (r.right < r.left) r.right = r.left;
  return r;
}

void TextEditor::Repaint() {
  // While the editor is closed or detached, setters only store their values and nothing is
  // invalidated.
  if (open_ && layer_)
    if (PaintManager* m = layer_->GetManager()) m->InvalidateRect(rect_);
}

void TextEditor::Blink() {
  if (!open_) return;
  // AfterEdit sets the caret visible after each input, but the timer itself is not restarted.
  caretShown_ = !caretShown_;
  Repaint();
}

void TextEditor::Draw(Painter& p, CRect clip) {
  CRect visible;
  // Only the part of the field inside the clip is drawn, and nothing is drawn while the editor is
  // closed.
  if (!open_ || !visible.IntersectRect(rect_, clip)) return;
  p.Save();
  p.ClipRect(visible);
  // A colour whose alpha byte is zero skips its fill or its frame.
  if (backColor_ >> 24) p.FillRect(rect_, backColor_);
  if (frameColor_ >> 24) p.DrawRect(rect_, frameColor_, 1.0f);
  CRect tr = TextRect();
  p.ClipRect(tr);
  CString shown = DisplayText();
  TextFormat f = Format();
  std::vector<int> widths = PrefixWidths(shown, f);
  int origin = tr.left - scrollX_;
  // The layout box starts at the scrolled origin and extends one font size past the measured text
  // width.
  CRect box(origin, tr.top, origin + widths.back() + sizePx_, tr.bottom);
  // The selection and the caret use a band of the font size plus 6, capped at the text height and
  // centred vertically. Example: height 30 and size 14 give a band of 20 starting 5 pixels down.
  int lineH = std::min(tr.Height(), sizePx_ + 6);
  int lineTop = tr.top + (tr.Height() - lineH) / 2;
  p.DrawText(shown, box, f, textColor_);
  // The selection colour is filled over the normal text. The text is then drawn again in selText_,
  // clipped to the selection, so the selected glyphs change colour.
  if (model_.HasSelection()) {
    std::size_t s = std::min(model_.GetSelectionStart(), shown.size());
    std::size_t e = std::min(model_.GetSelectionEnd(), shown.size());
    CRect sel(origin + widths[s], lineTop, origin + widths[e], lineTop + lineH);
    p.FillRect(sel, selBack_);
    p.Save();
    p.ClipRect(sel);
    p.DrawText(shown, box, f, selText_);
    p.Restore();
  }
  if (caretShown_) {
    // The caret is one pixel wide, at the width of the prefix before it.
    int x = origin + widths[std::min(model_.GetCaret(), shown.size())];
    p.FillRect(CRect(x, lineTop, x + 1, lineTop + lineH), caretColor_);
  }
  p.Restore();
}

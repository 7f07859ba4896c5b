// The toolkit's own single-line text editor. It stands in for the platform's edit
// windows: the edit box (MEdit), the list's in-place rename (DListBox) and the macro
// step delay field (CRecordList) each own one and open it over a rectangle of their
// window when editing starts.
//
// How it lives in a window: while open, the editor is drawn by the window's paint
// manager above every other control (a layer control appended to the window's
// top-level list) and it sees the window's messages before the controls do: keys,
// typed text and presses inside its rectangle belong to it. Text input (and the input
// method) of the platform is switched on while an editor is open and off again when it
// closes.
//
// Closing: Enter, or focus loss (a press anywhere in the window outside the editor,
// the window losing activation, or the owner calling Close), closes it and reports the
// text; Escape closes it and reports it as cancelled. The report is the last thing
// the editor does, so the handler may reopen it, move it or delete the owner.
//
// Typical use (an owner control with `TextEditor editor_` as a member):
//   editor_.SetLimit(5);
//   editor_.SetDigitsOnly(true);
//   editor_.SetCloseHandler([this](const TextEditor::Result& r) {
//     if (!r.cancelled && r.text != old) { ... store r.text, notify 29 ... }
//   });
//   editor_.Open(GetManager(), rowTextRect, L"120");   // caret at the end
//
// Ownership: the owner owns the TextEditor (by value or unique_ptr); the window owns the
// layer. Destroying the editor closes it without a report and removes the layer; a
// window torn down first leaves the editor closed and harmless. Window thread only.
#pragma once

#include <korinui/Painter.h>
#include <korinui/TextEditModel.h>
#include <korinui/Types.h>
#include <korinui/WinDefs.h>

#include <functional>

class PaintManager;
class TextEditorLayer;

class TextEditor {
 public:
  enum class CloseReason {
    Enter,      // the user pressed Enter
    FocusLost,  // a press outside, the window deactivated, or Close() by the owner
    Escape,     // the user pressed Escape: cancelled
  };
  struct Result {
    CString text;       // the text at closing (the edited text also when cancelled)
    bool cancelled;     // true for Escape: the owner keeps its old value
    CloseReason reason;
  };
  using CloseHandler = std::function<void(const Result&)>;

  TextEditor();
  ~TextEditor();
  TextEditor(const TextEditor&) = delete;
  TextEditor& operator=(const TextEditor&) = delete;

  // ---- settings, kept across openings ----
  // Most characters the user can type or paste (0 = no limit); see TextEditModel.
  void SetLimit(std::size_t characters) { model_.SetLimit(characters); }
  std::size_t GetLimit() const { return model_.GetLimit(); }
  // Only 0-9 can be typed or pasted.
  void SetDigitsOnly(bool on) { model_.SetDigitsOnly(on); }
  bool IsDigitsOnly() const { return model_.IsDigitsOnly(); }
  // Shows every character as `c` (0 = plain text); copying and cutting are refused.
  void SetPasswordChar(wchar_t c);
  wchar_t GetPasswordChar() const { return passwordChar_; }
  // Font family (empty = the toolkit's global font), size in pixels, FontStyle bits.
  void SetFont(const CString& family, int sizePx, int style = FontStyleRegular);
  // ARGB colours. A back colour with alpha 0 leaves the controls beneath visible; a
  // frame colour with alpha 0 draws no frame.
  void SetTextColor(ARGB color);
  void SetBackColor(ARGB color);
  void SetFrameColor(ARGB color);
  void SetSelectionColors(ARGB back, ARGB text);
  void SetCaretColor(ARGB color);
  // Space between the rectangle's left/right edges and the text.
  void SetTextPadding(int left, int right);
  // Whether a press outside the editor closes it (focus loss; on by default). Owners
  // that decide themselves when their edit ends (for instance a list that keeps its
  // editor open while the edited row is pressed) turn it off and call Close.
  void SetCloseOnOutsidePress(bool on) { closeOnOutsidePress_ = on; }
  // Called once per closing, after the editor is hidden. May be empty.
  void SetCloseHandler(CloseHandler handler) { onClose_ = std::move(handler); }
  // The clipboard for Ctrl+C/X/V: null (the default) is the platform's; the object is
  // not owned and must outlive its use.
  void SetClipboard(ITextClipboard* clipboard) { clipboard_ = clipboard; }

  // ---- opening and closing ----
  // Shows the editor over `rect` (client coordinates of the manager's window) with
  // `text` (taken as given), the caret at its end and no selection; switches text
  // input on. An editor already open elsewhere is moved without a report. False
  // without a manager or window.
  bool Open(PaintManager* manager, CRect rect, const CString& text);
  bool IsOpen() const { return open_; }
  // Closes and reports: as focus loss (cancel false) or as Escape (cancel true).
  // Nothing happens when the editor is not open.
  void Close(bool cancel = false);
  // Closes without any report (the owner discards the edit).
  void Dismiss();
  // Moves the open editor (for instance when its list scrolls).
  void SetRect(CRect rect);
  CRect GetRect() const { return rect_; }

  // ---- content ----
  const CString& GetText() const { return model_.GetText(); }
  // Replaces the text (caret at the end) and repaints.
  void SetText(const CString& text);
  void SelectAll();
  void SetSelection(std::size_t anchor, std::size_t caret);
  std::size_t GetCaret() const { return model_.GetCaret(); }
  std::size_t GetSelectionStart() const { return model_.GetSelectionStart(); }
  std::size_t GetSelectionEnd() const { return model_.GetSelectionEnd(); }
  const TextEditModel& GetModel() const { return model_; }

  // ---- input (the layer calls these; tests may too) ----
  // A key press: Left/Right, Home/End (Shift extends the selection), Backspace, Delete,
  // Ctrl+A/C/X/V, Enter, Escape. True when the key did something; an open editor eats
  // every other key too (the window's own shortcuts wait until it closes).
  bool OnKey(UINT vk, bool shift, bool ctrl);
  // Typed text (one or more characters).
  bool OnText(const CString& text);
  // Mouse in client coordinates; a press outside the editor is focus loss (see above).
  bool OnMouseDown(CPoint pt, bool shift);
  bool OnMouseMove(CPoint pt);
  bool OnMouseUp(CPoint pt);
  bool OnDoubleClick(CPoint pt);  // selects all
  // Caret position (0..length) nearest to client x.
  std::size_t HitTest(int x) const;
  // Client x of the caret position `pos`.
  int CaretX(std::size_t pos) const;

  // Draws the editor (the layer calls this while painting).
  void Draw(Painter& painter, CRect clip);
  // The caret blink step (the layer's timer); shows the caret again after any edit.
  void Blink();
  bool IsCaretShown() const { return caretShown_; }

 private:
  friend class TextEditorLayer;
  void Finish(CloseReason reason, bool report);
  void Abandon(TextEditorLayer* layer);  // unlinks the layer and removes it when it can
  void AfterEdit(bool changed);
  void KeepCaretVisible();
  CString DisplayText() const;
  TextFormat Format() const;
  CRect TextRect() const;
  void Repaint();

  TextEditModel model_;
  TextEditorLayer* layer_ = nullptr;  // owned by the window; cleared when either goes
  CRect rect_;
  bool open_ = false;
  bool dragging_ = false;
  bool caretShown_ = true;
  bool closeOnOutsidePress_ = true;
  int scrollX_ = 0;  // pixels of text scrolled out at the left
  wchar_t passwordChar_ = 0;
  CString family_;
  int sizePx_ = 16;
  int style_ = FontStyleRegular;
  ARGB textColor_ = 0xFFE6E6E6, backColor_ = 0xFF080808, frameColor_ = 0xFF575757;
  ARGB selBack_ = 0xFFCA5100, selText_ = 0xFFFFFFFF, caretColor_ = 0xFFE6E6E6;
  int padLeft_ = 4, padRight_ = 4;
  CloseHandler onClose_;
  ITextClipboard* clipboard_ = nullptr;
};

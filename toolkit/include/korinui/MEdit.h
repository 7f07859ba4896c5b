// An edit box: a skin frame (img_edit.png style strip: 0 normal, 1 hover, 2 editing,
// 3 disabled), an optional icon strip at the left, and its text (the title). A press
// opens the toolkit's TextEditor over the text rectangle (notification 1, then 30);
// when the editor closes with a changed text the title takes it and notification 29
// (0, 0) follows. Escape keeps the old text. Losing the toolkit focus ends the edit
// like a press elsewhere; a box that is a tab stop starts editing when Tab reaches it.
// Window thread.
#pragma once

#include <korinui/MControlFont.h>
#include <korinui/TextEditor.h>

#include <memory>

class MEdit : public MControlFont {
 public:
  MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* title = L"", BOOL visible = 1, BOOL enabled = 1);
  ~MEdit() override;

  // The text is the title (SetTitle / GetTitle).
  // Shows every character as `c` (0 = plain); the text cannot be copied out.
  void SetPasswordChar(wchar_t c);
  wchar_t GetPasswordChar() const { return passwordChar_; }
  // Where the text (and the editor) lies, relative to the control's top left; an empty
  // rectangle (the default) is the control less 8 pixels at each side, and less the
  // icon at the left.
  void SetTextRect(CRect rect);
  CRect GetTextRect() const;  // in window client coordinates
  // An icon strip (same state frames as the box) drawn at the left, vertically centred.
  BOOL SetIconImage(const wchar_t* path, int frames);
  // Limits for typing and pasting (0 = none); digits only.
  void SetLimitText(std::size_t characters) { editor_.SetLimit(characters); }
  void SetDigitsOnly(bool on) { editor_.SetDigitsOnly(on); }
  // Back colour of the editor while editing (ARGB), the skin's body colour by default.
  void SetEditBackColor(ARGB color) { editor_.SetBackColor(color); }

  // Opens the editor (nothing while disabled or without a window); closes it, keeping
  // the typed text (HideEdit) or dropping it (CancelEdit).
  BOOL ShowEdit();
  void HideEdit() { editor_.Close(false); }
  void CancelEdit() { editor_.Close(true); }
  BOOL IsEditing() const { return editor_.IsOpen(); }
  TextEditor& GetEditor() { return editor_; }

  // ---- MControl ----
  void DrawControl(HDC& hdc, CRect clip) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  LRESULT SetControlFocus(int focus) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  void OnEditorClosed(const TextEditor::Result& result);
  int State() const;

  TextEditor editor_;
  wchar_t passwordChar_ = 0;
  CRect textRect_;  // relative; empty = default
  std::shared_ptr<MImage> icon_;
  int iconFrames_ = 1, iconWidth_ = 0, iconHeight_ = 0;
  BOOL hover_ = 0;
  DWORD closedAt_ = 0;  // tick of the last closing (a press that closed it does not reopen it)
  bool closedByPress_ = false;
};

// The program's message box: a caption, a message and one button (style 0)
// or two whose second one cancels (style 4). Results: IDOK for the first
// button, IDCANCEL for the second and for the close button. UI thread only.
#pragma once

#include "korinui/MDialog.h"

class CUIMessageBox : public MDialog {
 public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 200;     // at least; more for a long message
  static constexpr int kMaxHeight = 520;
  static constexpr int kStyleConfirm = 4;
  static constexpr UINT kIdCaption = 30;
  static constexpr UINT kIdClose = 31;
  static constexpr UINT kIdText = 32;
  static constexpr UINT kIdFirst = 33;
  static constexpr UINT kIdSecond = 34;

  CUIMessageBox(CString text, CString caption, int style)
      : text_(std::move(text)), caption_(std::move(caption)), style_(style) {}

  // Creates the window (caption "MessageBox") owned by `owner` and centred on
  // the screen. False when it cannot be made.
  bool CreateFor(MWindow* owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;

  const CString& Text() const { return text_; }

 private:
  static int HeightFor(const CString& text);

  CString text_;
  CString caption_;
  int style_;
};

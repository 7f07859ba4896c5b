// The small popup above a key of the on-screen keyboard that tells what the key does:
// a title and two lines on the tip skin, placed with its bottom centre at an anchor
// point (the top centre of the key, in screen coordinates). It never takes the
// activation from its owner. Window thread only.
#pragma once

#include <korinui/MDialog.h>

class CKeyboardTips : public MDialog {
 public:
  static constexpr int kWidth = 190, kHeight = 100;

  CKeyboardTips();
  ~CKeyboardTips() override;

  // Creates the hidden popup owned by `owner`; the existing handle when created. Null
  // on failure.
  HWND Create(HWND owner);
  // Sets the texts and the anchor; the window is moved and repainted only when one of
  // them changed.
  void SetTipText(const CString& title, const CString& line1, const CString& line2, CPoint anchor);
  void ShowTip(bool show);

  CString GetTipTitle() const { return title_; }
  CString GetTipLine1() const { return line1_; }
  CString GetTipLine2() const { return line2_; }
  CPoint GetAnchor() const { return anchor_; }
  // Where the window's top left goes for `anchor`.
  static CPoint TopLeftFor(CPoint anchor) { return {anchor.x - kWidth / 2, anchor.y - kHeight}; }

 private:
  class Face;
  Face* face_ = nullptr;  // owned by the paint manager
  CString title_, line1_, line2_;
  CPoint anchor_{-1, -1};
  bool placed_ = false;
};

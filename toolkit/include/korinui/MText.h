// A static text: the title drawn with the control's font, colour and alignment.
// Disabled texts are drawn grey. Single lines are cut at the control's edges; turn on
// word wrap for texts that may need more than one line.
#pragma once

#include <korinui/MControlFont.h>

class MText : public MControlFont {
 public:
  MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1, BOOL enabled = 1);

  // Long titles break onto further lines inside the rectangle (off by default).
  void SetWordWrap(BOOL on);
  BOOL GetWordWrap() const { return wrap_; }

  void DrawControl(HDC& hdc, CRect clip) override;

 private:
  BOOL wrap_ = 0;
};

// Push buttons. The state picks the frame of the image strip: 0 normal, 1 hover,
// 2 pressed, 3 disabled. Hover sets 1 and the hand cursor, leaving sets 0 and the arrow;
// a press inside sets 2 and sends notification 1; a release inside a pressed button
// sets 1 and sends 2 after the repaint; a release outside sets 0 and sends nothing.
// Disabling sets 3, enabling 0. Notifications go to the parent (OnBaseMessage).
// Check boxes and the update and download buttons derive from MButton for these states;
// a subclass may change what a press and a click report (OnButtonPressed, OnButtonClicked).
//
// MButton stretches its strip over any size as a nine-grid (SetFrameSize gives the
// corner) and draws an optional icon strip and the centred title on top.
// CImageButton draws its strip in its natural size, centred in the rectangle (the
// window and toolbar icon buttons); its title, if any, is drawn over the picture.
// UI thread only.
#pragma once

#include <korinui/MControlFont.h>

class MButton : public MControlFont {
 public:
  MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1, BOOL enabled = 1);

  // 0 normal, 1 hover, 2 pressed, 3 disabled.
  int GetButtonState() const { return state_; }
  // An icon strip (a skin image name) drawn left of the title; with 4 or more frames
  // the frame follows the button state, else frame 0. 0 when it cannot be loaded.
  BOOL SetIconImage(const wchar_t* path, int frames);
  // Corner of the nine-grid the state frame is stretched with; 0 stretches it whole.
  void SetFrameSize(int corner);
  int GetFrameSize() const { return corner_; }
  // Where the title goes, relative to the button's top left; empty: the whole button
  // (less the icon).
  void SetTextRect(CRect rect);
  CRect GetTextRect() const { return textRect_; }

  void DrawControl(HDC& hdc, CRect clip) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  void SetControlEnabled(int enabled) override;

 protected:
  // What a press inside sends (notification 1) and what a completed click does
  // (notification 2). The parent may hide, disable or delete the button in its handler,
  // so nothing of the button is used after these run.
  virtual void OnButtonPressed() { SendMessageW(1, 0, 0); }
  virtual void OnButtonClicked() { SendMessageW(2, 0, 0); }
  // Changes the state and repaints (without resetting caches) when it differs.
  void SetButtonState(int state);
  // The state frame (nine-grid), the icon and `title`: the face subclasses build on.
  void DrawFace(HDC& hdc, const CString& title);
  // The title's rectangle in window coordinates.
  CRect TitleRect() const;
  ARGB TitleColor() const { return enabled_ ? textColor_ : 0xFF808080; }

  int state_ = 0;
  bool pressed_ = false;  // a press began on this button and has not been released
  int corner_ = 6;
  CRect textRect_;
  std::shared_ptr<MImage> icon_;
  int iconWidth_ = 0, iconHeight_ = 0, iconFrames_ = 1;
};

class CImageButton : public MButton {
 public:
  CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1,
               BOOL enabled = 1);

  // Balloon-tip mode: the tooltip is meant to be shown as a balloon. This toolkit has
  // no balloon window, so the text is shown as the ordinary tooltip either way.
  void SetAirBladderMode(BOOL on) { balloon_ = on; }
  BOOL GetAirBladderMode() const { return balloon_; }

  void DrawControl(HDC& hdc, CRect clip) override;

 private:
  BOOL balloon_ = 0;
};

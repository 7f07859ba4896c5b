// A horizontal slider: a track image, a thumb image and a value between a minimum and
// a maximum. Dragging sends notification 8 with the value at every change; the end of
// a drag and every wheel step send 2 (the value is final). SetProgress is silent.
// Nothing reacts while the slider is disabled. Window thread.
#pragma once

#include <korinui/MControlFont.h>

#include <memory>

class MSlider : public MControlFont {
 public:
  MSlider(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);

  // A value above the maximum becomes the maximum; a negative value, or the current
  // one, changes nothing. Repaints, sends nothing; returns the progress.
  int SetProgress(int value);
  int GetProgress() const { return progress_; }
  void SetMaxProgress(int value);
  int GetMaxProgress() const { return max_; }
  void SetMinProgress(int value);
  int GetMinProgress() const { return min_; }
  // The thumb image (a skin image name, one frame).
  BOOL SetThumbImage(const wchar_t* path);
  // Thumb size in pixels; 0 in either takes the thumb image's size (default 16 x 27).
  void SetThumbSize(int width, int height);
  CSize GetThumbSize() const;
  // The thumb's rectangle: left + d, d = tw x (progress - min) / (max - min) clamped to
  // 0..tw, where tw = track width - thumb width; top is the control's top.
  CRect GetThumbRect() const;
  // The drag step: the value for pointer x is min + (x - left) x (max - min + 1) / tw,
  // held within the bounds; a change moves the thumb, repaints and sends 8.
  void MoveThumbPos(int x);
  BOOL IsDragging() const { return dragging_; }

  // ---- MControl ----
  void DrawControl(HDC& hdc, CRect clip) override;
  void SetControlEnabled(int enabled) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  LRESULT OnControlScroll(int kind, UINT direction, CPoint pt) override;

 private:
  int TrackRoom() const;  // tw

  int min_ = 0, max_ = 10, progress_ = 0;
  int thumbW_ = 16, thumbH_ = 27;
  std::shared_ptr<MImage> thumb_;
  BOOL dragging_ = 0;
  int pressValue_ = 0;  // the value when the press began
  BOOL pressed_ = 0;
};

// A picture: one frame of the control's image strip stretched over its rectangle. It
// sends no notifications. UI thread only.
#pragma once

#include <korinui/MControlFont.h>

class MPicture : public MControlFont {
 public:
  MPicture(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);

  // A null or empty path removes the picture (nothing is drawn); otherwise as
  // MControlFont::SetImage: 0 and the old picture kept when the image cannot be loaded.
  BOOL SetImage(const wchar_t* path, int count) override;
  using MControlFont::SetImage;
  void ClearImage();
  // The frame of the strip that is shown (0 at first); out-of-range frames show 0.
  void SetFrame(int frame);
  int GetFrame() const { return frame_; }

  void DrawControl(HDC& hdc, CRect clip) override;

 private:
  int frame_ = 0;
};

// An animated picture. SetImage takes a GIF (every frame decoded once, composed with
// its disposal rules, into a strip) or a PNG strip of `frames` frames. While running,
// a multi-frame picture advances one frame on every fifth tick of the window's
// animation timer (10 ms ticks: 50 ms a frame), wrapping to frame 0. The control
// registers itself for the ticks when it is attached to a window and runs from the
// start; SetRunState stops or restarts it at a frame.
//
// Threads: UI thread (the window's animation ticks included).
#pragma once

#include <korinui/MControlFont.h>

#include <atomic>

class CGifPicture : public MControlFont {
 public:
  CGifPicture(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);

  // A GIF gives its own frame count (`frames` is ignored); any other image is a strip
  // of `frames`. Starts over at frame 0. 0, and the old picture kept, when the image
  // cannot be loaded. A null or empty path removes the picture.
  BOOL SetImage(const wchar_t* path, int frames) override;
  using MControlFont::SetImage;
  // Starts (run != 0) or stops the animation showing `frame` (out of range: 0) and
  // repaints. Does nothing for a single-frame picture or none.
  void SetRunState(int run, int frame);
  BOOL GetRunState() const { return running_; }
  int GetCurFrame() const { return frame_; }
  int GetFrameCount() const { return frames_; }

  void InitControl(PaintManager* manager) override;
  void DrawControl(HDC& hdc, CRect clip) override;
  LRESULT OnControlTimer() override;
  // Ticks until the next frame; 0 while stopped or with one frame.
  int TicksUntilChange() override;

  // Ticks of the animation timer per frame.
  static constexpr int kTicksPerFrame = 5;

 private:
  std::atomic<int> frames_{0};
  std::atomic<int> frame_{0};
  std::atomic<int> ticks_{0};
  std::atomic<BOOL> running_{1};
};

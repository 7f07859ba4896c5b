// The on-screen keyboard: a keyboard picture with one clickable region per key, in
// five display modes (plain keys, key selection, lighting preview, user light, music).
// The program fills it with the keys of a layout through AddKeyItem and reads clicks
// from the notifications below; the key list is the control's own.
//
// Notifications to the parent (OnBaseMessage(id, code, wParam, lParam)):
//   2  left button released inside: (selected key index or -1, its key value or 0)
//   5  right button released inside without a rubber band: (key index under the
//      pointer or -1, its key value when the point lies on the key, else 0)
//   24 right button released ending a rubber band: (0, 0)
//
// Threads: OnControlTimer runs on the window's animation ticks, and the music capture
// recolours keys from its own thread. The key lock guards the key list, every key's
// fields, the picture placement and the preview data, so the key, colour, check, tip
// text, preview and music calls may come from any thread. The pointer handlers, the
// tips, the rubber band, the picture and drawing belong to the window thread. Records
// handed out by GetKeyItems stay valid until ClearItem or destruction; read them on
// the window thread, or use GetKeyItemsCopy where another thread may change keys.
#pragma once

#include <korinui/MImage.h>
#include <korinui/Notify.h>
#include <korinui/MPanel.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CKeyboardTips;
class Painter;

// One key region. Owned by the control.
struct KEY_INFO {
  int index = 0;          // position in the key list at insertion
  DWORD keyValue = 0;     // the key code; lookup key of the per-key operations
  CString name;           // first text of AddKeyItem (drawn in mode 100)
  CString text;           // second text; title of the key's tip
  CString tipLine1;       // SetTipKey; empty at insertion
  CString tipLine2;
  CRect rect;             // in keyboard-picture coordinates
  BOOL check = 0;         // part of a group selection
  COLORREF color = 0x0000E1FF;  // red in the low byte
  std::shared_ptr<MImage> image;  // optional key image; null when none
  int imageWidth = 0, imageHeight = 0;
};

class KeyboardCtrl : public MPanel {
 public:
  // Display modes (SetKeyboardCtrlMode). Any other value draws only the background.
  static constexpr int kModeKeys = 100;        // no picture: filled keys with their names
  static constexpr int kModeSelect = 101;      // picture; checked/hovered/selected keys outlined
  static constexpr int kModePreview = 102;     // picture; animated lighting preview
  static constexpr int kModeUserLight = 103;   // picture; every key in its own colour
  static constexpr int kModeMusic = 104;       // picture; key colours at the music brightness

  // Notification codes.
  static constexpr UINT kNotifyClick = korinui::kNotifyClick, kNotifyRightClick = korinui::kNotifyRightClickItem,
                        kNotifyFrameSelect = korinui::kNotifyRubberBand;

  KeyboardCtrl(MObject* parent, UINT id, CRect rect, BOOL visible = 1);
  ~KeyboardCtrl() override;

  const wchar_t* GetClassNameW() const override { return L"KeyboardCtrl"; }

  // ---- control overrides ----
  // Attaches the scroll bars and registers for animation ticks.
  void InitControl(PaintManager* manager) override;
  // Re-centres the picture when its height is known.
  void SetControlRect(CRect rect) override;
  void DrawControl(HDC& hdc, CRect clip) override;
  // Animation timer thread: advances the preview in mode 102.
  LRESULT OnControlTimer() override;
  // Ticks until the preview's next frame; 0 outside the preview or with one frame.
  int TicksUntilChange() override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  LRESULT OnControlRButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlRButtonUp(UINT flags, CPoint pt) override;
  LRESULT OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
  // Passes every notification of an inner child to this control's parent unchanged.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

  // ---- keys ----
  // Appends a key and returns its index (the new list length - 1). `imagePath`, when
  // not empty, names a skin image loaded without caching; a failed load leaves none.
  int AddKeyItem(const wchar_t* name, const wchar_t* text, DWORD keyValue, CRect rect,
                 CString imagePath = CString());
  // Deletes every key record and its image; the list becomes empty.
  void ClearItem();
  // The records in list order; owned by the control (see the header comment).
  std::vector<KEY_INFO*> GetKeyItems();
  // A copy of every record, safe to read on any thread.
  std::vector<KEY_INFO> GetKeyItemsCopy();
  int GetKeyItemCount();

  // The first key with `keyValue` gets the value; unknown values do nothing. No repaint.
  void SetKeyColor(DWORD keyValue, COLORREF color);
  COLORREF GetKeyColor(DWORD keyValue);  // 0 for an unknown value
  void SetKeyCheck(DWORD keyValue, int check);
  BOOL GetKeyCheck(DWORD keyValue);      // 0 for an unknown value
  void SetKeyDesc(DWORD keyValue, CString desc);  // both name and text
  void SetTipKey(DWORD keyValue, CString line1, CString line2);
  void ResetTipKey();  // empties every key's tip lines

  // Every key's colour; repaint.
  void ResetAllItemsColor(COLORREF color);
  // Every key white (0xFFFFFF) when `white` is nonzero, else `color`; repaint.
  void SetLightModeColor(int white, COLORREF color);
  // The selected key and every checked key; repaint.
  void SetAllSelectColor(COLORREF color);
  // Clears every check and the selection; repaint.
  void ResetAllItemCheck();
  // Every check becomes `value`, the selection is cleared; repaint.
  void ResetAllItemCheck(int value);
  int GetCheckItemCount();

  // ---- picture and mode ----
  // Loads the picture from the skin folder (not cached); a failed load leaves none.
  void SetKeyboardImage(CString path);
  BOOL HasKeyboardImage();
  // The picture's size; with a rectangle already set, centres it horizontally at the top.
  void SetWidthAndHeight(int width, int height);
  CPoint GetPictureOffset();
  void SetKeyboardCtrlMode(int mode);  // repaints
  int GetKeyboardCtrlMode() const { return mode_; }

  // ---- selection and pointer ----
  void SetSelectItem(int index);  // no repaint
  int GetSelectItem() const { return selected_; }
  int GetHoverItem() const { return hover_; }
  DWORD GetCurrentKeyValue() const { return currentKeyValue_; }
  // The key's rectangle on screen (window coordinates); empty for a bad index.
  CRect GetKeyScreenRect(int index);
  // Index of the first key whose screen rectangle holds `pt`; -1 for none.
  int HitTest(CPoint pt);

  // ---- tips ----
  // Turning tips off also hides a tip on show.
  void EnableKBTips(bool enable);
  BOOL IsKBTipsEnabled() const { return tipsEnabled_; }
  // Shows (or hides) the tip of `key` above `keyRect` (window coordinates). Nothing
  // happens while tips are disabled. The tip window is created on first use.
  void SetTips(KEY_INFO* key, CRect keyRect, bool show);
  CKeyboardTips* GetTipsWindow() const { return tips_.get(); }

  // ---- rubber band ----
  void EnableFrameSelect(int enable);
  BOOL IsFrameSelectEnabled() const { return frameEnabled_; }
  BOOL IsFrameSelectActive() const { return frameActive_; }
  // The band between its start and current point (normalised).
  CRect GetFrameSelectRect() const;
  // Checks the keys the band meets and unchecks the others; a band narrower or lower
  // than 6 pixels meets nothing.
  void CalFrameSelect();

  // ---- lighting preview and music ----
  // Copies `length` bytes: frames of one byte per key in list order. Null or
  // length <= 0 empties the preview. Resets to frame 0; repaints.
  void SetLightModeData(const unsigned char* data, int length);
  // Ticks per frame: 0 -> 12, 1 -> 9, 2 -> 6, 3 -> 3, any other -> 1.
  void SetLightSpeed(int speed);
  int GetTicksPerFrame() const { return ticksPerFrame_; }
  int GetFrameCount();
  int GetCurrentFrame();
  // The alpha a key's preview outline gets in the current frame (255 without data).
  int GetPreviewAlpha(int keyIndex);
  // When the value changes: every key cyan (0xFFFF00), then repaint.
  void SetMusicBrightness(int brightness);
  int GetMusicBrightness() const { return musicBrightness_; }

  // True once the first animation tick has arrived.
  BOOL IsTicked() const { return ticked_; }

 private:
  // Keys (KeyboardCtrlKeys.cpp); callers hold keysLock_.
  KEY_INFO* FindKey(DWORD keyValue);
  template <typename T>
  void SetKeyField(DWORD keyValue, T KEY_INFO::*field, T value);
  template <typename T>
  T GetKeyField(DWORD keyValue, T KEY_INFO::*field);
  CRect ScreenRect(const KEY_INFO& key) const;
  int HitTestLocked(CPoint pt) const;
  void Repaint();
  void UpdateTip(int index);

  // Preview (KeyboardCtrlPreview.cpp); callers hold keysLock_.
  int PreviewAlphaLocked(int keyIndex) const;

  // Drawing (KeyboardCtrlDraw.cpp). `origin` is the control's top left in `p`.
  // Draws into `p` with the control's top left at `origin`; keys wholly outside
  // `clip` (in p's coordinates) are skipped.
  void DrawContent(Painter& p, CPoint origin, CRect clip);
  void DrawKeysMode100(Painter& p, CPoint origin);
  void DrawKeyOutlines(Painter& p, CPoint origin, int mode, CRect clip);
  void DrawFrameBand(Painter& p);

  // Rubber band (KeyboardCtrlFrame.cpp).
  bool TrackFrame(UINT flags, CPoint pt);
  void ClearFrame();

  std::recursive_mutex keysLock_;
  std::vector<std::unique_ptr<KEY_INFO>> keys_;

  // The window's animation wakes when the preview's timing changed.
  void AnimationChanged();
  std::atomic<int> mode_{kModeKeys};
  std::shared_ptr<MImage> picture_;
  int pictureX_ = 6, pictureY_ = 6;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  float scale_ = 1.0f;

  std::atomic<int> hover_{-1};
  std::atomic<int> selected_{-1};
  std::atomic<DWORD> currentKeyValue_{0};

  // Preview (under keysLock_ except the atomics).
  std::vector<unsigned char> preview_;
  int previewStride_ = 0;  // keys per frame when the data was given
  int frameCount_ = 0;
  int currentFrame_ = 0;
  int tickCounter_ = 0;
  std::atomic<int> ticksPerFrame_{0};
  std::atomic<int> musicBrightness_{255};

  BOOL tipsEnabled_ = 0;
  std::unique_ptr<CKeyboardTips> tips_;

  BOOL frameEnabled_ = 0;
  BOOL frameActive_ = 0;
  BOOL frameAnchored_ = 0;  // a press inside set the start point
  CPoint frameStart_, frameCurrent_;

  std::atomic<BOOL> ticked_{0};

  // The drawn content with the background it was drawn over.
  std::unique_ptr<Painter> cache_;
};
